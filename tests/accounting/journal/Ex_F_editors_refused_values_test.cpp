// Giving up a record after a field refused what was typed, as the host's user does it: the
// journal's header and item editors through Ravenmoor.so and the ICMS history editor through
// Ravenmoor_2.so, each opened on a new record through its screen's export. The refusal is told
// once when the field is left; then "&Sair", the window's close, or "&Grava" and then "&Sair"
// closes the editor with one box per action (the close's question answered "No"), and nothing is
// stored (read over a second connection).
#include "tests/accounting/journal/ItemEditorFixture.h"
#include "tests/accounting/journal/JournalScreen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <memory>
#include <ostream>
#include <tuple>

namespace {

using testsupport::LoadedModule;

enum class Editor { Header, Item, IcmsHistory };
enum class Leaving { SairAnsweredNo, WindowClose, GravaThenSair };

struct RefusedField {
    const char* name;
    Editor editor;
    const char* field;
    const char* typed;
    const char* refusal;
};

const RefusedField kRefusedFields[] = {
    {"HeaderHistory", Editor::Header, "DBEdit20", "1,4",
     "'1,4' não é um número inteiro válido para o campo 'Histórico'."},
    {"HeaderValue", Editor::Header, "DBEdit1", "NaN",
     "'NaN' não é um número válido para o campo 'Valor'."},
    {"ItemAccount", Editor::Item, "DBEdit3", "1,4",
     "'1,4' não é um número inteiro válido para o campo 'Conta'."},
    {"ItemValue", Editor::Item, "DBEdit5", "99999999999999999999",
     "'99999999999999999999' é grande demais para o campo 'Valor'."},
    {"IcmsCode", Editor::IcmsHistory, "DBEdit1", "12345678901234",
     "'12345678901234' é grande demais para o campo 'Código'."},
};

void PrintTo(const RefusedField& f, std::ostream* os) {
    *os << f.name;
}

const char* leavingName(Leaving l) {
    switch (l) {
    case Leaving::SairAnsweredNo:
        return "SairAnsweredNo";
    case Leaving::WindowClose:
        return "WindowClose";
    case Leaving::GravaThenSair:
        return "GravaThenSair";
    }
    return "";
}

void PrintTo(Leaving l, std::ostream* os) {
    *os << leavingName(l);
}

class RefusedValueEditors
    : public JournalScreen,
      public ::testing::WithParamInterface<std::tuple<RefusedField, Leaving>> {
protected:
    static void SetUpTestSuite() {
        JournalScreen::SetUpTestSuite();
        loadItemEditorData(s_conn);
    }
    void SetUp() override {
        JournalScreen::SetUp();
        run("DELETE FROM orvik_fis.historico_icms");
        m_errors.clear();
        // The error dialog tells a field's refusal: note its text and close it, as the user does.
        m_errorWatch = new QTimer();
        QObject::connect(m_errorWatch, &QTimer::timeout, [this] {
            QWidget* dialog = findForm("F_Erro");
            if (dialog != nullptr && dialog->isVisible()) {
                m_errors << dialog->findChild<QPlainTextEdit*>("Memo1")->toPlainText();
                button(dialog, "SpeedButton1")->click();
            }
        });
        m_errorWatch->start(20);
    }
    void TearDown() override {
        delete m_errorWatch;
        m_module.reset();
        JournalScreen::TearDown();
    }

    // Opens `editor` on a new record through its screen's export and runs `steps` in it. An
    // editor the steps leave open is hidden, which ends its showing. The module stays loaded
    // until the test ends: the texts of the boxes it showed may live in it.
    void inNewRecord(Editor editor, const std::function<void(QWidget*)>& steps) {
        auto inEditor = [&](QWidget* form) {
            steps(form);
            if (form->isVisible())
                form->hide();
        };
        if (editor == Editor::IcmsHistory) {
            m_module = std::make_unique<LoadedModule>(testsupport::modulePath("Ravenmoor_2"));
            m_module->dbSync(s_conn);
            m_module->openModal("Ex_F_HistoricoICMS", [&] {
                whenVisible("F_HistoricoICMS", [&](QWidget* browser) {
                    whileModal([&] { button(browser, "B_Novo")->click(); },
                               [&] { whenVisible("F_HistoricoICMSDetalhe", inEditor); });
                    button(browser, "B_Sair")->click();
                });
            });
            return;
        }
        m_module = std::make_unique<LoadedModule>(testsupport::modulePath("Ravenmoor"));
        m_module->dbSync(s_conn);
        m_module->openModal("Ex_F_Lancamento", [&] {
            whenVisible("F_Lancamento", [&](QWidget* browser) {
                if (editor == Editor::Header) {
                    whileModal([&] { button(browser, "B_Novo")->click(); },
                               [&] { whenVisible("F_LancamentoDetalhe", inEditor); });
                } else {
                    // A new item of the balanced entry E1, by "Inserir item" in its editor.
                    control<QDateEdit>(browser, "TervokDateTimeEdit1")->setDate(monthStart());
                    control<QDateEdit>(browser, "cxDateEdit1")->setDate(monthEnd());
                    button(browser, "B_Localiza")->click();
                    focusEntry(browser, "E1");
                    whileModal([&] { button(browser, "B_Altera")->click(); },
                               [&] {
                                   whenVisible("F_LancamentoDetalhe", [&](QWidget* header) {
                                       whileModal(
                                           [&] { button(header, "SpeedButton1")->click(); },
                                           [&] { whenVisible("F_ItemLancamento", inEditor); });
                                       button(header, "B_Sair")->click();
                                   });
                               });
                }
                button(browser, "B_Sair")->click();
            });
        });
    }

    QStringList boxTexts() const {
        QStringList texts;
        for (const testsupport::ShownBox& b : shownBoxes())
            texts << b.text;
        return texts;
    }

    QStringList m_errors;

private:
    QTimer* m_errorWatch = nullptr;
    std::unique_ptr<LoadedModule> m_module;
};

TEST_P(RefusedValueEditors, LeavingClosesTheEditorWithOneBoxPerActionAndStoresNothing) {
    const auto& [f, leaving] = GetParam();
    const QString stored =
        QStringLiteral("SELECT (SELECT count(*) FROM orvik_fis.lancamento_contabil) || '/' || "
                       "(SELECT count(*) FROM orvik_fis.item_lancamento_contabil) || '/' || "
                       "(SELECT count(*) FROM orvik_fis.historico_icms)");
    const QString before = committed(stored);
    answer({"No"});
    bool closed = false;
    inNewRecord(f.editor, [&](QWidget* editor) {
        // The item's national value shows in its own box only for an account in foreign
        // currency.
        if (QString::fromUtf8(f.field) == QLatin1String("DBEdit5"))
            retype(editor, "DBEdit3", "1006");
        retype(editor, f.field, f.typed);
        QApplication::processEvents();
        switch (leaving) {
        case Leaving::SairAnsweredNo:
            button(editor, "B_Sair")->click();
            break;
        case Leaving::WindowClose:
            editor->close();
            break;
        case Leaving::GravaThenSair:
            button(editor, "B_Grava")->click();
            QApplication::processEvents();
            button(editor, "B_Sair")->click();
            break;
        }
        closed = !editor->isVisible();
    });
    EXPECT_TRUE(closed);
    QStringList refusals{QString::fromUtf8(f.refusal)};
    if (leaving == Leaving::GravaThenSair)
        refusals << QString::fromUtf8(f.refusal);
    EXPECT_EQ(m_errors, refusals);
    EXPECT_EQ(boxTexts(), QStringList{"Dados alterados. Deseja gravar o registro?"});
    EXPECT_EQ(committed(stored), before);
}

INSTANTIATE_TEST_SUITE_P(Fields, RefusedValueEditors,
                         ::testing::Combine(::testing::ValuesIn(kRefusedFields),
                                            ::testing::Values(Leaving::SairAnsweredNo,
                                                              Leaving::WindowClose,
                                                              Leaving::GravaThenSair)),
                         [](const auto& p) {
                             return std::string(std::get<0>(p.param).name) + "_" +
                                    leavingName(std::get<1>(p.param));
                         });

} // namespace
