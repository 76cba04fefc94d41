#include "framework/search/TF_PesquisaGlobal.h"

#include "framework/search/OrdenaPorColuna.h"
#include "framework/search/SearchCore.h"
#include "framework/shell/FormParts.h"
#include "framework/shell/FrameworkError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/ui/ConnectHandler.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DialogTypes.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QVBoxLayout>

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

namespace {

const char kWordSearch[] = "WordSearch";

} // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent)
    : Form(parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    buildComponents();
    setClientSize(426, 336);
    setScreenCentered(true);
}

TF_PesquisaGlobal::~TF_PesquisaGlobal() = default;

void TF_PesquisaGlobal::buildComponents() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel_ToolBar = form_parts::templateToolbar(this);
    B_OK = form_parts::addButton(Panel_ToolBar, "B_OK", "&OK", nullptr);
    B_Cancela = form_parts::addButton(Panel_ToolBar, "B_Cancela", "&Cancela", nullptr);
    Panel_ToolBar->addStretch();
    layout->addWidget(Panel_ToolBar);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(62);
    auto* panelLayout = new QGridLayout(Panel1);
    panelLayout->setContentsMargins(4, 2, 4, 2);
    panelLayout->setVerticalSpacing(2);
    Label1 = new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    const auto radio = [this](const char* name, const char* caption, const char* hint) {
        auto* b = new QRadioButton(QString::fromUtf8(caption), Panel1);
        b->setObjectName(QString::fromUtf8(name));
        b->setToolTip(QString::fromUtf8(hint));
        return b;
    };
    RadioButton1 = radio("RadioButton1", "Conteúdo",
                         "Considera o conteúdo do campo para executar a pesquisa");
    RadioButton1->setChecked(true);
    RadioButton2 = radio("RadioButton2", "Iniciado por",
                         "Considera o início do campo para executar a pesquisa");
    RadioButton3 = radio("RadioButton3", "Finalizado por",
                         "Considera o final do campo para executar a pesquisa");
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    B_Pesquisa = new platform::ui::SpeedButton(QStringLiteral("B_Pesquisa"),
                                               QStringLiteral("&Pesquisar"), QString(), Panel1);
    B_Pesquisa->setIcon(platform::ui::glyphIcon(platform::ui::Glyph::Find));
    B_Pesquisa->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* modes = new QHBoxLayout();
    modes->addWidget(Label1);
    modes->addWidget(RadioButton1);
    modes->addWidget(RadioButton2);
    modes->addWidget(RadioButton3);
    modes->addStretch();
    panelLayout->addLayout(modes, 0, 0, 1, 2);
    panelLayout->addWidget(Word_Search, 1, 0);
    panelLayout->addWidget(B_Pesquisa, 1, 1);
    panelLayout->setColumnStretch(0, 1);
    layout->addWidget(Panel1);

    const SearchCore::ResultList list = SearchCore::resultList(this);
    Query = list.query;
    DataSource1 = list.source;
    DBGrid1 = list.grid;
    layout->addWidget(DBGrid1, 1);

    // The grid's menu: there F3 searches, Enter accepts and Esc cancels.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    using form_parts::addItem;
    Pesquisar1 = addItem(PopupMenu1, "Pesquisar1", "&Pesquisar", QKeySequence(Qt::Key_F3));
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    OK1 = addItem(PopupMenu1, "OK1", "OK", QKeySequence(Qt::Key_Return));
    Cancela1 = addItem(PopupMenu1, "Cancela1", "Cancela", QKeySequence(Qt::Key_Escape));
    setPopupMenu(DBGrid1, PopupMenu1);

    // The search panel's menu: Enter on its controls searches and moves to the grid.
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Pesquisar2 = addItem(PopupMenu2, "Pesquisar2", "&Localizar", QKeySequence(Qt::Key_Return));
    setPopupMenu(Panel1, PopupMenu2);

    B_OK->setOnClick([this] { B_OKClick(); });
    B_Cancela->setOnClick([this] { B_CancelaClick(); });
    B_Pesquisa->setOnClick([this] { B_PesquisaClick(); });
    Pesquisar1->setOnClick([this] { Pesquisar1Click(); });
    OK1->setOnClick([this] { OK1Click(); });
    Cancela1->setOnClick([this] { Cancela1Click(); });
    Pesquisar2->setOnClick([this] { Pesquisar2Click(); });
    platform::ui::connectHandler(DBGrid1, &QAbstractItemView::doubleClicked, this,
                                 &TF_PesquisaGlobal::DBGrid1DblClick);
    platform::ui::connectHandler(DBGrid1, &platform::ui::DBGrid::titleClicked, this,
                                 [this](int column) { DBGrid1TitleClick(column); });
}

QVariant TF_PesquisaGlobal::Open() {
    const int result = showModal();
    if (result != platform::ui::ModalResult::Ok) {
        Query->close();
        return QVariant();
    }
    const QVariant value = SearchCore::acceptedValue(*Query, ResultField);
    QVariantList row;
    for (int i = 0; i < Query->fieldCount(); ++i)
        row << (Query->isEmpty() ? QVariant() : Query->field(i).value());
    Results = row;
    Query->close();
    return value;
}

QVariant TF_PesquisaGlobal::GetResults(int index) const {
    if (index < 1 || index > Results.size()) {
        throw FrameworkError(QStringLiteral("Result %1 is not one of the %2 columns")
                                 .arg(index)
                                 .arg(Results.size()));
    }
    return Results.at(index - 1);
}

QString TF_PesquisaGlobal::pattern(const QString& text) const {
    using search_rules::PatternMode;
    const PatternMode mode = RadioButton1->isChecked()   ? PatternMode::Contains
                             : RadioButton2->isChecked() ? PatternMode::StartsWith
                                                         : PatternMode::EndsWith;
    return search_rules::wordSearchPattern(text, mode);
}

void TF_PesquisaGlobal::reopen() {
    Query->close();
    SearchCore::openProtected(*Query);
}

void TF_PesquisaGlobal::B_OKClick() {
    setModalResult(platform::ui::ModalResult::Ok);
}

void TF_PesquisaGlobal::B_CancelaClick() {
    setModalResult(platform::ui::ModalResult::Cancel);
}

void TF_PesquisaGlobal::B_PesquisaClick() {
    Query->setParam(QString::fromLatin1(kWordSearch), pattern(Word_Search->text()));
    reopen();
}

void TF_PesquisaGlobal::DBGrid1DblClick() {
    B_OK->performClick();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(int column) {
    OrdenaPorColuna(DBGrid1, column);
}

void TF_PesquisaGlobal::Pesquisar1Click() {
    B_Pesquisa->performClick();
}

void TF_PesquisaGlobal::OK1Click() {
    B_OK->performClick();
}

void TF_PesquisaGlobal::Cancela1Click() {
    B_Cancela->performClick();
}

void TF_PesquisaGlobal::Pesquisar2Click() {
    B_Pesquisa->performClick();
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

void TF_PesquisaGlobal::formShow() {
    Form::formShow();
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    Panel1->setVisible(WordSearch);
    if (WordSearch) {
        Word_Search->setFocus(Qt::OtherFocusReason);
        // The empty text's pattern keeps every row whose compared value is not empty,
        // whatever the previous call searched for.
        Query->setParam(QString::fromLatin1(kWordSearch), pattern(QString()));
    } else {
        DBGrid1->setFocus(Qt::OtherFocusReason);
    }
    reopen();
}
