#include "framework/shell/StatementLayout.h"

#include "platform/data/SqlText.h"

namespace statement_layout {

bool isMarkerLine(const QString& line, const QString& marker) {
    return trimBlanks(line) == marker;
}

int findLastMarker(const QStringList& lines, const QString& marker, FirstLine firstLine) {
    const int stop = firstLine == FirstLine::Ignored ? 1 : 0;
    for (int i = lines.size() - 1; i >= stop; --i) {
        if (isMarkerLine(lines.at(i), marker))
            return i;
    }
    return -1;
}

int findWhereMarker(const QStringList& lines, FirstLine firstLine) {
    return findLastMarker(lines, QString::fromLatin1(kWhereMarker), firstLine);
}

int findOrderByMarker(const QStringList& lines, FirstLine firstLine) {
    return findLastMarker(lines, QString::fromLatin1(kOrderByMarker), firstLine);
}

void replaceCondition(QStringList& lines, const QStringList& conditionLines, FirstLine firstLine,
                      bool keepEmptyMarker) {
    const int orderAt = findOrderByMarker(lines, firstLine);
    const int whereAt = findWhereMarker(lines, firstLine);
    QStringList head = orderAt >= 0 ? lines.mid(0, orderAt) : lines;
    const QStringList order = orderAt >= 0 ? lines.mid(orderAt) : QStringList();
    // A WHERE marker behind the ORDER BY marker belongs to the order part and stays there.
    if (whereAt >= 0 && whereAt < head.size())
        head = head.mid(0, whereAt);
    if (!conditionLines.isEmpty() || keepEmptyMarker) {
        head << QString::fromLatin1(kWhereMarker);
        head << conditionLines;
    }
    lines = head + order;
}

void replaceOrder(QStringList& lines, const QStringList& orderLines, FirstLine firstLine) {
    const int orderAt = findOrderByMarker(lines, firstLine);
    if (orderAt >= 0)
        lines.erase(lines.begin() + orderAt, lines.end());
    lines << QString::fromLatin1(kOrderByMarker);
    lines << orderLines;
}

void appendMissingMarkers(QStringList& lines) {
    if (findWhereMarker(lines) < 0)
        lines << QString::fromLatin1(kWhereMarker);
    if (findOrderByMarker(lines) < 0)
        lines << QString::fromLatin1(kOrderByMarker);
}

void applyTitleSort(QStringList& lines, const QString& fieldName, const QString& direction,
                    WhereMarkerRule rule) {
    const bool hadWhere = findWhereMarker(lines) >= 0;
    const int orderAt = findOrderByMarker(lines, FirstLine::Ignored);
    if (orderAt >= 0)
        lines.erase(lines.begin() + orderAt, lines.end());
    const bool addWhere = rule == WhereMarkerRule::WhenStatementHasNone ? !hadWhere : orderAt < 0;
    if (addWhere)
        lines << QString::fromLatin1(kWhereMarker);
    QString sortLine = QStringLiteral("ORDER BY ") + platform::data::quoteIdentifier(fieldName);
    if (!direction.isEmpty())
        sortLine += QLatin1Char(' ') + direction;
    lines << QString::fromLatin1(kOrderByMarker) << sortLine;
}

QString trimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

} // namespace statement_layout
