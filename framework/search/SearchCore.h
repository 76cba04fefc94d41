#pragma once

#include "framework/search/SearchRules.h"

#include <QHash>
#include <QString>
#include <QVariant>

class QComboBox;
class QKeyEvent;
class QRadioButton;
class QWidget;

namespace platform::data {
class DataSet;
class DataSource;
class Query;
} // namespace platform::data
namespace platform::ui {
class DBGrid;
}

// What the search dialogs share around the rules of SearchRules: the kinds of the open
// result's columns, the condition line from the search panel, the protected open, the match
// count and the panel's parts. Each dialog holds one and keeps its own components.
class SearchCore {
public:
    // Remembers which columns of the open result hold text (call after each first open).
    void readColumns(const platform::data::DataSet& result);
    // Whether a column of the last result read holds text; a name not read counts as text.
    bool isTextColumn(const QString& fieldName) const;

    // The condition line for the panel's field, operator, typed text and case mode.
    QString conditionLine(const QString& fieldName, const QString& op, const QString& typedText,
                          search_rules::CaseMode mode) const;

    // Opens the query so that a statement the server refuses cannot leave the host's open
    // transaction aborted: inside a transaction it runs under a savepoint.
    static void openProtected(platform::data::Query& query);

    enum class Matches { None, One, Several };
    // How many rows the open result holds, counted up to the second row only; the cursor is
    // left on the first row.
    static Matches countMatches(platform::data::DataSet& rows);

    // Column resultField (from 1) of the accepted row of an open result: null for a null value
    // and when the result has no row. A closed result (a search failed) and a column that
    // does not exist fail with FrameworkError; the result stays open then.
    static QVariant acceptedValue(platform::data::Query& query, int resultField);

    // The mode of the three case-mode buttons (the identical mode when neither of the first
    // two is checked).
    static search_rules::CaseMode caseMode(const QRadioButton* upper, const QRadioButton* lower);

    // The operator list: a drop-down list without typing, named ComboBox2.
    static QComboBox* operatorList(QWidget* parent, const QStringList& captions);
    // The field list: a drop-down list without typing, named ComboBox1.
    static QComboBox* fieldList(QWidget* parent);
    struct CaseModeButtons {
        QRadioButton* upper;
        QRadioButton* lower;
        QRadioButton* identical;
    };
    // "&Maiúsculas" (checked), "Mi&núsculas", "&Idêntico", named RadioMaiuscula,
    // RadioMinuscula and RadioIdentico.
    static CaseModeButtons caseModeButtons(QWidget* parent);

    struct ResultList {
        platform::data::Query* query;
        platform::data::DataSource* source;
        platform::ui::DBGrid* grid;
    };
    // The result list: "Query" on "Data_Base", its source "DataSource1" and the read-only grid
    // "DBGrid1" over it, all owned by parent.
    static ResultList resultList(QWidget* parent);

    // Whether a key is Return or the keypad's Enter.
    static bool isEnter(const QKeyEvent* event);

private:
    QHash<QString, bool> m_textColumns;
};
