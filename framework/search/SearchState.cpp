/*
 * Carries out a dialog's search and sort by rewriting the query's statement lines and reopening
 * the query. openStatement installs a statement, as wrappedStatement lays it out with its
 * condition and order markers, and records the column types through readColumns. search and
 * sortByColumn then replace only the part behind one marker, through reopenRewritten, so a search
 * keeps the sort and a sort keeps the search. Every open goes through openProtected's savepoint.
 * search takes the column types into account when it casts a column or detects a comparison that
 * matches nothing, so readColumns must have seen the current result.
 */
#include "framework/search/SearchState.h"

#include "framework/shell/StatementLayout.h"
#include "framework/shell/WaitCursor.h"
#include "platform/data/DataSet.h"
#include "platform/data/Query.h"
#include "platform/data/RunUnderSavepoint.h"
#include "platform/data/SqlText.h"
#include "platform/ui/Abort.h"
#include "platform/ui/DispatchingEventFilter.h"
#include "platform/ui/SpeedButton.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

namespace {

enum class Matches { None, One, Several };

// How many rows the open result holds, counted up to the second row only; the cursor is left
// on the first row.
Matches countMatches(platform::data::DataSet& rows) {
    if (rows.isEmpty())
        return Matches::None;
    // Example: with one row, next reaches eof, so the result is One; with two rows, next lands on
    // the second row and eof is false, so the result is Several. Either way, first() puts the
    // cursor back on the first row.
    rows.first();
    rows.next();
    const bool several = !rows.eof();
    rows.first();
    return several ? Matches::Several : Matches::One;
}

} // namespace

void SearchState::watchSearchText(std::function<void(QKeyEvent*)> keyDown) {
    QLineEdit* text = m_controls.text;
    new platform::ui::DispatchingEventFilter(
        text, {QEvent::KeyPress, QEvent::FocusIn},
        [this, text, keyDown = std::move(keyDown)](QEvent* event) {
            // Key presses always go to keyDown. A FocusIn selects the text only while the flag set
            // by focusSearchText is on, and only once, so later focus changes keep the user's own
            // selection.
            if (event->type() == QEvent::KeyPress) {
                keyDown(static_cast<QKeyEvent*>(event));
            } else if (m_selectOnEntry) {
                m_selectOnEntry = false;
                text->selectAll();
            }
        });
}

void SearchState::focusSearchText() {
    m_controls.text->setFocus(Qt::OtherFocusReason);
    m_controls.text->selectAll();
    // The window system may hand the focus over only once the window is active, and the line
    // edit drops its selection on the way; it is selected again when it gets it.
    m_selectOnEntry = true;
}

// --- one call ---------------------------------------------------------------------------

QStringList SearchState::wrappedStatement(const QString& sql) {
    // Example: "SELECT a FROM t" becomes the lines "SELECT * FROM (", the caller's SQL, ") T" and
    // the two marker lines. Condition and sort lines placed behind the markers therefore apply to
    // the columns of the subquery T.
    return {QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(") T"),
            QString::fromLatin1(statement_layout::kWhereMarker),
            QString::fromLatin1(statement_layout::kOrderByMarker)};
}

void SearchState::openStatement(platform::data::Query& query, const QStringList& statement) {
    // The query is closed before the new statement is set. The column types are read only after
    // the open, so they describe this result.
    query.close();
    query.setSql(statement);
    openProtected(query);
    readColumns(query);
}

void SearchState::offerFields(const QStringList& names, int defaultField, int defaultOperator) {
    m_controls.fields->clear();
    m_controls.fields->addItems(names);
    selectNumber(m_controls.fields, defaultField);
    selectNumber(m_controls.operators, defaultOperator);
}

void SearchState::selectNumber(QComboBox* list, int number) {
    // Numbers count from 1, so 1 selects the first entry. Zero, a negative number, or a number
    // past count() clears the selection (index -1).
    const int index = number - 1;
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

void SearchState::readColumns(const platform::data::DataSet& result) {
    // Cleared first, so names from an earlier statement do not linger; a repeated field name keeps
    // the type of its last column.
    m_columnTypes.clear();
    for (int i = 0; i < result.fieldCount(); ++i)
        m_columnTypes.insert(result.field(i).fieldName(), result.field(i).type());
}

platform::data::FieldType SearchState::columnType(const QString& fieldName) const {
    return m_columnTypes.value(fieldName, platform::data::FieldType::String);
}

// --- search and sort --------------------------------------------------------------------

search_rules::CaseMode SearchState::caseMode() const {
    // Upper is tested before Lower; when neither is checked, the mode is Identical.
    if (m_controls.upper->isChecked())
        return search_rules::CaseMode::Upper;
    if (m_controls.lower->isChecked())
        return search_rules::CaseMode::Lower;
    return search_rules::CaseMode::Identical;
}

QString SearchState::conditionLine() const {
    const QString fieldName = m_controls.fields->currentText();
    return search_rules::conditionLine(fieldName, m_controls.operators->currentText(),
                                       m_controls.text->text(), caseMode(),
                                       search_rules::isTextType(columnType(fieldName)));
}

void SearchState::search(platform::data::Query& query, const QStringList& extraLines) {
    const QString fieldName = m_controls.fields->currentText();
    // The comparison the server would refuse is not sent; a condition that holds for no row
    // is, so the grid shows its titles over no rows, as after any search that finds nothing.
    const bool nothing =
        search_rules::matchesNothing(m_controls.operators->currentText(), m_controls.text->text(),
                                     caseMode(), columnType(fieldName));
    // extraLines are appended to the statement lines as they stand after the condition has been
    // replaced.
    reopenRewritten(query, [&](QStringList& lines) {
        statement_layout::replaceCondition(
            lines, {nothing ? search_rules::noRowConditionLine() : conditionLine()});
        lines << extraLines;
    });
}

void SearchState::searchAndAccept(platform::data::Query& query, platform::ui::SpeedButton* ok,
                                  const QStringList& extraLines) {
    search(query, extraLines);
    // countMatches leaves the cursor on the first row. None returns with the empty grid, Several
    // stops the action silently through silentAbort, and One clicks ok so the dialog accepts that
    // row.
    switch (countMatches(query)) {
    case Matches::None:
        return;
    case Matches::Several:
        platform::ui::silentAbort();
    case Matches::One:
        ok->performClick();
        return;
    }
}

QString SearchState::sortLine(const QString& fieldName) {
    return QStringLiteral("ORDER BY ") + platform::data::quoteIdentifier(fieldName);
}

void SearchState::sortByColumn(platform::data::Query& query, const QString& fieldName) {
    reopenRewritten(query, [&](QStringList& lines) {
        statement_layout::replaceOrder(lines, {sortLine(fieldName)});
    });
}

void SearchState::reopenRewritten(platform::data::Query& query,
                                  const std::function<void(QStringList&)>& rewrite) {
    // The wait cursor stays until this scope ends, the open included. The rewrite starts from the
    // query's current lines, so the parts it leaves alone keep their earlier content.
    WaitCursor wait;
    QStringList lines = query.sql();
    rewrite(lines);
    query.setSql(lines);
    openProtected(query);
}

void SearchState::openProtected(platform::data::Query& query) {
    platform::data::runUnderSavepoint(query.database(), [&] { query.open(); });
}
