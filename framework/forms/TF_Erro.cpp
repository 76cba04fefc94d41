#include "framework/forms/TF_Erro.h"

#include "framework/forms/ServerMessageText.h"
#include "framework/forms/TF_ProcessarContabilizacaoInconsistencia.h"
#include "framework/shell/MessagePatterns.h"
#include "framework/shell/Statement.h"
#include "framework/shell/TDataModule_Library.h"
#include "platform/data/DataError.h"
#include "platform/data/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/Glyphs.h"
#include "platform/ui/Look.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/SpeedButton.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <exception>

using platform::ui::Application;
using platform::ui::MenuItem;
using platform::ui::SpeedButton;

TF_Erro* F_Erro = nullptr;

namespace {

constexpr int kWidth = 479;
constexpr int kHeight = 208;

// What the user reads when the connection is lost: every failure then has this one cause,
// whatever its own text says, and the user has to enter again.
const char kLostConnection[] =
    "A conexão com o banco de dados foi perdida. Feche o sistema e entre novamente.";

const platform::data::Database* libraryDatabase() {
    return platform::data::Database::find(QString::fromLatin1(kDatabaseName));
}

bool connectionLost() {
    const platform::data::Database* db = libraryDatabase();
    return db != nullptr && db->connectionLost();
}

bool transactionAborted() {
    const platform::data::Database* db = libraryDatabase();
    return db != nullptr && db->transactionFailed();
}

// Whether the server runs statements now: the connection is there and no failure has
// aborted the transaction in progress.
bool databaseAnswers() {
    return !connectionLost() && !transactionAborted();
}

// The text found for a message, or the server's primary message when no pattern had one (the
// message then comes back as it went).
QString readable(const QString& message, const QString& found) {
    return found == message ? server_message_text::userText(message) : found;
}

// The SQLSTATE of a failure the server reported; empty for any other.
QString sqlStateOf(const std::exception& e) {
    const auto* server = dynamic_cast<const platform::data::DatabaseError*>(&e);
    return server != nullptr ? server->sqlState() : QString();
}

// A statement of the handler's own, released when it has run, also when it fails.
void runStatement(const QString& text) {
    Statement query;
    query->setSql(text);
    query->execSql();
}

// The dialog's background: white, a thin frame (the window has no border of its own), a soft
// band along the top and a line over the button row.
QPixmap backgroundPicture() {
    QPixmap picture(kWidth, kHeight);
    picture.fill(Qt::white);
    QPainter p(&picture);
    QLinearGradient band(0, 0, 0, 10);
    band.setColorAt(0.0, QColor(0x1f, 0x3f, 0x8f));
    band.setColorAt(1.0, QColor(0xd6, 0xe0, 0xf5));
    p.fillRect(QRect(0, 0, kWidth, 10), band);
    p.setPen(QColor(0xd0, 0xd8, 0xe8));
    p.drawLine(12, kHeight - 46, kWidth - 13, kHeight - 46);
    p.setPen(platform::ui::look::navy());
    p.drawRect(0, 0, kWidth - 1, kHeight - 1);
    return picture;
}

// The icon at the left of the text: a red disc with a white cross.
QPixmap iconPicture() {
    const qreal ratio = 2.0;
    QPixmap picture(QSize(48, 48) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient fill(QPointF(18, 16), 30);
    fill.setColorAt(0.0, QColor(0xf0, 0x60, 0x50));
    fill.setColorAt(1.0, QColor(0xb0, 0x10, 0x10));
    p.setBrush(fill);
    p.setPen(QPen(QColor(0x80, 0x00, 0x00), 1.5));
    p.drawEllipse(QRectF(4, 4, 40, 40));
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 16), QPointF(32, 32));
    p.drawLine(QPointF(32, 16), QPointF(16, 32));
    return picture;
}

// The lines of a text as a memo holds them: any line break splits, and a break at the very
// end starts no further line.
QStringList memoLines(const QString& text) {
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

TF_Erro::TF_Erro(QWidget* parent)
    : Form(parent) {
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setBorderStyle(BorderStyle::None);
    setFixedSize(kWidth, kHeight);
    setScreenCentered(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, kWidth, kHeight);
    Image1->setPixmap(backgroundPicture());

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(18, 26, 48, 48);
    Image2->setPixmap(iconPicture());

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(80, 22, kWidth - 80 - 16, kHeight - 22 - 54);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setFont(platform::ui::look::standardFont());
    QPalette memo = Memo1->palette();
    memo.setColor(QPalette::Base, Qt::white);
    memo.setColor(QPalette::Text, platform::ui::look::navy());
    Memo1->setPalette(memo);

    SpeedButton1 =
        new SpeedButton(QStringLiteral("SpeedButton1"), QStringLiteral("&OK"), QString(), this);
    SpeedButton1->setIcon(platform::ui::glyphIcon(platform::ui::Glyph::Ok));
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setGeometry(kWidth - 16 - 86, kHeight - 40, 86, 30);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 =
        new MenuItem(QStringLiteral("Copiarinformaestcnicas1"),
                     QStringLiteral("Copiar informações técnicas"), QKeySequence(), PopupMenu1);
    Fechar1 = new MenuItem(QStringLiteral("Fechar1"), QStringLiteral("Fechar"),
                           QKeySequence(Qt::Key_Return), PopupMenu1);
    PopupMenu1->addAction(Copiarinformaestcnicas1);
    PopupMenu1->addAction(Fechar1);
    setPopupMenu(Memo1, PopupMenu1);

    SpeedButton1->setOnClick([this] { SpeedButton1Click(SpeedButton1); });
    Copiarinformaestcnicas1->setOnClick(
        [this] { Copiarinformaestcnicas1Click(Copiarinformaestcnicas1); });
    Fechar1->setOnClick([this] { SpeedButton1Click(Fechar1); });
}

TF_Erro::~TF_Erro() {
    if (F_Erro == this)
        F_Erro = nullptr;
}

void TF_Erro::formShow() {
    // Enter closes the dialog through the text box's menu, so the text box takes the focus.
    Memo1->setFocus(Qt::OtherFocusReason);
    Memo1->moveCursor(QTextCursor::Start);
}

void TF_Erro::Translate(QObject* Sender, const std::exception& E) {
    Q_UNUSED(Sender);
    const QString message = QString::fromUtf8(E.what());
    const QString sqlState = sqlStateOf(E);
    try {
        // The inconsistency blocks need a server that answers.
        if (databaseAnswers() && message.contains(QLatin1String("CTB_ONLINE"), Qt::CaseSensitive))
            showInconsistencies(message);
        else
            showDialog(shownText(message, sqlState), message);
    } catch (const std::exception&) {
        // The database cannot be asked; the user still learns what went wrong.
        showDialog(localText(message, sqlState), message);
    }
}

QString TF_Erro::shownText(const std::exception& E) {
    return shownText(QString::fromUtf8(E.what()), sqlStateOf(E));
}

QString TF_Erro::shownText(const QString& message, const QString& sqlState) {
    if (databaseAnswers()) {
        try {
            Statement query({QStringLiteral("select pkg_erro.mensagem_erro(:1, :2) mensagem")});
            query->setParam(QStringLiteral("1"), message);
            // Empty text is bound as NULL: a failure without SQLSTATE matches the texts by
            // pattern only.
            query->setParam(QStringLiteral("2"), sqlState);
            query->open();
            return readable(message, query->fieldByName(QStringLiteral("mensagem")).asString());
        } catch (const std::exception&) {
            // The message function failed itself; the rows read at DBSync give its text.
        }
    }
    return localText(message, sqlState);
}

QString TF_Erro::localText(const QString& message, const QString& sqlState) {
    if (connectionLost())
        return QString::fromUtf8(kLostConnection);
    if (DataModule_Library == nullptr)
        return server_message_text::userText(message);
    return readable(message, message_patterns::mensagemErro(DataModule_Library->messagePatterns(),
                                                            message, sqlState));
}

void TF_Erro::showDialog(const QString& shown, const QString& technical) {
    sMensagemTecnica = technical;
    Memo1->setPlainText(memoLines(shown).join(QLatin1Char('\n')));
    // A failure raised while the dialog is already up (from its own menu) only replaces the
    // text: the dialog cannot be shown a second time.
    if (isModalShowing() || isVisible())
        return;
    showModal();
}

void TF_Erro::showInconsistencies(const QString& message) {
    runStatement(QStringLiteral("SELECT pkg_inconsistencia_contabil.grava_inconsistencia()"));

    bool listed = false;
    std::exception_ptr failure;
    try {
        auto* list = Application::instance()->createForm(F_ProcessarContabilizacaoInconsistencia);
        list->Q_Inconsistencia->close();
        list->Q_Inconsistencia->open();
        if (!list->Q_Inconsistencia->isEmpty()) {
            listed = true;
            list->showModal();
        }
    } catch (const std::exception&) {
        failure = std::current_exception();
    }
    if (TF_ProcessarContabilizacaoInconsistencia* list = F_ProcessarContabilizacaoInconsistencia) {
        F_ProcessarContabilizacaoInconsistencia = nullptr;
        list->release();
    }
    // The package forgets what it kept pending, and the work table is emptied, whatever
    // became of the list.
    runStatement(QStringLiteral("SELECT pkg_inconsistencia_contabil.zera_inconsistencia()"));
    runStatement(QStringLiteral("DELETE FROM orvik_fis.inconsistencia_contabilizacao"));
    if (failure)
        std::rethrow_exception(failure);
    // A posting failure with nothing recorded would otherwise leave the user without a word.
    if (!listed)
        showDialog(shownText(message, QString()), message);
}

void TF_Erro::SpeedButton1Click(QObject* Sender) {
    Q_UNUSED(Sender);
    setModalResult(platform::ui::modal_result::Ok);
}

void TF_Erro::Copiarinformaestcnicas1Click(QObject* Sender) {
    Q_UNUSED(Sender);
    const QString crlf = QStringLiteral("\r\n");
    // The memo's text as its lines give it: every line, the last one included, ends with a
    // line break.
    QString memoText;
    if (!Memo1->document()->isEmpty())
        memoText = Memo1->toPlainText().split(QLatin1Char('\n')).join(crlf) + crlf;
    const QString text = QStringLiteral("****** Mensagem Exibida ******") + crlf + memoText +
                         crlf + crlf + QStringLiteral("****** Mensagem Técnica ******") + crlf +
                         sMensagemTecnica + crlf;
    QGuiApplication::clipboard()->setText(text);
}
