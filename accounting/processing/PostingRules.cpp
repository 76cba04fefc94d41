/*
 * Pure helpers for the posting form, with no widget or database involved. They compute the root
 * classification and per-root counts of the structure validation list, check the period and give
 * its error text and report line, and map between branch rows and the keys of the branch list.
 */
#include "accounting/processing/PostingRules.h"

#include <QMap>
#include <algorithm>

namespace posting_rules {

QString structureRoot(const QString& classificacao) {
    // For example, "10.20.3" has 2 dots and 7 characters, so the search starts at index 5, finds
    // the dot there and returns "10.20.". For "1.10", it starts at index 3, finds the dot at 1 and
    // returns "1.".
    const int dots = int(classificacao.count(QLatin1Char('.')));
    if (dots == 0)
        return classificacao;
    // A backwards search from the dots-th character from the end; a dot is always found there
    // or before it, since the characters after the start cannot hold all the dots.
    const int start = int(classificacao.size()) - dots;
    const int found = int(classificacao.lastIndexOf(QLatin1Char('.'), start));
    return classificacao.left(found + 1);
}

QList<RootCount> structureRoots(const QStringList& classificacoes) {
    // QMap keeps roots in ascending QString order and counts a repeated root once per occurrence;
    // reversing then gives the descending order. An empty input gives an empty list.
    QMap<QString, int> counts;
    for (const QString& c : classificacoes)
        ++counts[structureRoot(c)];
    QList<RootCount> roots;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        roots.append(RootCount{it.key(), it.value()});
    std::reverse(roots.begin(), roots.end());
    return roots;
}

PeriodProblem checkPeriod(const QDate& start, const QDate& end) {
    if (!start.isValid() || !end.isValid())
        return PeriodProblem::Missing;
    if (end < start)
        return PeriodProblem::Reversed;
    return PeriodProblem::None;
}

QString periodMessage(PeriodProblem problem) {
    switch (problem) {
    case PeriodProblem::Missing:
        return QStringLiteral("Período inicial e/ou final inválido !");
    case PeriodProblem::Reversed:
        return QStringLiteral("Período inicial não pode ser maior que o final !");
    case PeriodProblem::None:
        break;
    }
    return {};
}

QString periodText(const QDate& start, const QDate& end) {
    const QString format = QStringLiteral("dd/MM/yyyy");
    return start.toString(format) + QStringLiteral(" a ") + end.toString(format);
}

int branchKeyOfRow(int idFilial) {
    return idFilial + 1;
}

std::optional<int> branchRowOfKey(int key) {
    // Keys 0, 1 and any negative key give none; key 5 gives row 4, the inverse of branchKeyOfRow.
    if (key <= kHeadOffice)
        return std::nullopt;
    return key - 1;
}

} // namespace posting_rules
