/*
 * Builds and runs the parameter search dialog: a search panel with three match modes and a text
 * box above a result grid, over the caller's statement kept in Query. Each search binds a pattern,
 * made from the typed text and the checked mode, to :WordSearch, then closes and reopens Query;
 * the statement itself is never rewritten. formShow sets the panel's visibility from WordSearch,
 * clears the text and reopens, so each showing starts from freshly opened rows. Open leaves
 * acceptance to showAndAccept and, on accept, copies every column of the current row into Results,
 * which GetResults reads by an index that starts at 1.
 */
#include "framework/search/TF_PesquisaGlobal.h"

#include "framework/search/OrdenaPorColuna.h"
#include "framework/search/SearchRules.h"
#include "framework/search/SearchState.h"
#include "framework/shell/FrameworkError.h"
#include "platform/data/Query.h"
#include "platform/ui/ConnectHandler.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DialogTypes.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

// The shared instance; null until it is assigned.
TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

namespace {

// Name of the bind the caller's statement must contain; both B_PesquisaClick and formShow set it
// under this name.
const char kWordSearch[] = "WordSearch";

} // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent)
    : SearchDialog(parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    buildComponents();
    setClientSize(426, 336);
    setScreenCentered(true);
}

TF_PesquisaGlobal::~TF_PesquisaGlobal() = default;

void TF_PesquisaGlobal::buildComponents() {
    const Toolbar bar = buildToolbar("ToolBar1");

    QGridLayout* panelLayout = panelGrid(buildSearchPanel(62));
    Label1 = new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Each mode button is a child of Panel1, so hiding the panel in formShow hides the modes with
    // it.
    const auto radio = [this](const char* name, const char* caption, const char* hint) {
        auto* b = new QRadioButton(QString::fromUtf8(caption), Panel1);
        b->setObjectName(QString::fromUtf8(name));
        b->setToolTip(QString::fromUtf8(hint));
        return b;
    };
    RadioButton1 = radio("RadioButton1", "Conteúdo",
                         "Considera o conteúdo do campo para executar a pesquisa");
    // Contains is the default mode. The three buttons share one parent, so Qt's auto-exclusive
    // radio buttons keep exactly one of them checked.
    RadioButton1->setChecked(true);
    RadioButton2 = radio("RadioButton2", "Iniciado por",
                         "Considera o início do campo para executar a pesquisa");
    RadioButton3 = radio("RadioButton3", "Finalizado por",
                         "Considera o final do campo para executar a pesquisa");
    buildSearchText(Panel1);
    B_Pesquisa = panelSearchButton(Panel1);
    auto* modes = new QHBoxLayout();
    modes->addWidget(Label1);
    modes->addWidget(RadioButton1);
    modes->addWidget(RadioButton2);
    modes->addWidget(RadioButton3);
    modes->addStretch();
    // The modes span both columns of row 0; the text and the button share row 1, and only the text
    // column stretches.
    panelLayout->addLayout(modes, 0, 0, 1, 2);
    panelLayout->addWidget(Word_Search, 1, 0);
    panelLayout->addWidget(B_Pesquisa, 1, 1);
    panelLayout->setColumnStretch(0, 1);
    bar.column->addWidget(Panel1);

    // A double-click on a row accepts it through B_OK.
    DBGrid1 = buildResultList(bar.column, [this] { DBGrid1DblClick(); });

    // The grid's menu: there F3 searches, Enter accepts and Esc cancels. The search panel's
    // menu: Enter on its controls searches and moves to the grid.
    Pesquisar2 = buildMenus({"&Pesquisar", "Pesquisar2", "&Localizar"}, {DBGrid1}, Panel1);

    B_Pesquisa->setOnClick([this] { B_PesquisaClick(); });
    Pesquisar2->setOnClick([this] { Pesquisar2Click(); });
    platform::ui::connectHandler(DBGrid1, &platform::ui::DBGrid::titleClicked, this,
                                 [this](int column) { DBGrid1TitleClick(column); });
}

QVariant TF_PesquisaGlobal::Open() {
    // Fills Results with one entry per field of Query, in field order. Each entry is null when
    // Query has no rows, so Results.size() always equals fieldCount: a three-column query with no
    // rows gives three null entries.
    return showAndAccept(ResultField, [this] {
        QVariantList row;
        for (int i = 0; i < Query->fieldCount(); ++i)
            row << (Query->isEmpty() ? QVariant() : Query->field(i).value());
        Results = row;
    });
}

QVariant TF_PesquisaGlobal::GetResults(int index) const {
    // The index starts at 1. With three columns, 1 to 3 are valid and 0 or 4 throw; an empty
    // Results, before any accept, throws for every index.
    if (index < 1 || index > Results.size()) {
        throw FrameworkError(QStringLiteral("Result %1 is not one of the %2 columns")
                                 .arg(index)
                                 .arg(Results.size()));
    }
    return Results.at(index - 1);
}

// The first two buttons are tested in turn; when neither is checked, EndsWith applies.
QString TF_PesquisaGlobal::pattern(const QString& text) const {
    using search_rules::PatternMode;
    const PatternMode mode = RadioButton1->isChecked()   ? PatternMode::Contains
                             : RadioButton2->isChecked() ? PatternMode::StartsWith
                                                         : PatternMode::EndsWith;
    return search_rules::wordSearchPattern(text, mode);
}

// Closing first makes the open run the statement again with the current bind value instead of
// keeping the old rows.
void TF_PesquisaGlobal::reopen() {
    Query->close();
    SearchState::openProtected(*Query);
}

void TF_PesquisaGlobal::B_PesquisaClick() {
    // The bind is set before reopening, so the new rows reflect the typed text.
    Query->setParam(QString::fromLatin1(kWordSearch), pattern(Word_Search->text()));
    reopen();
}

void TF_PesquisaGlobal::DBGrid1DblClick() {
    // Double-click takes the same path as pressing OK.
    B_OK->performClick();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(int column) {
    OrdenaPorColuna(DBGrid1, column);
}

void TF_PesquisaGlobal::Pesquisar1Click() {
    // Routes through the button, so the menu search and the button search behave the same.
    B_Pesquisa->performClick();
}

void TF_PesquisaGlobal::Pesquisar2Click() {
    B_Pesquisa->performClick();
    // After searching, the focus goes to the grid so a row can be picked with the keys.
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

// Runs on every show, so every Open starts with an empty text box and a reopened Query.
void TF_PesquisaGlobal::formShow() {
    Form::formShow();
    // The menu search is enabled only together with the panel.
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    Panel1->setVisible(WordSearch);
    if (WordSearch) {
        Word_Search->setFocus(Qt::OtherFocusReason);
        // The empty text's pattern keeps every row whose compared value is not empty,
        // whatever the previous call searched for.
        Query->setParam(QString::fromLatin1(kWordSearch), pattern(QString()));
    } else {
        DBGrid1->setFocus(Qt::OtherFocusReason);
    }
    // Runs in both branches; without WordSearch the caller's own bind value is used.
    reopen();
}
