// The client's reading of pkg_erro.padrao_mensagem against the server's pkg_erro.mensagem_erro:
// for every row of the table a message that the row's pattern matches, the texts of real
// failures and texts that match no row, each with no SQLSTATE and with every SQLSTATE the table
// names, must give the same text on both sides. Rows added here show the rules the shipped rows
// do not reach: a pattern without groups, a group that takes no part, group numbers the pattern
// lacks, anchors and '.' over a message of several lines, word boundaries and accented letters.
#include "framework/shell/MessagePatterns.h"
#include "framework/shell/Statement.h"
#include "framework/shell/TDataModule_Library.h"
#include "tests/framework/shell/FrameworkSuite.h"

#include <QSet>

namespace {

// A text that the PostgreSQL pattern matches, one for each of its alternatives at the top
// level (an inner alternation takes its first branch). It knows literals, escapes, '.', classes,
// groups and the quantifiers; a row whose pattern needs more shows up as a row no sample
// matched.
class Sample {
public:
    static QStringList of(const QString& pattern) {
        Sample s(pattern);
        QStringList out;
        do
            out << s.sequence();
        while (s.take('|'));
        return out;
    }

private:
    explicit Sample(const QString& pattern)
        : m_p(pattern) {}

    bool take(char c) {
        if (m_i < m_p.size() && m_p.at(m_i) == QLatin1Char(c)) {
            ++m_i;
            return true;
        }
        return false;
    }
    QChar peek(qsizetype ahead = 0) const {
        return m_i + ahead < m_p.size() ? m_p.at(m_i + ahead) : QChar();
    }

    QString sequence() {
        QString out;
        while (m_i < m_p.size() && peek() != QLatin1Char('|') && peek() != QLatin1Char(')')) {
            const QString one = atom();
            out += one.repeated(repeats());
        }
        return out;
    }

    QString alternation() {
        const QString first = sequence();
        while (take('|'))
            sequence();
        return first;
    }

    QString atom() {
        const QChar c = m_p.at(m_i++);
        if (c == QLatin1Char('(')) {
            bool lookaround = false;
            if (take('?')) {
                lookaround = !take(':');
                if (lookaround)
                    while (m_i < m_p.size() &&
                           (peek() == QLatin1Char('<') || peek() == QLatin1Char('=') ||
                            peek() == QLatin1Char('!')))
                        ++m_i;
            }
            const QString inner = alternation();
            take(')');
            return lookaround ? QString() : inner;
        }
        if (c == QLatin1Char('['))
            return bracket();
        if (c == QLatin1Char('\\'))
            return escape(m_p.at(m_i++));
        if (c == QLatin1Char('.'))
            return QStringLiteral("x");
        if (c == QLatin1Char('^') || c == QLatin1Char('$'))
            return QString();
        return QString(c);
    }

    static QString escape(QChar c) {
        switch (c.unicode()) {
        case 'd':
            return QStringLiteral("7");
        case 's':
        case 'W':
            return QStringLiteral(" ");
        case 'w':
        case 'D':
        case 'S':
            return QStringLiteral("a");
        case 'y':
        case 'Y':
        case 'm':
        case 'M':
        case 'A':
        case 'Z':
            return QString();
        default:
            return QString(c);
        }
    }

    // The first of a few candidates that the class takes.
    QString bracket() {
        const bool negated = take('^');
        QString members;
        bool first = true;
        while (m_i < m_p.size() && (first || peek() != QLatin1Char(']'))) {
            first = false;
            const QChar c = m_p.at(m_i++);
            if (c == QLatin1Char('\\'))
                members += escape(m_p.at(m_i++));
            else if (c == QLatin1Char('[') && peek() == QLatin1Char(':')) {
                const qsizetype end = m_p.indexOf(QStringLiteral(":]"), m_i);
                const QString name = m_p.mid(m_i + 1, end - m_i - 1);
                members += name == QLatin1String("digit")   ? QStringLiteral("7")
                           : name == QLatin1String("space") ? QStringLiteral(" ")
                                                            : QStringLiteral("a");
                m_i = end + 2;
            } else if (peek() == QLatin1Char('-') && peek(1) != QLatin1Char(']')) {
                members += c; // a range: its first character
                m_i += 2;
            } else
                members += c;
        }
        take(']');
        if (!negated)
            return members.left(1);
        for (const QChar candidate : QStringLiteral("aZ7_ x"))
            if (!members.contains(candidate))
                return QString(candidate);
        return QStringLiteral("#");
    }

    int repeats() {
        int n = 1;
        if (take('*') || take('+'))
            n = 2;
        else if (take('?'))
            n = 1;
        else if (peek() == QLatin1Char('{')) {
            const qsizetype end = m_p.indexOf(QLatin1Char('}'), m_i);
            n = qMax(1, m_p.mid(m_i + 1, end - m_i - 1).section(QLatin1Char(','), 0, 0).toInt());
            m_i = end + 1;
        } else
            return 1;
        take('?'); // a non-greedy mark
        return n;
    }

    QString m_p;
    qsizetype m_i = 0;
};

class MessagePatterns : public FrameworkSuite {
protected:
    void TearDown() override {
        FrameworkSuite::TearDown();
        // The rows added by the test went with its transaction.
        DataModule_Library->readMessagePatterns();
    }

    // What the error dialog gets from the server for the message.
    static QString server(const QString& message, const QString& sqlState) {
        Statement query({QStringLiteral("select pkg_erro.mensagem_erro(:1, :2) mensagem")});
        query->setParam(QStringLiteral("1"), message);
        query->setParam(QStringLiteral("2"), sqlState);
        query->open();
        return query->fieldByName(QStringLiteral("mensagem")).asString();
    }
};

TEST_F(MessagePatterns, TheClientGivesTheServersTextForEveryRow) {
    run("INSERT INTO pkg_erro.padrao_mensagem (ordem, padrao, mensagem, sqlstate) VALUES "
        "(9001, 'prazo (?:esgotado|vencido)', 'Prazo: \\1 \\2.', NULL), "
        "(9002, 'falta o campo(?: \"([^\"]*)\")? obrigatório', 'Falta [\\1].', NULL), "
        "(9003, 'valor \"([^\"]*)\" recusado', 'Recusado: \\1 \\9 \\0 \\\\1 \\', NULL), "
        "(9004, 'período encerrado$', 'Período encerrado.', NULL), "
        "(9005, 'bloqueio.*liberado', 'Bloqueio.', NULL), "
        "(9006, '\\mconta\\M (\\d+) inexistente', 'Conta \\1 inexistente.', NULL), "
        "(9007, '(\\w+) não encontrad[ao]', '\\1 não encontrado.', NULL), "
        "(9008, NULL, 'Erro de teste \\1.', 'P0099'), "
        "(9009, '^CTB_ONLINE: (.*)$', 'Posting: \\1', 'P0001')");
    DataModule_Library->readMessagePatterns();
    const QList<message_patterns::MessagePattern> rows = DataModule_Library->messagePatterns();
    ASSERT_EQ(QString::number(rows.size()),
              value("SELECT count(*) FROM pkg_erro.padrao_mensagem"));

    QStringList sqlStates{QString()};
    for (const auto& row : rows)
        if (row.sqlstate && !sqlStates.contains(*row.sqlstate))
            sqlStates << *row.sqlstate;

    // Each row's own samples, alone and inside a message as libpq writes one (which an anchored
    // pattern need not match); alone, some row with the row's SQLSTATE must match it.
    QStringList samples;
    for (const auto& row : rows) {
        const QString state = row.sqlstate.value_or(QString());
        for (const QString& text : Sample::of(row.padrao.value_or(QStringLiteral("falha")))) {
            EXPECT_NE(server(text, state).toStdString(), text.toStdString())
                << "no row matches the sample of " << row.padrao.value_or("<null>").toStdString();
            samples << text
                    << "ERROR:  " + text + "\nDETAIL:  Linha (1)=(2).\nCONTEXT:  PL/pgSQL\n";
        }
    }
    samples << QString() << QStringLiteral("Falha de teste")
            << QStringLiteral("Sequence orvik_fis.sq_nao_existe não existe!")
            << QStringLiteral("ERROR:  division by zero\n")
            << QStringLiteral("ERROR:  período encerrado\n")
            << QStringLiteral("ERROR:  valor \"a\\1b\" recusado\n")
            << QStringLiteral("bloqueio do registro\nainda não liberado")
            << QStringLiteral("subconta 12 inexistente") << QStringLiteral("conta 12 inexistente")
            << QStringLiteral("Lançamento não encontrado")
            << QStringLiteral("CTB_ONLINE: 3 inconsistência(s)\n")
            << QStringLiteral("update or delete on table \"a\" violates foreign key constraint "
                              "\"b\" on table \"c\"");

    for (const QString& message : samples)
        for (const QString& state : sqlStates)
            EXPECT_EQ(message_patterns::mensagemErro(rows, message, state).toStdString(),
                      server(message, state).toStdString())
                << "message: " << message.toStdString() << "; SQLSTATE " << state.toStdString();
}

} // namespace
