#pragma once

#include "framework/search/SearchRules.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QKeyEvent;
class QLineEdit;
class QRadioButton;

namespace platform::data {
class DataSet;
class Query;
} // namespace platform::data
namespace platform::ui {
class SpeedButton;
}

// The search and sort of a search dialog's query around the rules of SearchRules: the search
// controls it reads (field, operator, text, case mode), the kinds of the open result's columns,
// and the rewriting of the statement's condition and order parts behind their marker lines.
// A dialog that searches by field and operator holds one and attaches its controls to it; the
// static parts serve any query.
class SearchState {
public:
    // The controls the search reads: the field list, the operator list, the search text and
    // the first two case modes (the identical mode when neither is checked).
    struct Controls {
        QComboBox* fields = nullptr;
        QComboBox* operators = nullptr;
        QLineEdit* text = nullptr;
        QRadioButton* upper = nullptr;
        QRadioButton* lower = nullptr;
    };
    void attach(const Controls& controls) { m_controls = controls; }

    // Hands the search text's key presses to keyDown, after the form's menu shortcuts had their
    // turn, and selects the text again when it gets the focus after focusSearchText.
    void watchSearchText(std::function<void(QKeyEvent*)> keyDown);
    // Focuses the search text with its whole text selected.
    void focusSearchText();

    // --- one call -----------------------------------------------------------------------

    // The caller's statement in the wrapped layout, without condition and sort lines.
    static QStringList wrappedStatement(const QString& sql);
    // Closes the query, gives it the statement and opens it (openProtected), then reads the kinds
    // of its columns.
    void openStatement(platform::data::Query& query, const QStringList& statement);
    // Fills the field list with the names and preselects the field and the operator by their
    // numbers (selectNumber).
    void offerFields(const QStringList& names, int defaultField, int defaultOperator);
    // Selects the entry of that number (from 1); none when the number is outside the list.
    static void selectNumber(QComboBox* list, int number);

    // Remembers the kinds of the columns of the open result (call after each first open).
    void readColumns(const platform::data::DataSet& result);

    // --- search and sort ----------------------------------------------------------------

    // Under the hourglass: the condition part becomes the condition line of the search
    // controls (their field, operator, typed text and case mode), extraLines are
    // appended to the statement, and the query is reopened. A search that can match nothing
    // (search_rules::matchesNothing) gets a condition that holds for no row instead.
    void search(platform::data::Query& query, const QStringList& extraLines = {});
    // The search, then the match count: no row leaves the grid empty; one row clicks `ok`;
    // several put the cursor back on the first row and stop the action that started the search
    // silently.
    void searchAndAccept(platform::data::Query& query, platform::ui::SpeedButton* ok,
                         const QStringList& extraLines = {});
    // The sort line "ORDER BY " and the quoted field name.
    static QString sortLine(const QString& fieldName);
    // Under the hourglass: the sort part becomes the sort line of the field, ascending, the
    // condition part stays, and the query is reopened.
    static void sortByColumn(platform::data::Query& query, const QString& fieldName);

    // Opens the query so that a statement the server refuses cannot leave the host's open
    // transaction aborted: inside a transaction it runs under a savepoint.
    static void openProtected(platform::data::Query& query);

private:
    static void reopenRewritten(platform::data::Query& query,
                                const std::function<void(QStringList&)>& rewrite);
    // The kind of a column of the last result read; a name not read counts as text.
    platform::data::FieldType columnType(const QString& fieldName) const;
    search_rules::CaseMode caseMode() const;
    QString conditionLine() const;

    QHash<QString, platform::data::FieldType> m_columnTypes;
    Controls m_controls;
    bool m_selectOnEntry = false;
};
