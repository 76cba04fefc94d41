#pragma once

#include "platform/ui/DialogTypes.h"
#include "platform/ui/Form.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/SpeedButton.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>

class QAction;
class QFrame;
class QGridLayout;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QVBoxLayout;
class QWidget;

namespace platform::data {
class DataSource;
class Query;
} // namespace platform::data
namespace platform::ui {
class DBGrid;
class ToolbarPanel;
} // namespace platform::ui

// The base of the system's search dialogs: the components every one of them has under the same
// names (the toolbar with OK and cancel, the search panel with its text, the result query with
// its source, the two popup menus) and the handlers they share. A dialog builds its parts with
// the builders below, which fill those members and wire each control to the handler of its own
// name; what differs between the dialogs (panel height, captions, where a menu pops up) is an
// argument. The handlers are virtual: a dialog that behaves otherwise overrides one.
class SearchDialog : public platform::ui::Form {
    Q_OBJECT
public:
    ~SearchDialog() override;

    // --- components ---------------------------------------------------------------------
    platform::ui::ToolbarPanel* Panel_ToolBar = nullptr;
    platform::ui::SpeedButton* B_OK = nullptr;
    platform::ui::SpeedButton* B_Cancela = nullptr;
    QFrame* Panel1 = nullptr;
    QLineEdit* Word_Search = nullptr;
    platform::data::DataSource* DataSource1 = nullptr;
    platform::data::Query* Query = nullptr;
    QMenu* PopupMenu1 = nullptr;
    platform::ui::MenuItem* Pesquisar1 = nullptr;
    QAction* N1 = nullptr;
    platform::ui::MenuItem* OK1 = nullptr;
    platform::ui::MenuItem* Cancela1 = nullptr;
    QMenu* PopupMenu2 = nullptr;

    // --- handlers -----------------------------------------------------------------------
    // End the modal run with OK or cancel.
    virtual void B_OKClick();
    virtual void B_CancelaClick();
    // Click B_OK and B_Cancela.
    virtual void OK1Click();
    virtual void Cancela1Click();
    // The list menu's search item (F3): each dialog searches its own way.
    virtual void Pesquisar1Click() = 0;

    // --- parts shared with the other dialogs of the floor ---------------------------------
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

    // Whether a key is Return or the keypad's Enter.
    static bool isEnter(const QKeyEvent* event);

protected:
    explicit SearchDialog(QWidget* parent);

    // The toolbar as Panel_ToolBar, B_OK and B_Cancela, the buttons wired to B_OKClick and
    // B_CancelaClick.
    Toolbar buildToolbar(const char* buttonRowName, Locate locate = Locate::No);
    // The search panel Panel1, of a fixed height.
    QFrame* buildSearchPanel(int height);
    // The grid of the search panel's controls.
    static QGridLayout* panelGrid(QFrame* panel);
    // The search text Word_Search.
    QLineEdit* buildSearchText(QWidget* parent);
    // The panel's "&Pesquisar" button B_Pesquisa, its picture beside the caption.
    static platform::ui::SpeedButton* panelSearchButton(QWidget* panel);
    // The result list: Query on "Data_Base", its source DataSource1 and the read-only grid
    // "DBGrid1" over it, the grid filling the rest of the column, a double click on it running
    // `doubleClick`. Returns the grid.
    platform::ui::DBGrid* buildResultList(QVBoxLayout* column, std::function<void()> doubleClick);

    struct MenuWording {
        // Pesquisar1's caption.
        const char* searchCaption;
        // The name and caption of the search panel menu's one item.
        const char* panelItemName;
        const char* panelItemCaption;
    };
    // PopupMenu1, the popup menu of each of listMenuOwners: Pesquisar1 (F3), the separator N1,
    // OK1 "OK" (Enter) and Cancela1 "Cancela" (Esc), wired to Pesquisar1Click, OK1Click and
    // Cancela1Click; PopupMenu2, the popup menu of panelMenuOwner, with its one search item
    // (Enter), which is returned and left to the dialog, whose names for it differ.
    platform::ui::MenuItem* buildMenus(const MenuWording& wording,
                                       const QList<QWidget*>& listMenuOwners,
                                       QWidget* panelMenuOwner);

    // Shows, enables or hides the search: the search panel, its button and Pesquisar1.
    void offerSearch(bool on, QWidget* button);
    // Shows the dialog modally; when the user accepts, column resultField (from 1) of the
    // current row of Query, and `accepted` runs after it is read; otherwise null. Query is
    // closed then, except when reading the value fails.
    QVariant showAndAccept(int resultField, const std::function<void()>& accepted = {});

private:
    // Column resultField (from 1) of the accepted row of an open result: null for a null value
    // and when the result has no row. A closed result (a search failed) and a column that
    // does not exist fail with FrameworkError; the result stays open then.
    static QVariant acceptedValue(platform::data::Query& query, int resultField);
};
