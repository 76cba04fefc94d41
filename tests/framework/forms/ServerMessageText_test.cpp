/*
 * Checks that server_message_text::userText keeps a raw server error's primary message without its
 * severity prefix. CONTEXT, QUERY, statement and caret, SQLSTATE and LOCATION lines are dropped.
 * DETAIL and HINT text stays on lines of its own without their labels. A primary message of
 * several lines keeps all of them. A text that does not start with a server prefix comes back as
 * it was, less a trailing newline, even when a label begins one of its lines.
 */
#include "framework/forms/ServerMessageText.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

struct Case {
    const char* name;
    const char* raw;
    const char* shown;
};

// gtest prints a failing parameter through PrintTo; printing only the name keeps the raw
// multi-line texts out of the report.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Raw texts as libpq writes them for the failures in question.
const Case kCases[] = {
    {"a routine's RAISE loses its CONTEXT",
     "ERROR:  Conta contábil 1.1.01 não encontrada.\n"
     "CONTEXT:  PL/pgSQL function pkg_x.valida(numeric) line 4 at RAISE",
     "Conta contábil 1.1.01 não encontrada."},
    {"DETAIL and HINT stay, without their labels; a CONTEXT of several lines goes",
     "ERROR:  Lançamento sem itens.\nDETAIL:  O lançamento 12 não tem débitos.\n"
     "HINT:  Inclua os itens antes de fechar.\n"
     "CONTEXT:  PL/pgSQL function a() line 3 at RAISE\nSQL statement \"SELECT a()\"\n"
     "PL/pgSQL function b() line 2 at PERFORM",
     "Lançamento sem itens.\nO lançamento 12 não tem débitos.\nInclua os itens antes de fechar."},
    {"a syntax error loses the statement line and the caret",
     "ERROR:  syntax error at or near \"selec\"\nLINE 1: selec 1\n        ^",
     "syntax error at or near \"selec\""},
    {"QUERY and STATEMENT lines go", "ERROR:  division by zero\nQUERY:  SELECT 1/0\n",
     "division by zero"},
    {"a verbose message loses its SQLSTATE and LOCATION",
     "ERROR:  22012: division by zero\nLOCATION:  int4div, int.c:846", "division by zero"},
    {"a primary message of several lines keeps them", "FATAL:  linha um\nlinha dois\n",
     "linha um\nlinha dois"},
    {"a text of our own is left as it is", "Falha ao gravar: CONTEXT:  nada\n",
     "Falha ao gravar: CONTEXT:  nada"},
    {"a label that only starts a line of our own text counts only after a server prefix",
     "Erro no Critério de Seleção!\nDETAIL:  x", "Erro no Critério de Seleção!\nDETAIL:  x"},
};

// One instance runs per case, with GetParam giving the raw text and the text the user must see.
class ServerMessageTextTest : public ::testing::TestWithParam<Case> {};

TEST_P(ServerMessageTextTest, UserReadsThePrimaryMessage) {
    EXPECT_EQ(server_message_text::userText(QString::fromUtf8(GetParam().raw)).toStdString(),
              GetParam().shown);
}

// Turns each description into a test name by replacing every byte that is not a letter or digit
// with an underscore, for example "a routine's RAISE" becomes "a_routine_s_RAISE"; the unsigned
// char cast keeps the bytes of accented letters from reaching isalnum as negative values.
INSTANTIATE_TEST_SUITE_P(Messages, ServerMessageTextTest, ::testing::ValuesIn(kCases),
                         [](const auto& p) {
                             std::string id;
                             for (const char ch : std::string(p.param.name))
                                 id += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return id;
                         });

} // namespace
