#include "framework/search/OrdenaPorColuna.h"

#include "framework/search/SearchState.h"
#include "framework/shell/WaitCursor.h"
#include "platform/data/Param.h"
#include "platform/data/Query.h"
#include "platform/data/SqlText.h"
#include "platform/ui/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DialogService.h"

#include <QRegularExpression>

namespace column_sort {

namespace {

// The text after a keyword and the one character that follows it, without the statement's
// final line break.
QString tailAfter(const QString& statement, qsizetype keywordEnd, qsizetype end) {
    QString tail = statement.mid(keywordEnd + 1, end - keywordEnd - 1);
    if (end == statement.size() && tail.endsWith(QLatin1Char('\n')))
        tail.chop(1);
    return tail;
}

// The text without the blanks at its end; a line break among them stays, as one, so that a
// "--" comment on the text's last line cannot swallow what is written after it.
QString withoutTrailingBlanks(const QString& text) {
    qsizetype end = text.size();
    bool lineBreak = false;
    while (end > 0 && text.at(end - 1).isSpace()) {
        lineBreak = lineBreak || text.at(end - 1) == QLatin1Char('\n') ||
                    text.at(end - 1) == QLatin1Char('\r');
        --end;
    }
    return lineBreak ? text.left(end) + QLatin1Char('\n') : text.left(end);
}

} // namespace

QString sortedStatement(const QString& statement, const QString& fieldName) {
    static const QRegularExpression where(QStringLiteral("\\bwhere\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression orderBy(QStringLiteral("\\border by\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch w = where.match(statement);
    const QRegularExpressionMatch o = orderBy.match(statement);
    const qsizetype size = statement.size();

    QString head = statement;
    QString condition;
    QString sort;
    if (w.hasMatch()) {
        head = statement.left(w.capturedStart());
        const qsizetype end = o.hasMatch() ? o.capturedStart() : size;
        if (end > w.capturedEnd())
            condition = tailAfter(statement, w.capturedEnd(), end);
    }
    if (o.hasMatch()) {
        if (!w.hasMatch())
            head = statement.left(o.capturedStart());
        sort = tailAfter(statement, o.capturedEnd(), size);
    }

    const QString quoted = platform::data::quoteIdentifier(fieldName);
    // The blanks around the parts go, so that they do not pile up click after click.
    QString result = withoutTrailingBlanks(head);
    qsizetype conditionStart = 0;
    while (conditionStart < condition.size() && condition.at(conditionStart).isSpace())
        ++conditionStart;
    condition = withoutTrailingBlanks(condition.mid(conditionStart));
    if (!condition.isEmpty())
        result += QStringLiteral(" where ") + condition;
    const QString ascending = QStringLiteral(" ASC /* ORDER ASC */");
    const bool sortedAscending =
        statement.contains(QStringLiteral(" order by ") + quoted + ascending) ||
        sort.trimmed() == quoted;
    result += QStringLiteral(" order by ") + quoted +
              (sortedAscending ? QStringLiteral(" DESC /* ORDER DESC */") : ascending);
    return result;
}

} // namespace column_sort

void OrdenaPorColuna(platform::ui::DBGrid* grid, int column) {
    WaitCursor wait;
    auto* query = qobject_cast<platform::data::Query*>(grid->dataSet());
    if (query == nullptr)
        return;
    const QString fieldName = grid->columnFieldName(column);
    const QStringList former = query->sql();
    QString statement;
    for (const QString& line : former)
        statement += line + QLatin1Char('\n');
    QList<QPair<QString, QVariant>> values;
    for (int i = 0; i < query->params().count(); ++i)
        values.append({query->params().at(i).name(), query->params().at(i).value()});
    const auto giveBack = [&] {
        for (const auto& [name, value] : std::as_const(values))
            query->setParam(name, value);
    };

    query->close();
    query->setSql(QStringList{column_sort::sortedStatement(statement, fieldName)});
    try {
        // A parameter the new statement lost fails like a statement the server refuses.
        giveBack();
        SearchState::openProtected(*query);
    } catch (const std::exception&) {
        platform::ui::Application::instance()->dialogs().messageBox(
            platform::ui::MessageType::Error, QStringLiteral("Erro no filtro!"),
            platform::ui::Button::Ok);
        query->close();
        query->setSql(former);
        giveBack();
        SearchState::openProtected(*query);
        platform::ui::silentAbort();
    }
}
