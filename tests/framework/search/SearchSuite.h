#pragma once

#include "platform/ui/Form.h"
#include "tests/support/LibrarySuite.h"

// The library fixture with a small chart of accounts of company 901 (seven accounts whose
// descriptions hold accents, a quote and a backslash).
class SearchSuite : public testsupport::LibrarySuite {
protected:
    static void SetUpTestSuite() {
        setUpLibrary({.company = 901, .companyName = QStringLiteral("Teste")});
        run(QStringLiteral(
            "INSERT INTO orvik_fis.conta_contabil"
            " (codigo_conta_contabil, codigo_empresa, conta, descricao, classificacao) VALUES"
            " (9001, 901, 1001, 'Caixa Econômica', '9.1'),"
            " (9002, 901, 1002, 'Bancos Conta Movimento', '9.2'),"
            " (9003, 901, 1003, 'Aplicações Financeiras', '9.3'),"
            " (9004, 901, 1004, 'Fornecedores', '9.4'),"
            " (9005, 901, 1005, 'O''Neil Serviços', '9.5'),"
            " (9006, 901, 1006, 'Caução de Terceiros', '9.6'),"
            " (9007, 901, 1007, 'Reserva C:\\Fundos', '9.7')"));
    }
};

// A suite around one instance of a search dialog, made as the library makes it, reused by
// every test as the library reuses it, and released at the end; each test leaves it closed.
template <class Dialog, class Base = SearchSuite> class DialogSuite : public Base {
protected:
    static void SetUpTestSuite() {
        Base::SetUpTestSuite();
        s_dialog = platform::ui::Form::make<Dialog>(Base::s_application->owner());
    }
    static void TearDownTestSuite() {
        s_dialog->release();
        s_dialog = nullptr;
        Base::TearDownTestSuite();
    }
    void TearDown() override {
        EXPECT_FALSE(d().isVisible()) << "the dialog stayed open";
        Base::TearDown();
    }

    static Dialog& d() { return *s_dialog; }

    static inline Dialog* s_dialog = nullptr;
};
