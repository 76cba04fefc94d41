#include "framework/search/OrdenaPorColuna.h"

#include "framework/search/SearchCore.h"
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
    // The head's trailing blanks go, so that blanks do not pile up click after click.
    qsizetype headEnd = head.size();
    while (headEnd > 0 && head.at(headEnd - 1).isSpace())
        --headEnd;
    QString result = head.left(headEnd);
    condition = condition.trimmed();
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
    giveBack();
    try {
        SearchCore::openProtected(*query);
    } catch (const std::exception&) {
        platform::ui::Application::instance()->dialogs().messageBox(
            platform::ui::MessageType::Error, QStringLiteral("Erro no filtro!"),
            platform::ui::Button::Ok);
        query->close();
        query->setSql(former);
        giveBack();
        SearchCore::openProtected(*query);
        platform::ui::silentAbort();
    }
}
