// The ICMS history editor in process: which controls take input for each type and posting
// flag, the Tab order, the checks of typed account and history numbers when a field is left,
// and the searches on F3.
#include "tests/fiscal/icms_history/IcmsSuite.h"

#include "framework/search/TF_PesquisaGlobal5.h"
#include "platform/data/Query.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBRadioGroup.h"
#include "platform/ui/DBText.h"
#include "platform/ui/Look.h"
#include "platform/ui/SpeedButton.h"
#include "tests/support/Ink.h"

#include <QApplication>
#include <QRadioButton>

namespace {

// Opens the editor on the browser's only row (alter) and runs `steps` while it is up.
void alterOnlyRow(TestScreen& screen, const std::function<void()>& steps) {
    // The first lambda clicks Alter, which shows the editor modally, and the second runs while
    // that modal is up. Once `steps` finish, the editor is hidden if it is still shown, which ends
    // the modal so the click returns and the test can go on.
    testsupport::UiDriver::whileModal([&] { screen->B_Altera->click(); },
                                      [&] {
                                          steps();
                                          // A step that clicked B_Grava may already have closed
                                          // the editor, so only an editor that is still visible is
                                          // hidden.
                                          if (screen.editor()->isVisible())
                                              screen.editor()->hide();
                                      });
}

// One row of the enabled-state table. `tipo` and `contabilizar` are passed as text to
// insertHistory, with "NULL", "0" and "1" among the cases. The two flags give what the editor must
// show for that row.
struct StateCase {
    const char* name;
    const char* tipo;
    const char* contabilizar;
    // In the table, `extraEnabled` is true only for type "D", and `accountsEnabled` is true
    // exactly where `contabilizar` is "1".
    bool extraEnabled;
    bool accountsEnabled;
};

// Six cases. Extra-apuração is enabled only for the debit type. The accounts and history are
// enabled only when posting is "1", whatever the type. A null and "0" both count as not posted.
const StateCase kStateCases[] = {
    {"DebitNotPosted", "D", "NULL", true, false},
    {"DebitPosted", "D", "1", true, true},
    {"CreditUnposted", "C", "0", false, false},
    {"CreditPosted", "C", "1", false, true},
    {"DeductionPosted", "E", "1", false, true},
    {"DeclaratoryNotPosted", "T", "NULL", false, false},
};

class EnabledStates : public IcmsSuite, public ::testing::WithParamInterface<StateCase> {};

TEST_P(EnabledStates, FollowTypeAndPosting) {
    const StateCase& c = GetParam();
    insertHistory(c.tipo, 0, c.contabilizar);
    TestScreen screen;
    TF_HistoricoICMSDetalhe* e = screen.editor();
    alterOnlyRow(screen, [&] {
        EXPECT_EQ(e->DBCkB_ExtraApuracao->isEnabled(), c.extraEnabled);
        // The expected base colour follows `accountsEnabled`, so each field is checked both for
        // its enabled flag and for the colour it paints.
        const QColor colour = c.accountsEnabled ? TF_HistoricoICMSDetalhe::enabledColour()
                                                : TF_HistoricoICMSDetalhe::disabledColour();
        for (platform::ui::DBEdit* edit :
             {e->DBEdt_CONTABIL_DEBITO, e->DBEdt_CONTABIL_CREDITO, e->DBEdt_HISTORICO}) {
            EXPECT_EQ(edit->isEnabled(), c.accountsEnabled) << edit->objectName().toStdString();
            EXPECT_EQ(edit->palette().color(QPalette::Base), colour)
                << edit->objectName().toStdString();
        }
        // Pending events are processed first so that the screenshot shows the palette just
        // checked.
        QApplication::processEvents();
        screenshot(e, QStringLiteral("icms_history_editor_") + QString::fromUtf8(c.name));
        for (platform::ui::SpeedButton* b : {e->Spb_Debito, e->Spb_Credito, e->Spb_Historico}) {
            EXPECT_EQ(b->isEnabled(), c.accountsEnabled) << b->objectName().toStdString();
            // The magnifier's dark lines show only while its search can be used; disabled, it
            // is a grey shape no darker than the bevel's shadow.
            const QImage picture = b->grab().toImage();
            // Counts the ink pixels, taken against the colour of the top-left pixel, that are more
            // than 4 lightness darker than the bevel shadow. The margin keeps the shadow's own
            // pixels from counting as the magnifier's lines.
            int dark = 0;
            for (const QPoint& p :
                 testsupport::inkPixels(picture, picture.rect(), picture.pixelColor(0, 0), 20))
                dark += picture.pixelColor(p).lightness() <
                                platform::ui::look::bevelShadow().lightness() - 4
                            ? 1
                            : 0;
            EXPECT_EQ(dark > 0, c.accountsEnabled) << b->objectName().toStdString();
        }
    });
}

// Each instance is named after its case, so a failure reads as, for example, DebitPosted.
INSTANTIATE_TEST_SUITE_P(Historico, EnabledStates, ::testing::ValuesIn(kStateCases),
                         [](const auto& p) { return std::string(p.param.name); });

class Editor : public IcmsSuite {};

// The row starts as debit with extra 1, posted, accounts 9001/9007 and history 20. After the
// switch to credit and three clicks on Contabilizar, it is saved as "C/0/0/9001/9007/20". Extra is
// cleared by the save, and the keys stay even though the row ends unposted.
TEST_F(Editor, ClicksSwitchTheStatesAndKeepTheValues) {
    const int id = insertHistory("D", 1, "1", "9001", "9007", "20");
    TestScreen screen;
    TF_HistoricoICMSDetalhe* e = screen.editor();
    alterOnlyRow(screen, [&] {
        // The second radio button is the credit type here; the row is saved with tipo "C".
        e->TervokDBRadioGroup1->button(1)->click();
        EXPECT_FALSE(e->DBCkB_ExtraApuracao->isEnabled());
        EXPECT_TRUE(e->DBCkB_ExtraApuracao->isChecked()) << "the tick stays until the save";
        e->DBCkB_Contabilizar->click();
        EXPECT_FALSE(e->DBEdt_CONTABIL_DEBITO->isEnabled());
        EXPECT_EQ(e->DBEdt_HISTORICO->palette().color(QPalette::Base),
                  TF_HistoricoICMSDetalhe::disabledColour());
        // Disabling the account fields clears nothing: DBText3 still shows the debit account's
        // description.
        EXPECT_EQ(e->DBText3->text(), "Caixa geral");
        e->DBCkB_Contabilizar->click();
        EXPECT_TRUE(e->Spb_Historico->isEnabled());
        EXPECT_EQ(e->DBEdt_CONTABIL_CREDITO->palette().color(QPalette::Base),
                  TF_HistoricoICMSDetalhe::enabledColour());
        // The third click leaves the row unposted, which is saved as contabilizar 0, yet the
        // accounts and history are saved as they were.
        e->DBCkB_Contabilizar->click();
        e->B_Grava->click();
    });
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(committed(QString("SELECT concat_ws('/', tipo, extra_apuracao, contabilizar,"
                                " codigo_conta_contabil_debito, codigo_conta_contabil_credito,"
                                " id_historico) FROM orvik_fis.historico_icms"
                                " WHERE id_historico_icms = %1")
                            .arg(id)),
              "C/0/0/9001/9007/20");
}

TEST_F(Editor, OpensOnTheCodeAndTabsThroughTheFieldsInOrder) {
    insertHistory("D", 0, "1");
    TestScreen screen;
    TF_HistoricoICMSDetalhe* e = screen.editor();
    QStringList visited;
    alterOnlyRow(screen, [&] {
        EXPECT_EQ(e->windowTitle(), "Detalhes Histórico ICMS");
        QWidget* w = e->activeControl();
        // The loop is capped at ten presses and stops when no control has focus. The tenth name
        // expected is DBEdit1 again, which shows that Tab wraps from the history field back to the
        // code.
        for (int i = 0; i < 10 && w != nullptr; ++i) {
            visited << w->objectName();
            pressKey(w, Qt::Key_Tab);
            w = e->activeControl();
        }
        QApplication::processEvents();
        screenshot(e, "icms_history_editor");
    });
    EXPECT_EQ(visited,
              (QStringList{"DBEdit1", "DBEdit3", "DBEdit2", "DBCheckBox1", "DBCkB_ExtraApuracao",
                           "DBCkB_Contabilizar", "DBEdt_CONTABIL_DEBITO", "DBEdt_CONTABIL_CREDITO",
                           "DBEdt_HISTORICO", "DBEdit1"}));
}

// A number typed into one of the three fields and the field left with Tab.
struct CheckCase {
    // `name` names the test instance, and `edit` is the objectName that control<DBEdit> looks up
    // in the editor.
    const char* name;
    const char* edit;
    const char* typed;
    // The key and description the row then holds ("" for null), or the refusal.
    const char* key;
    const char* description;
    // The whole text of the single message box expected; empty means no box at all.
    const char* refusal;
};

// 1101 resolves to 9001. 2101 has two accounts (the search lists a filial and a matriz one), and
// the check picks 9006. 2201 resolves to the head company's 9007. 3101, 1100 and 1102 are refused,
// with key and description cleared. An empty number clears both silently. History 2 resolves to
// 20, and 99 is refused.
const CheckCase kCheckCases[] = {
    {"OwnAccount", "DBEdt_CONTABIL_DEBITO", "1101", "9001", "Caixa geral", ""},
    {"OwnAccountBeforeTheHeadCompanys", "DBEdt_CONTABIL_DEBITO", "2101", "9006",
     "Fornecedores da filial", ""},
    {"HeadCompanyAccount", "DBEdt_CONTABIL_CREDITO", "2201", "9007", "ICMS a recolher", ""},
    {"UnrelatedCompany", "DBEdt_CONTABIL_DEBITO", "3101", "", "", "Conta Débito não cadastrado."},
    {"AccountWithChildren", "DBEdt_CONTABIL_DEBITO", "1100", "", "",
     "Conta Débito não cadastrado."},
    {"InactiveAccount", "DBEdt_CONTABIL_CREDITO", "1102", "", "", "Conta Crédito não cadastrado."},
    {"Cleared", "DBEdt_CONTABIL_DEBITO", "", "", "", ""},
    {"History", "DBEdt_HISTORICO", "2", "20", "Apuração do ICMS", ""},
    {"UnknownHistory", "DBEdt_HISTORICO", "99", "", "", "Histórico não cadastrado."},
};

class FieldChecks : public IcmsSuite, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(FieldChecks, OnLeavingTheField) {
    const CheckCase& c = GetParam();
    // The row starts with a known account and history in every field.
    insertHistory("D", 0, "1", "9001", "9001", "10");
    TestScreen screen;
    const QString name = QString::fromUtf8(c.edit);
    // The edit's name chooses which three dataset fields are read back: the typed number, its key
    // and its description.
    const bool debit = name.contains("DEBITO");
    const bool history = name == "DBEdt_HISTORICO";
    const QString number = history ? "Código Histórico" : debit ? "Conta Débito" : "Conta Crédito";
    const QString key = history ? "Sequencial Histórico"
                        : debit ? "Sequencial Conta Débito"
                                : "Sequencial Conta Crédito";
    const QString description = history ? "Descrição Histórico"
                                : debit ? "Descrição Conta Débito"
                                        : "Descrição Conta Crédito";
    QString focus;
    alterOnlyRow(screen, [&] {
        auto* edit = control<platform::ui::DBEdit>(screen.editor(), name);
        edit->setFocus();
        // Select-all then Backspace empties the field, so the typed text replaces the old number
        // instead of being appended to it.
        edit->selectAll();
        pressKey(edit, Qt::Key_Backspace);
        typeText(edit, QString::fromUtf8(c.typed));
        pressKey(edit, Qt::Key_Tab);
        // Events are processed so that the exit check, and any box it raised, have finished before
        // the focus and values are read.
        QApplication::processEvents();
        if (QWidget* w = screen.editor()->activeControl())
            focus = w->objectName();
        EXPECT_EQ(screen.value(key).toString(), QString::fromUtf8(c.key));
        EXPECT_EQ(screen.value(description).toString(), QString::fromUtf8(c.description));
        EXPECT_EQ(screen.value(number).toString(), QString::fromUtf8(c.typed))
            << "the typed number stays";
    });
    const QString refusal = QString::fromUtf8(c.refusal);
    EXPECT_EQ(boxTexts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
    // After a refusal the focus stays in the field. After an accepted or cleared number, Tab has
    // moved it on.
    if (!refusal.isEmpty())
        EXPECT_EQ(focus, name) << "the focus stays in the refused field";
    else
        EXPECT_NE(focus, name);
}

INSTANTIATE_TEST_SUITE_P(Historico, FieldChecks, ::testing::ValuesIn(kCheckCases),
                         [](const auto& p) { return std::string(p.param.name); });

// What the editor shows is what it saves, or the save is refused. A code that is no finite
// number is refused when its field is left, and a save asked for before the focus is back in
// the field (keys typed ahead) is refused again instead of storing the row's earlier code
// while the field shows the typed one. An account number with decimals is refused as well.
TEST_F(Editor, ARefusedNumberIsNeverSavedAsAnotherValue) {
    const int id = insertHistory("D", 0, "1", "9001", "9001", "10");
    TestScreen screen;
    TF_HistoricoICMSDetalhe* e = screen.editor();
    QStringList focus;
    bool stayedOpen = false;
    alterOnlyRow(screen, [&] {
        auto retype = [&](platform::ui::DBEdit* edit, const char* text) {
            edit->setFocus();
            edit->selectAll();
            pressKey(edit, Qt::Key_Backspace);
            typeText(edit, QString::fromUtf8(text));
            pressKey(edit, Qt::Key_Tab);
        };
        // "NaN" is refused when DBEdit1 is left. The save clicked right after, while the focus is
        // not yet back, is refused with the same text, which is why that box appears twice and the
        // editor stays open.
        retype(e->DBEdit1, "NaN");
        e->B_Grava->click();
        stayedOpen = e->isVisible();
        QApplication::processEvents();
        // After the refusals the focus is back in DBEdit1.
        focus << e->activeControl()->objectName();
        // The comma is the decimal separator. "12,345" is accepted, and the code is saved as
        // 12.35.
        retype(e->DBEdit1, "12,345");
        // An account with decimals gets the integer refusal, and the focus stays in the debit
        // field.
        retype(e->DBEdt_CONTABIL_DEBITO, "1101,4");
        QApplication::processEvents();
        focus << e->activeControl()->objectName();
        // 2201 resolves to key 9007, which is the debit saved below.
        retype(e->DBEdt_CONTABIL_DEBITO, "2201");
        e->B_Grava->click();
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(focus, (QStringList{"DBEdit1", "DBEdt_CONTABIL_DEBITO"}));
    EXPECT_EQ(
        boxTexts(),
        (QStringList{"'NaN' não é um número válido para o campo 'Código'.",
                     "'NaN' não é um número válido para o campo 'Código'.",
                     "'1101,4' não é um número inteiro válido para o campo 'Conta Débito'."}))
        << boxTexts().join('|').toStdString();
    // "12.35/9007" holds only the last accepted code and account; neither "NaN" nor "1101,4"
    // reached the table.
    EXPECT_EQ(committed(QString("SELECT codigo_subitem || '/' || codigo_conta_contabil_debito "
                                "FROM orvik_fis.historico_icms WHERE id_historico_icms = %1")
                            .arg(id)),
              "12.35/9007");
}

TEST_F(Editor, NoCheckRunsWhileTheRowIsNotBeingEdited) {
    // An account of an unrelated company, as an older row may hold it.
    insertHistory("D", 0, "1", "9003");
    TestScreen screen;
    // The handler is called with no edit in progress, on a row whose debit is 9003, an unrelated
    // company's account. The test expects no box and the stored key kept.
    screen.editor()->DBEdt_CONTABIL_DEBITOExit(nullptr);
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(screen.value("Sequencial Conta Débito").toInt(), 9003);
}

// The rows the search dialog offers, as "number description", in the order shown.
QStringList offeredRows() {
    QStringList rows;
    // Walks the search dialog's own query from its first row, leaving its cursor at the end.
    platform::data::Query& q = *F_PesquisaGlobal5->Query;
    for (q.first(); !q.eof(); q.next())
        rows << q.field(0).asString() + ' ' + q.field(1).asString();
    return rows;
}

// Accepts the offered row whose first column is `value`.
void accept(const QString& value) {
    // Moves the search query's cursor to the first row whose first column matches, then clicks
    // B_OK with the cursor there; with no match the cursor is left past the last row.
    platform::data::Query& q = *F_PesquisaGlobal5->Query;
    for (q.first(); !q.eof(); q.next())
        if (q.field(0).asString() == value)
            break;
    F_PesquisaGlobal5->B_OK->click();
}

TEST_F(Editor, F3SearchesFillTheNumberItsDescriptionAndItsKey) {
    insertHistory("D", 0, "1");
    TestScreen screen;
    TF_HistoricoICMSDetalhe* e = screen.editor();
    QStringList accounts;
    QStringList histories;
    alterOnlyRow(screen, [&] {
        // Typed and not yet left: the chosen account replaces it.
        e->DBEdt_CONTABIL_DEBITO->setFocus();
        // A typed "3" that has not been left runs no check. Shift+F3 opens the account search, and
        // the account chosen there replaces the typed number, its key and its description.
        typeText(e->DBEdt_CONTABIL_DEBITO, "3");
        whileModal([&] { pressKey(e->DBEdt_CONTABIL_DEBITO, Qt::Key_F3, Qt::ShiftModifier); },
                   [&] {
                       accounts = offeredRows();
                       accept("2201");
                   });
        EXPECT_EQ(screen.value("Conta Débito").toInt(), 2201);
        EXPECT_EQ(screen.value("Sequencial Conta Débito").toInt(), 9007);
        EXPECT_EQ(e->DBText3->text(), "ICMS a recolher");
        // Leaving the field after the search keeps 2201, because the exit check resolves the
        // number that is now in the field.
        pressKey(e->DBEdt_CONTABIL_DEBITO, Qt::Key_Tab);
        EXPECT_EQ(screen.value("Conta Débito").toInt(), 2201);

        // A cancelled search changes nothing.
        e->DBEdt_CONTABIL_CREDITO->setFocus();
        // Plain F3 also opens the search. Cancelling it leaves the credit number null and returns
        // the focus to the field.
        whileModal([&] { pressKey(e->DBEdt_CONTABIL_CREDITO, Qt::Key_F3); },
                   [&] { F_PesquisaGlobal5->B_Cancela->click(); });
        EXPECT_TRUE(screen.value("Conta Crédito").isNull());
        EXPECT_EQ(e->activeControl(), e->DBEdt_CONTABIL_CREDITO);

        // The history's speed button opens the same dialog for histories. Choosing number 1 sets
        // key 10 and its description, and the focus lands on the history field.
        whileModal([&] { e->Spb_Historico->click(); },
                   [&] {
                       histories = offeredRows();
                       accept("1");
                   });
        EXPECT_EQ(screen.value("Sequencial Histórico").toInt(), 10);
        EXPECT_EQ(e->DBText5->text(), "Pagamento a fornecedor");
        EXPECT_EQ(e->activeControl(), e->DBEdt_HISTORICO);

        e->DBEdt_CONTABIL_CREDITO->setFocus();
        // 1101 is typed into the credit field but not left before the save. The save still stores
        // key 9001, so the credit column below reads 9001.
        typeText(e->DBEdt_CONTABIL_CREDITO, "1101");
        e->B_Grava->click();
        EXPECT_FALSE(e->isVisible());
    });
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();
    // The account list is ordered by number and shows 2101 twice. The history list is ordered by
    // description, "Apuração" before "Pagamento", not by number.
    EXPECT_EQ(accounts, (QStringList{"1101 Caixa geral", "2101 Fornecedores da filial",
                                     "2101 Fornecedores da matriz", "2201 ICMS a recolher"}));
    EXPECT_EQ(histories, (QStringList{"2 Apuração do ICMS", "1 Pagamento a fornecedor"}));
    EXPECT_EQ(committed("SELECT concat_ws('/', codigo_conta_contabil_debito,"
                        " codigo_conta_contabil_credito, id_historico)"
                        " FROM orvik_fis.historico_icms"),
              "9007/9001/10");
}

} // namespace
