#pragma once

#include "framework/search/SearchRules.h"
#include "platform/ui/DialogTypes.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/SpeedButton.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QRadioButton;
class QVBoxLayout;
class QWidget;

namespace platform::data {
class DataSet;
class DataSource;
class Query;
} // namespace platform::data
namespace platform::ui {
class DBGrid;
class Form;
class ToolbarPanel;
} // namespace platform::ui

// What the search dialogs share around the rules of SearchRules. Each dialog holds one; it
// builds the parts every dialog has alike, under the component names the dialogs give them
// (the adopt functions fill the dialog's members of those names), remembers the search controls
// it built and the kinds of the open result's columns, and runs the search, the match count and
// the title sort on the dialog's query. What differs between the dialogs (panel height,
// captions, where a menu pops up) is an argument. Every control runs the dialog's handler of
// its own name: the trivial ones come from SharedHandlers, the rest are the dialog's.
class SearchCore {
public:
    // The handlers every search dialog has under the same names and to the same effect. A
    // dialog derives from SharedHandlers<itself> beside Form; a dialog that behaves otherwise
    // overrides one.
    template <class Dialog> class SharedHandlers;

    // --- the parts ----------------------------------------------------------------------

    struct Toolbar {
        // The form's column: the toolbar on top, the dialog adds the rest below.
        QVBoxLayout* column;
        platform::ui::ToolbarPanel* panel;
        platform::ui::SpeedButton* ok;
        platform::ui::SpeedButton* cancel;
        // nullptr unless asked for.
        platform::ui::SpeedButton* locate;
    };
    enum class Locate { No, Yes };
    // "Panel_ToolBar" with "&OK" B_OK and "&Cancela" B_Cancela and, asked for, "&Localizar"
    // B_Localiza (hint "Localiza um registro", disabled until text is typed), on top of a new
    // column layout of the form. With a button row name it is the template forms' toolbar with
    // its row named so; without one a plain toolbar panel.
    static Toolbar toolbar(QWidget* form, const char* buttonRowName, Locate locate = Locate::No);
    // The toolbar under the dialog's Panel_ToolBar, B_OK and B_Cancela, the buttons wired to
    // its B_OKClick and B_CancelaClick.
    template <class Dialog>
    static Toolbar adoptToolbar(Dialog* dialog, const char* buttonRowName,
                                Locate locate = Locate::No);

    // The search panel "Panel1", of a fixed height.
    static QFrame* searchPanel(QWidget* parent, int height);
    // The grid of the search panel's controls.
    static QGridLayout* panelGrid(QFrame* panel);
    // The search text "Word_Search".
    static QLineEdit* searchText(QWidget* parent);
    // The panel's "&Pesquisar" button B_Pesquisa, its picture beside the caption.
    static platform::ui::SpeedButton* panelSearchButton(QWidget* panel);

    struct SearchFields {
        QComboBox* fields;
        QComboBox* operators;
        QLineEdit* text;
    };
    // The field list ComboBox1 and the operator list ComboBox2 (drop-down lists without
    // typing) and the search text, under the dialog's members of those names; the search reads
    // them.
    template <class Dialog>
    SearchFields adoptSearchFields(Dialog* dialog, QWidget* parent,
                                   const QStringList& operatorCaptions);
    // The field list, operator list and search text side by side on the grid's first row, the
    // text taking the room left.
    static void placeFields(QGridLayout* grid, const SearchFields& fields);
    struct CaseModeButtons {
        QRadioButton* upper;
        QRadioButton* lower;
        QRadioButton* identical;
    };
    // "&Maiúsculas" (checked), "Mi&núsculas", "&Idêntico", under the dialog's RadioMaiuscula,
    // RadioMinuscula and RadioIdentico; the search reads them.
    template <class Dialog> CaseModeButtons adoptCaseModes(Dialog* dialog, QWidget* parent);
    // The three case modes side by side, then a stretch.
    static QHBoxLayout* caseModeRow(const CaseModeButtons& modes);

    // The result list: "Query" on "Data_Base", its source "DataSource1" and the read-only grid
    // "DBGrid1" over it, under the dialog's members of those names, the grid filling the rest
    // of the column, a double click on it wired to the dialog's DBGrid1DblClick.
    template <class Dialog> static void adoptResultList(Dialog* dialog, QVBoxLayout* column);

    struct MenuWording {
        // Pesquisar1's caption.
        const char* searchCaption;
        // The name and caption of the search panel menu's one item.
        const char* panelItemName;
        const char* panelItemCaption;
    };
    struct Menus {
        QMenu* list;
        platform::ui::MenuItem* search;
        QAction* separator;
        platform::ui::MenuItem* ok;
        platform::ui::MenuItem* cancel;
        QMenu* panel;
        platform::ui::MenuItem* panelSearch;
    };
    // PopupMenu1, the popup menu of each of listMenuOwners: Pesquisar1 (F3), the separator N1,
    // OK1 "OK" (Enter) and Cancela1 "Cancela" (Esc); PopupMenu2, the popup menu of
    // panelMenuOwner, with its one search item (Enter). These are the dialog's PopupMenu1,
    // Pesquisar1, N1, OK1, Cancela1 and PopupMenu2, the items wired to its Pesquisar1Click,
    // OK1Click and Cancela1Click; the panel menu's item is left to the dialog, whose names for
    // it differ.
    template <class Dialog>
    static Menus adoptMenus(Dialog* dialog, const MenuWording& wording,
                            const QList<QWidget*>& listMenuOwners, QWidget* panelMenuOwner);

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
    // Shows, enables or hides the search: its panel, its button and its menu item.
    static void offerSearch(bool on, QWidget* panel, QWidget* button, QAction* item);
    // Shows the form modally; when the user accepts, column resultField (from 1) of the current
    // row (acceptedValue), and `accepted` runs after it is read; otherwise null. The query is
    // closed then, except when reading the value fails.
    static QVariant showAndAccept(platform::ui::Form& form, platform::data::Query& query,
                                  int resultField, const std::function<void()>& accepted = {});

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

    // Whether a key is Return or the keypad's Enter.
    static bool isEnter(const QKeyEvent* event);

private:
    struct ResultList {
        platform::data::Query* query;
        platform::data::DataSource* source;
        platform::ui::DBGrid* grid;
    };
    static ResultList resultList(QWidget* parent);
    SearchFields searchFields(QWidget* parent, const QStringList& operatorCaptions);
    CaseModeButtons caseModeButtons(QWidget* parent);
    static void placeList(platform::ui::DBGrid* grid, QVBoxLayout* column,
                          std::function<void()> doubleClick);
    static Menus popupMenus(platform::ui::Form* form, const MenuWording& wording,
                            const QList<QWidget*>& listMenuOwners, QWidget* panelMenuOwner);
    static void reopenRewritten(platform::data::Query& query,
                                const std::function<void(QStringList&)>& rewrite);
    // The kind of a column of the last result read; a name not read counts as text.
    platform::data::FieldType columnType(const QString& fieldName) const;
    QString conditionLine() const;
    // Column resultField (from 1) of the accepted row of an open result: null for a null value
    // and when the result has no row. A closed result (a search failed) and a column that
    // does not exist fail with FrameworkError; the result stays open then.
    static QVariant acceptedValue(platform::data::Query& query, int resultField);

    QHash<QString, platform::data::FieldType> m_columnTypes;
    SearchFields m_fields{};
    CaseModeButtons m_modes{};
    bool m_selectOnEntry = false;
};

template <class Dialog> class SearchCore::SharedHandlers {
public:
    // End the modal run with OK or cancel.
    virtual void B_OKClick() { dialog().setModalResult(platform::ui::modal_result::Ok); }
    virtual void B_CancelaClick() { dialog().setModalResult(platform::ui::modal_result::Cancel); }
    // Click B_OK and B_Cancela.
    virtual void OK1Click() { dialog().B_OK->performClick(); }
    virtual void Cancela1Click() { dialog().B_Cancela->performClick(); }

protected:
    SharedHandlers() = default;
    ~SharedHandlers() = default;

private:
    Dialog& dialog() { return static_cast<Dialog&>(*this); }
};

template <class Dialog>
SearchCore::Toolbar SearchCore::adoptToolbar(Dialog* dialog, const char* buttonRowName,
                                             Locate locate) {
    const Toolbar bar = toolbar(dialog, buttonRowName, locate);
    dialog->Panel_ToolBar = bar.panel;
    dialog->B_OK = bar.ok;
    dialog->B_Cancela = bar.cancel;
    bar.ok->setOnClick([dialog] { dialog->B_OKClick(); });
    bar.cancel->setOnClick([dialog] { dialog->B_CancelaClick(); });
    return bar;
}

template <class Dialog>
SearchCore::SearchFields SearchCore::adoptSearchFields(Dialog* dialog, QWidget* parent,
                                                       const QStringList& operatorCaptions) {
    const SearchFields fields = searchFields(parent, operatorCaptions);
    dialog->ComboBox1 = fields.fields;
    dialog->ComboBox2 = fields.operators;
    dialog->Word_Search = fields.text;
    return fields;
}

template <class Dialog>
SearchCore::CaseModeButtons SearchCore::adoptCaseModes(Dialog* dialog, QWidget* parent) {
    const CaseModeButtons modes = caseModeButtons(parent);
    dialog->RadioMaiuscula = modes.upper;
    dialog->RadioMinuscula = modes.lower;
    dialog->RadioIdentico = modes.identical;
    return modes;
}

template <class Dialog> void SearchCore::adoptResultList(Dialog* dialog, QVBoxLayout* column) {
    const ResultList list = resultList(dialog);
    dialog->Query = list.query;
    dialog->DataSource1 = list.source;
    dialog->DBGrid1 = list.grid;
    placeList(list.grid, column, [dialog] { dialog->DBGrid1DblClick(); });
}

template <class Dialog>
SearchCore::Menus SearchCore::adoptMenus(Dialog* dialog, const MenuWording& wording,
                                         const QList<QWidget*>& listMenuOwners,
                                         QWidget* panelMenuOwner) {
    const Menus menus = popupMenus(dialog, wording, listMenuOwners, panelMenuOwner);
    dialog->PopupMenu1 = menus.list;
    dialog->Pesquisar1 = menus.search;
    dialog->N1 = menus.separator;
    dialog->OK1 = menus.ok;
    dialog->Cancela1 = menus.cancel;
    dialog->PopupMenu2 = menus.panel;
    menus.search->setOnClick([dialog] { dialog->Pesquisar1Click(); });
    menus.ok->setOnClick([dialog] { dialog->OK1Click(); });
    menus.cancel->setOnClick([dialog] { dialog->Cancela1Click(); });
    return menus;
}
