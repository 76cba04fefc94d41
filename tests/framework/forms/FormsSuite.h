#pragma once

#include "tests/support/LibrarySuite.h"

// The library fixture as the single-window base, the error dialog and the inconsistency list
// see it: the session company 901 and the error dialog F_Erro. Each test leaves the work table
// of inconsistencies empty.
class FormsSuite : public testsupport::LibrarySuite {
protected:
    static void SetUpTestSuite() { setUpLibrary({.company = 901, .errorDialog = true}); }
    void TearDown() override {
        run(QStringLiteral("SELECT pkg_inconsistencia_contabil.zera_inconsistencia()"));
        run(QStringLiteral("DELETE FROM orvik_fis.inconsistencia_contabilizacao"));
        LibrarySuite::TearDown();
    }
};
