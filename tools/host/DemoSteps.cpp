#include "tools/host/DemoSteps.h"

#include "tools/host/DemoDriver.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTableView>

using demo_driver::choose;
using demo_driver::click;
using demo_driver::control;
using demo_driver::DemoError;
using demo_driver::retype;
using demo_driver::typeOver;

namespace demo_steps {

namespace {

// The demo's entries lie in the forty days up to the day the demo data was loaded.
constexpr int kListedDays = 40;

// The journal browser's header list.
QTableView* headerList(const QWidget* browser) {
    auto* view =
        control(browser, QStringLiteral("cxGrid1DBTVLancamento"))->findChild<QTableView*>();
    if (view == nullptr)
        throw DemoError(QStringLiteral("cxGrid1DBTVLancamento não tem lista"));
    return view;
}

int columnTitled(const QAbstractItemModel& model, const QString& title) {
    for (int column = 0; column < model.columnCount(); ++column)
        if (model.headerData(column, Qt::Horizontal).toString() == title)
            return column;
    throw DemoError(QStringLiteral("a lista não tem a coluna \"%1\"").arg(title));
}

void listDays(QWidget* browser) {
    control<QDateEdit>(browser, QStringLiteral("TervokDateTimeEdit1"))
        ->setDate(QDate::currentDate().addDays(-kListedDays));
    control<QDateEdit>(browser, QStringLiteral("cxDateEdit1"))->setDate(QDate::currentDate());
    click(browser, QStringLiteral("B_Localiza"));
}

// Makes the first manual entry (origin 0) with a document the current one: it opens for
// altering and its delete is offered.
void focusManualEntry(QWidget* browser) {
    QTableView* view = headerList(browser);
    const QAbstractItemModel& model = *view->model();
    const int origin = columnTitled(model, QStringLiteral("O"));
    const int document = columnTitled(model, QStringLiteral("Documento"));
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.index(row, origin).data().toString() == QLatin1String("0") &&
            !model.index(row, document).data().toString().isEmpty()) {
            view->setCurrentIndex(model.index(row, 0));
            return;
        }
    throw DemoError(QStringLiteral("nenhum lançamento manual na lista"));
}

// The insert button of the filter builder's navigator.
QAbstractButton* insertButton(const QWidget* filter) {
    const QList<QAbstractButton*> buttons =
        control(filter, QStringLiteral("DBNavigator1"))->findChildren<QAbstractButton*>();
    for (QAbstractButton* b : buttons)
        if (b->objectName().contains(QLatin1String("insert"), Qt::CaseInsensitive))
            return b;
    if (buttons.isEmpty())
        throw DemoError(QStringLiteral("DBNavigator1 não tem botões"));
    return buttons.first();
}

QList<QComboBox*> shownFieldLists(const QWidget* filter) {
    QList<QComboBox*> shown;
    for (QComboBox* box : filter->findChildren<QComboBox*>(QStringLiteral("DBComboBox1")))
        if (box->isVisible())
            shown.append(box);
    return shown;
}

// The field list of the criteria row that the last insert made current. One set of controls
// may edit the current row, or each row may have its own in a panel of a control grid: then it
// is the list that the insert added, or the one in the panel that holds the focus.
QComboBox* currentRowFieldList(const QList<QComboBox*>& before, const QWidget* filter) {
    const QList<QComboBox*> after = shownFieldLists(filter);
    QList<QComboBox*> added;
    for (QComboBox* box : after)
        if (!before.contains(box))
            added.append(box);
    if (added.size() == 1)
        return added.first();
    QWidget* focus = QApplication::focusWidget();
    for (QComboBox* box : after)
        if (focus != nullptr && box->parentWidget()->isAncestorOf(focus))
            return box;
    if (after.isEmpty())
        throw DemoError(QStringLiteral("o filtro não mostra DBComboBox1"));
    return after.last();
}

// A criteria row added as a user adds one: the navigator's insert, then the row's connector,
// field, operator and value.
void addCriterion(QWidget* filter, const QString& connector, const QString& field,
                  const QString& op, const QString& value) {
    const QList<QComboBox*> before = shownFieldLists(filter);
    insertButton(filter)->click();
    QComboBox* fields = currentRowFieldList(before, filter);
    QWidget* row = fields->parentWidget();
    if (!connector.isEmpty())
        choose(control<QComboBox>(row, QStringLiteral("DBComboBox3")), connector);
    choose(fields, field);
    choose(control<QComboBox>(row, QStringLiteral("DBComboBox2")), op);
    retype(row, QStringLiteral("DBEdit1"), value);
}

// Answers a message box after making sure it is the one expected: its button of this role
// (the captions differ between the screens' boxes).
std::function<void(QWidget*)> answer(const QString& text, QMessageBox::ButtonRole role) {
    return [text, role](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (box == nullptr || !box->text().contains(text))
            throw DemoError(QStringLiteral("esperava a mensagem \"%1\", veio %2")
                                .arg(text, demo_driver::describe(window)));
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == role) {
                b->click();
                return;
            }
        throw DemoError(QStringLiteral("a mensagem \"%1\" não tem o botão esperado").arg(text));
    };
}

// A question of the base forms, which speak the session's language (1 Portuguese, 2 Spanish,
// 3 English); the screens' own texts are Portuguese in every language.
struct Wording {
    const char* portuguese;
    const char* spanish;
    const char* english;

    QString in(int language) const {
        return QString::fromUtf8(language == 2 ? spanish : language == 3 ? english : portuguese);
    }
};
const Wording kSaveQuestion{"Deseja gravar", "Desea gravar", "Do you save"};
const Wording kDeleteQuestion{"Deseja excluir registro?", "Desea borrar el registro?",
                              "Do you delete record?"};

std::function<void(QWidget*)> clicks(const char* button) {
    return [button](QWidget* window) { click(window, QString::fromLatin1(button)); };
}

// The unsaved-changes question of an editor left without changes is not asked; when it is, the
// editor closes without saving.
DemoStep noSaving(const QString& title, int language) {
    return {title,
            QStringLiteral("QMessageBox"),
            {},
            {},
            answer(kSaveQuestion.in(language), QMessageBox::NoRole),
            true};
}

void journal(std::vector<DemoStep>& steps, int language) {
    const QString browser = QStringLiteral("F_Lancamento");
    const QString editor = QStringLiteral("F_LancamentoDetalhe");
    steps.push_back({"listar os lançamentos do mês", browser, {}, {}, listDays});
    steps.push_back({"abrir o filtro", browser, "lancamentos", {}, clicks("B_Filtro")});
    steps.push_back({"montar dois critérios", "F_FiltroGlobal2", {}, {}, [](QWidget* filter) {
                         addCriterion(filter, {}, QStringLiteral("Documento"),
                                      QStringLiteral("INICIADO"), QStringLiteral("NF"));
                         addCriterion(filter, QStringLiteral("OU"), QStringLiteral("Valor"),
                                      QStringLiteral("MAIOR"), QStringLiteral("10000"));
                     }});
    steps.push_back({"cancelar o filtro", "F_FiltroGlobal2", "filtro", {}, clicks("B_Cancela")});
    steps.push_back({"alterar um lançamento manual", browser, {}, {}, [](QWidget* form) {
                         focusManualEntry(form);
                         click(form, QStringLiteral("B_Altera"));
                     }});
    steps.push_back(
        {"pesquisar o histórico com F3", editor, "lancamento-detalhe", {}, [](QWidget* form) {
             auto* history = control<QLineEdit>(form, QStringLiteral("DBEdit20"));
             demo_driver::activate(form);
             history->setFocus();
             demo_driver::pressKey(history, Qt::Key_F3);
         }});
    steps.push_back({"cancelar a pesquisa",
                     "F_PesquisaGlobal5",
                     "pesquisa-historico",
                     {},
                     clicks("B_Cancela")});
    steps.push_back({"alterar o primeiro item", editor, {}, {}, clicks("SpeedButton2")});
    steps.push_back(
        {"fechar o item sem gravar", "F_ItemLancamento", "item-lancamento", {}, clicks("B_Sair")});
    steps.push_back(noSaving("não gravar o item", language));
    steps.push_back({"abrir a partida dobrada", editor, {}, {}, clicks("b_PartidaDobrada")});
    steps.push_back({"escolher as duas contas",
                     "F_LancamentoDetalhePartidaDobrada",
                     {},
                     {},
                     [](QWidget* dialog) {
                         retype(dialog, QStringLiteral("NumContaDebito"), QStringLiteral("4"));
                         retype(dialog, QStringLiteral("NumContaCredito"), QStringLiteral("5"));
                     }});
    steps.push_back({"cancelar a partida dobrada",
                     "F_LancamentoDetalhePartidaDobrada",
                     "partida-dobrada",
                     {},
                     clicks("SpeedButton1")});
    steps.push_back({"fechar o lançamento", editor, {}, {}, clicks("B_Sair")});
    steps.push_back(noSaving("não gravar o lançamento", language));
    steps.push_back({"pedir a exclusão do lançamento", browser, {}, {}, [](QWidget* form) {
                         focusManualEntry(form);
                         click(form, QStringLiteral("B_Exclui"));
                     }});
    steps.push_back({"não excluir",
                     "QMessageBox",
                     "pergunta-exclusao",
                     {},
                     answer(kDeleteQuestion.in(language), QMessageBox::NoRole)});
    steps.push_back({"fechar os lançamentos", browser, {}, {}, clicks("B_Sair")});
}

void posting(std::vector<DemoStep>& steps) {
    const QString form = QStringLiteral("F_ProcessarContabilizacao");
    steps.push_back({"escolher o mês", form, {}, {}, [](QWidget* run) {
                         const QDate today = QDate::currentDate();
                         control<QDateEdit>(run, QStringLiteral("TervokDateTimeEdit1"))
                             ->setDate(QDate(today.year(), today.month(), 1));
                     }});
    steps.push_back({"simular a contabilização",
                     form,
                     "processar-contabilizacao",
                     {},
                     clicks("b_inconsitencia")});
    steps.push_back({"fechar as inconsistências",
                     "F_ProcessarContabilizacaoInconsistencia",
                     "inconsistencias",
                     {},
                     clicks("B_Sair")});
    steps.push_back({"processar, validando a estrutura", form, {}, {}, clicks("b_processar")});
    steps.push_back({"concluir a validação", "QMessageBox", "validacao-estrutura",
                     "F_ValidacaoEstruturaPlanoContas",
                     answer(QStringLiteral("Validação da Estrutura do Plano de Contas Concluído"),
                            QMessageBox::AcceptRole)});
    steps.push_back({"não processar",
                     "QMessageBox",
                     {},
                     {},
                     answer(QStringLiteral("Confirma o Processamento"), QMessageBox::NoRole)});
    steps.push_back({"fechar o processamento", form, {}, {}, clicks("B_Sair")});
}

void icmsHistory(std::vector<DemoStep>& steps, int language) {
    const QString browser = QStringLiteral("F_HistoricoICMS");
    const QString editor = QStringLiteral("F_HistoricoICMSDetalhe");
    steps.push_back(
        {"alterar o histórico ICMS", browser, "historico-icms", {}, clicks("B_Altera")});
    steps.push_back({"fechar o histórico sem mudanças",
                     editor,
                     "historico-icms-detalhe",
                     {},
                     clicks("B_Sair")});
    steps.push_back(noSaving("não gravar o histórico", language));
    steps.push_back({"imprimir a listagem", browser, {}, {}, clicks("B_Print")});
    steps.push_back(
        {"mostrar a listagem na tela toda", "QPrintPreviewDialog", {}, {}, [](QWidget* preview) {
             // The preview opens maximised; without a display there is no window
             // manager to do it, so the walk gives it the screen itself.
             if (QScreen* screen = preview->screen())
                 preview->setGeometry(screen->availableGeometry());
         }});
    steps.push_back({"fechar a listagem",
                     "QPrintPreviewDialog",
                     "historico-icms-listagem",
                     {},
                     [](QWidget* preview) { preview->close(); }});
    steps.push_back({"gravar um código grande demais", browser, {}, {}, clicks("B_Altera")});
    // Typed and saved at once: the save's own check of the field refuses it.
    steps.push_back({"gravar o código", editor, {}, {}, [](QWidget* form) {
                         typeOver(form, QStringLiteral("DBEdit1"), QStringLiteral("12345678901"));
                         click(form, QStringLiteral("B_Grava"));
                     }});
    steps.push_back({"fechar o erro", "F_Erro", "erro", {}, clicks("SpeedButton1")});
    // A field keeps refusing the value it shows, also when the editor is left: the walk types
    // a code the field takes before it leaves without saving.
    steps.push_back({"desistir do histórico", editor, {}, {}, [](QWidget* form) {
                         retype(form, QStringLiteral("DBEdit1"), QStringLiteral("99"));
                         click(form, QStringLiteral("B_Sair"));
                     }});
    steps.push_back({"não gravar o código",
                     "QMessageBox",
                     {},
                     {},
                     answer(kSaveQuestion.in(language), QMessageBox::NoRole)});
    steps.push_back({"fechar os históricos ICMS", browser, {}, {}, clicks("B_Sair")});
}

} // namespace

std::vector<DemoStep> tour(const OpenScreen& open, int language) {
    const QString host = QStringLiteral("HostWindow");
    auto opens = [open](const char* screen) {
        return [open, screen](QWidget*) { open(QString::fromLatin1(screen)); };
    };
    std::vector<DemoStep> steps;
    steps.push_back({"abrir Lançamento", host, "host", {}, opens("Ex_F_Lancamento")});
    journal(steps, language);
    steps.push_back(
        {"abrir Processar Contabilização", host, {}, {}, opens("Ex_F_ProcessarContabilizacao")});
    posting(steps);
    steps.push_back({"abrir Histórico ICMS", host, {}, {}, opens("Ex_F_HistoricoICMS")});
    icmsHistory(steps, language);
    // Back at the host: the tour ends once every screen has closed.
    steps.push_back({"voltar ao host", host, {}, {}, {}});
    return steps;
}

} // namespace demo_steps
