/*
 * A filter dialog over a caller's query: the user fills rows of the memory table Q_Criterio
 * (connector, column, operator, one or two values), shown through a control grid with one panel
 * per row. Filtro saves the query's parameter values and shows the dialog modally. On OK it builds
 * one condition line per row with buildLine, tries the new statement in QryTeste under a condition
 * that returns no row (TestaCriterio), and only then gives the statement to the query, restores
 * its parameters and reopens it. The operator of the current row decides which value boxes take
 * typing, kept in step by followOperator and the click handlers.
 */
#include "framework/search/TF_FiltroGlobal2.h"

#include "framework/search/SearchDialog.h"
#include "framework/search/TypedValue.h"
#include "framework/shell/Statement.h"
#include "framework/shell/StatementLayout.h"
#include "platform/data/DataSource.h"
#include "platform/data/Database.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/data/Query.h"
#include "platform/data/RunUnderSavepoint.h"
#include "platform/data/SqlText.h"
#include "platform/ui/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/ConnectHandler.h"
#include "platform/ui/DBCtrlGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/DispatchingEventFilter.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolbarPanel.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

using platform::data::DataSet;
using platform::data::Field;
using platform::data::FieldType;
using platform::ui::Application;
using platform::ui::SpeedButton;

namespace {

// Shown when buildLine refuses a criterion or the trial open fails.
const char* const kCriteriaError = "Erro no Critério de Seleção!";
// Height of a criteria row's panel.
const int kPanelHeight = 29;
// The toolbar's buttons, as the dialog draws them.
const QSize kButtonSize(67, 25);

// A value that breaks the number or list rule: refused like a failed trial.
struct RefusedCriterion {};

// The class of a column as the value grammar knows it.
typed_value::ColumnClass columnClass(const Field& field) {
    // Example: a String or Memo column is Text, Date and DateTime are Date, and any other type
    // counts as Number for criterionValue.
    switch (field.type()) {
    case FieldType::String:
    case FieldType::Memo:
        return typed_value::ColumnClass::Text;
    case FieldType::Date:
    case FieldType::DateTime:
        return typed_value::ColumnClass::Date;
    default:
        return typed_value::ColumnClass::Number;
    }
}

QString text(const DataSet& table, const char* name) {
    // The value of a criteria column, by name, with its blanks trimmed, so a stored value compares
    // equal to plain names such as "NULO" or "OU".
    return statement_layout::trimBlanks(table.fieldByName(QLatin1String(name)).asString());
}

// A value box that takes typing, with the text cursor, or one that refuses it, with the "not
// allowed" cursor.
void allowTyping(QLineEdit* box, bool allowed) {
    box->setReadOnly(!allowed);
    box->setCursor(allowed ? Qt::IBeamCursor : Qt::ForbiddenCursor);
}

// Runs the trial so that a statement the server refuses cannot leave the host's open
// transaction aborted.
bool opensWithoutRows(platform::data::Query& query) {
    try {
        // Only an exception derived from std::exception counts as a failed trial. opened is read
        // before close, so it reports the open itself.
        bool opened = false;
        platform::data::runUnderSavepoint(query.database(), [&] {
            query.open();
            opened = query.active();
            query.close();
        });
        return opened;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

TF_FiltroGlobal2::TF_FiltroGlobal2(QWidget* parent)
    : Form(parent) {
    setObjectName(QStringLiteral("F_FiltroGlobal2"));
    setWindowTitle(QStringLiteral("Filtro"));
    setBorderStyle(BorderStyle::Single);
    // A dialog with the system menu only: no minimize box.
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setScreenCentered(true);
    buildComponents();
    setClientSize(602, 309);
}

TF_FiltroGlobal2::~TF_FiltroGlobal2() = default;

// The criteria table's columns and their sizes; buildRowPanel binds one row control to each of
// these names.
void TF_FiltroGlobal2::defineCriteriaFields(platform::data::MemoryDataSet& table) {
    table.addField(QStringLiteral("CONECTOR"), FieldType::String, 2);
    table.addField(QStringLiteral("CAMPO"), FieldType::String, 30);
    table.addField(QStringLiteral("OPERADOR"), FieldType::String, 15);
    table.addField(QStringLiteral("VALOR1"), FieldType::String, 40);
    table.addField(QStringLiteral("VALOR2"), FieldType::String, 40);
}

void TF_FiltroGlobal2::buildComponents() {
    // The template forms' toolbar, with its top strip and bevel.
    const SearchDialog::Toolbar bar = SearchDialog::toolbar(this, "ToolBar1");
    QVBoxLayout* layout = bar.column;
    Panel_ToolBar = bar.panel;
    B_OK = bar.ok;
    B_Cancela = bar.cancel;
    B_OK->setFixedSize(kButtonSize);
    B_Cancela->setFixedSize(kButtonSize);

    // Q_Criterio holds the criteria in memory. DS_Criterio feeds it to the control grid and the
    // navigator. QryTeste, on the same database name, only runs trials.
    Q_Criterio = new platform::data::MemoryDataSet(this);
    Q_Criterio->setObjectName(QStringLiteral("Q_Criterio"));
    defineCriteriaFields(*Q_Criterio);
    DS_Criterio = new platform::data::DataSource(Q_Criterio, this);
    DS_Criterio->setObjectName(QStringLiteral("DS_Criterio"));
    QryTeste = new platform::data::Query(this);
    QryTeste->setObjectName(QStringLiteral("QryTeste"));
    QryTeste->setDatabaseName(QString::fromLatin1(kDatabaseName));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* body = new QVBoxLayout(Panel1);
    body->setContentsMargins(1, 0, 1, 0);
    body->setSpacing(0);
    layout->addWidget(Panel1, 1);

    DBCtrlGrid1 = new platform::ui::DBCtrlGrid(Panel1);
    DBCtrlGrid1->setObjectName(QStringLiteral("DBCtrlGrid1"));
    DBCtrlGrid1->setPanelSize(QSize(583, kPanelHeight));
    DBCtrlGrid1->setRowCount(8);
    DBCtrlGrid1->setDataSource(DS_Criterio);
    // buildRowPanel must run here: the headings below take their x from the row controls it
    // places, and the header strip takes its width from the grid sized just above.
    buildRowPanel();

    // The header strip is as wide as the grid, so that each heading stands over its column.
    Panel2 = new QFrame(Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedSize(DBCtrlGrid1->sizeHint().width(), 35);
    Label5 = new QLabel(QStringLiteral("Critério de Seleção"), Panel2);
    Label5->setObjectName(QStringLiteral("Label5"));
    QFont big = Label5->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 2);
    Label5->setFont(big);
    Label5->adjustSize();
    Label5->move(4, 1);
    const auto heading = [this](const char* name, const char* text, QWidget* column) {
        auto* label = new QLabel(QString::fromUtf8(text), Panel2);
        label->setObjectName(QString::fromLatin1(name));
        label->adjustSize();
        // Each heading sits 2 pixels right of its column's control and rests on the bottom edge of
        // the strip.
        label->move(column->x() + 2, Panel2->height() - label->height());
        return label;
    };
    Label1 = heading("Label1", "Campo", DBComboBox1);
    Label2 = heading("Label2", "Operador", DBComboBox2);
    Label3 = heading("Label3", "Valor", DBEdit1);
    DBNavigator1 = new platform::ui::DBNavigator(Panel2);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(DS_Criterio);
    DBNavigator1->adjustSize();
    // The navigator is right-aligned with a 2 pixel margin and centred vertically in the 35 pixel
    // strip.
    DBNavigator1->move(Panel2->width() - DBNavigator1->width() - 2,
                       (Panel2->height() - DBNavigator1->height()) / 2);
    using Button = platform::ui::DBNavigator::Button;
    DBNavigator1Insert = DBNavigator1->button(Button::Insert);
    DBNavigator1Insert->setObjectName(QStringLiteral("DBNavigator1Insert"));
    DBNavigator1Delete = DBNavigator1->button(Button::Delete);
    DBNavigator1Delete->setObjectName(QStringLiteral("DBNavigator1Delete"));
    body->addWidget(Panel2, 0, Qt::AlignLeft);
    body->addWidget(DBCtrlGrid1, 0, Qt::AlignLeft | Qt::AlignTop);
    body->addStretch();

    B_OK->setOnClick([this] { B_OK1Click(); });
    B_Cancela->setOnClick([this] { B_Cancela1Click(); });
    // A newly inserted criteria row gets its defaults through Q_CriterioAfterInsert.
    Q_Criterio->afterInsert = [this](DataSet& dataSet) { Q_CriterioAfterInsert(dataSet); };

    using platform::ui::connectHandler;
    // Choosing an operator in the list clears the values that operator does not use
    // (DBComboBox2Change).
    connectHandler(DBComboBox2, &QComboBox::activated, this, [this] { DBComboBox2Change(); });
    using platform::data::DataSource;
    // A change of data, state, current row or field in the criteria source re-reads the current
    // row's operator, so the value boxes' typing rights follow the row shown.
    for (auto signal : {&DataSource::dataChanged, &DataSource::stateChanged})
        connectHandler(DS_Criterio, signal, this, [this] { followOperator(); });
    connectHandler(DS_Criterio, &DataSource::currentChanged, this, [this] { followOperator(); });
    connectHandler(DS_Criterio, &DataSource::fieldChanged, this, [this] { followOperator(); });
    // The value boxes react when the user clicks them; the second one also when it is entered.
    using platform::ui::DispatchingEventFilter;
    new DispatchingEventFilter(DBEdit1, {QEvent::MouseButtonPress},
                               [this](QEvent*) { DBEdit1Click(); });
    new DispatchingEventFilter(
        DBEdit2, {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick, QEvent::FocusIn},
        [this](QEvent*) { DBEdit2Click(); });
}

// The five controls of a criteria row side by side on the row's panel, in tab order, each
// bound to its column of the criteria table.
void TF_FiltroGlobal2::buildRowPanel() {
    QWidget* panel = DBCtrlGrid1->panel();
    DBComboBox3 = new QComboBox(panel);
    DBComboBox3->setObjectName(QStringLiteral("DBComboBox3"));
    DBComboBox3->addItems({QStringLiteral("E"), QStringLiteral("OU")});
    DBComboBox1 = new QComboBox(panel);
    DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    DBComboBox2 = new QComboBox(panel);
    DBComboBox2->setObjectName(QStringLiteral("DBComboBox2"));
    DBComboBox2->addItems(typed_value::operatorNames());
    DBEdit1 = new QLineEdit(panel);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit2 = new QLineEdit(panel);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    // DBEdit2 starts with the not-allowed cursor; followOperator and DBEdit2Click open it only for
    // ENTRE.
    DBEdit2->setCursor(Qt::ForbiddenCursor);

    const int height = DBComboBox2->sizeHint().height();
    // Example: a combo box hint of 21 pixels gives a top of (29 - 21) / 2 = 4, which centres each
    // control in the row panel.
    const int top = (kPanelHeight - height) / 2;
    DBComboBox3->setGeometry(3, top, 48, height);
    DBComboBox1->setGeometry(54, top, 168, height);
    DBComboBox2->setGeometry(225, top, 118, height);
    DBEdit1->setGeometry(346, top, 116, height);
    DBEdit2->setGeometry(465, top, 115, height);
    setTabOrder(DBComboBox3, DBComboBox1);
    setTabOrder(DBComboBox1, DBComboBox2);
    setTabOrder(DBComboBox2, DBEdit1);
    setTabOrder(DBEdit1, DBEdit2);

    DBCtrlGrid1->bindField(DBComboBox3, QStringLiteral("CONECTOR"));
    DBCtrlGrid1->bindField(DBComboBox1, QStringLiteral("CAMPO"));
    DBCtrlGrid1->bindField(DBComboBox2, QStringLiteral("OPERADOR"));
    DBCtrlGrid1->bindField(DBEdit1, QStringLiteral("VALOR1"));
    DBCtrlGrid1->bindField(DBEdit2, QStringLiteral("VALOR2"));
}

void TF_FiltroGlobal2::clearValue(const QString& name) {
    // The current criteria row is put in edit mode first, so the clear becomes part of that row's
    // pending edit, which Filtro's post commits on OK.
    Q_Criterio->edit();
    Q_Criterio->fieldByName(name).clear();
}

void TF_FiltroGlobal2::B_OK1Click() {
    setModalResult(platform::ui::modal_result::Ok);
}

void TF_FiltroGlobal2::B_Cancela1Click() {
    setModalResult(platform::ui::modal_result::Cancel);
}

void TF_FiltroGlobal2::Q_CriterioAfterInsert(DataSet& dataSet) {
    // Each new row starts joined with E and compared with IGUAL. CAMPO gets CampoDefault, the
    // first column of the filtered query, only when its current value is not in the field list.
    dataSet.fieldByName(QStringLiteral("CONECTOR")).setValue(QStringLiteral("E"));
    dataSet.fieldByName(QStringLiteral("OPERADOR")).setValue(QStringLiteral("IGUAL"));
    // The new row names no column yet, so the field list shows none selected.
    if (DBComboBox1->findText(text(dataSet, "CAMPO")) < 0)
        dataSet.fieldByName(QStringLiteral("CAMPO")).setValue(CampoDefault);
}

void TF_FiltroGlobal2::DBComboBox2Change() {
    // There is nothing to clear without an active criteria row (recNo below 0).
    if (!Q_Criterio->active() || Q_Criterio->recNo() < 0)
        return;
    const QString op = DBComboBox2->currentText();
    // NULO takes no value, so both values are cleared. ENTRE takes two and keeps both. Any other
    // operator keeps VALOR1 and clears VALOR2.
    if (op == QLatin1String("NULO")) {
        clearValue(QStringLiteral("VALOR1"));
        clearValue(QStringLiteral("VALOR2"));
    } else if (op != QLatin1String("ENTRE")) {
        clearValue(QStringLiteral("VALOR2"));
    }
}

void TF_FiltroGlobal2::DBEdit1Click() {
    // Reads the operator list's text rather than the table, so a box clicked right after a new
    // choice follows that choice.
    allowTyping(DBEdit1, DBComboBox2->currentText() != QLatin1String("NULO"));
}

void TF_FiltroGlobal2::DBEdit2Click() {
    allowTyping(DBEdit2, DBComboBox2->currentText() == QLatin1String("ENTRE"));
}

void TF_FiltroGlobal2::followOperator() {
    // Without an active row the operator is empty: the first box takes typing and the second does
    // not.
    const bool row = Q_Criterio->active() && Q_Criterio->recNo() >= 0;
    const QString op = row ? text(*Q_Criterio, "OPERADOR") : QString();
    allowTyping(DBEdit1, op != QLatin1String("NULO"));
    allowTyping(DBEdit2, op == QLatin1String("ENTRE"));
}

QString TF_FiltroGlobal2::buildLine(platform::data::Query& MTable, bool first) {
    // The criterion is refused when its operator name is not a typed_value operator or its column
    // is not a field of the filtered query. Filtro catches RefusedCriterion and shows
    // kCriteriaError.
    const QString column = text(*Q_Criterio, "CAMPO");
    const typed_value::Operator* op = typed_value::findOperator(text(*Q_Criterio, "OPERADOR"));
    const Field* field = MTable.findField(column);
    if (!op || !field)
        throw RefusedCriterion();
    QString connector;
    // The first line gets no connector; later rows use OR for "OU" and AND for anything else.
    if (!first) {
        const QString c = text(*Q_Criterio, "CONECTOR");
        connector = c == QLatin1String("OU") ? QStringLiteral("OR") : QStringLiteral("AND");
    }
    // criterionValue checks the values against the column class and writes them as SQL; both
    // values are passed, whatever the operator.
    const typed_value::Written value = typed_value::criterionValue(
        *op, columnClass(*field), Q_Criterio->fieldByName(QStringLiteral("VALOR1")).asString(),
        Q_Criterio->fieldByName(QStringLiteral("VALOR2")).asString());
    switch (value.status) {
    case typed_value::Written::Status::Ok:
        break;
    case typed_value::Written::Status::Refused:
        throw RefusedCriterion();
    // A bad date shows its own message and stops the action through silentAbort, so kCriteriaError
    // is not shown.
    case typed_value::Written::Status::BadDate:
        Application::instance()->dialogs().messageBox(
            platform::ui::MessageType::Error,
            QStringLiteral("Data Inválida!\n\rFormato válido : DD/MM/AAAA"),
            platform::ui::Button::Ok);
        platform::ui::silentAbort();
    }
    // Example: a second row with CONECTOR "OU" and CAMPO "NOME" gives OR, two blanks, the quoted
    // NOME, a blank, the operator's sql, a blank and the written value. The first row's line
    // starts with just the two blanks.
    return connector + QStringLiteral("  ") + platform::data::quoteIdentifier(column) +
           QLatin1Char(' ') + QString::fromLatin1(op->sql) + QLatin1Char(' ') + value.sql;
}

void TF_FiltroGlobal2::restoreParameters(platform::data::Query& query) {
    // Preparing gives the statement its parameter list, and the saved values are set by position.
    // Example: 3 parameters and 2 saved values set only the first two.
    query.prepare();
    const int n = std::min(query.params().count(), int(ParametersValues.size()));
    for (int i = 0; i < n; ++i)
        query.params()[i].setValue(ParametersValues.at(i));
}

void TF_FiltroGlobal2::Filtro(platform::data::Query& MTable) {
    // The field list offers the query's columns; CampoDefault is the first of them, or empty for a
    // query without columns.
    const QStringList names = MTable.fieldNames();
    DBComboBox1->clear();
    DBComboBox1->addItems(names);
    CampoDefault = names.isEmpty() ? QString() : names.first();

    ParametersValues.clear();
    // The parameter values are read now because the statement is replaced below, and they must be
    // set again after each prepare.
    MTable.prepare();
    for (const platform::data::Param& p : MTable.params())
        ParametersValues << p.value();
    // The saved values are dropped on every way out.
    const auto clearOnExit = qScopeGuard([this] { ParametersValues.clear(); });

    if (!Q_Criterio->active())
        Q_Criterio->open();
    Q_Criterio->first();
    // OK stays false on cancel, refusal, a failed trial or any exception, and becomes true only
    // after the reopen.
    OK = false;
    // Cancel leaves the query and its statement untouched.
    if (showModal() != platform::ui::modal_result::Ok)
        return;
    // post stores the row being edited, so the loop reads its values.
    Q_Criterio->post();
    Q_Criterio->first();

    QStringList condition;
    bool refused = false;
    try {
        // Example: two rows give the lines "WHERE ", the first row's line, then the AND or OR line
        // of the second. With no rows the condition is empty and the query is reopened without
        // one.
        for (bool first = true; !Q_Criterio->eof(); first = false) {
            if (first)
                condition << QStringLiteral("WHERE ");
            condition << buildLine(MTable, first);
            Q_Criterio->next();
        }
    } catch (const RefusedCriterion&) {
        refused = true;
    }
    // After the loop, refused or not, the criteria cursor goes back to the first row.
    Q_Criterio->first();

    QStringList statement = MTable.sql();
    // The condition part of the query's own statement becomes these lines, while the order part
    // stays as it is.
    statement_layout::replaceCondition(statement, condition, statement_layout::FirstLine::Ignored);

    // The trial runs the statement the reopen will run, its order part included.
    if (!refused) {
        // QryTeste gets the full new statement; TestaCriterio then adds its no-row condition.
        QryTeste->close();
        QryTeste->setSql(statement);
        refused = !TestaCriterio(*QryTeste);
    }
    if (refused) {
        Application::instance()->dialogs().messageBox(platform::ui::MessageType::Error,
                                                      QString::fromUtf8(kCriteriaError),
                                                      platform::ui::Button::Ok);
        return;
    }
    // The query is closed before its statement changes, and its saved parameters are set back
    // before the open.
    MTable.close();
    MTable.setSql(statement);
    restoreParameters(MTable);
    // The trial read no row; a value of a row can still be refused when the rows are read (a
    // text that does not convert, say), and that must not leave the host's open transaction
    // aborted.
    platform::data::runUnderSavepoint(MTable.database(), [&] { MTable.open(); });
    OK = true;
}

bool TF_FiltroGlobal2::TestaCriterio(platform::data::Query& query) {
    // The trial's own condition goes behind the condition part, in front of the order part.
    const QStringList statement = query.sql();
    const int orderAt =
        statement_layout::findOrderByMarker(statement, statement_layout::FirstLine::Ignored);
    // The statement splits at the order marker, so the added condition goes before it and the
    // order lines keep their place after it.
    QStringList lines = orderAt >= 0 ? statement.mid(0, orderAt) : statement;
    const QStringList order = orderAt >= 0 ? statement.mid(orderAt) : QStringList();
    // With criteria rows the statement already has a WHERE line, so the trial adds AND 1 = 0; with
    // no rows it adds its own WHERE 1 = 0.
    const bool rows = Q_Criterio->active() && !Q_Criterio->isEmpty();
    if (rows) {
        // The criteria may join with OR; in parentheses the trial's own condition holds for
        // all of them, so the trial fetches no row whatever they select.
        const int whereAt =
            statement_layout::findWhereMarker(lines, statement_layout::FirstLine::Ignored);
        // Only a condition that starts with the "WHERE " line Filtro writes is put in parentheses.
        // Example: WHERE ( A OR B ) AND 1 = 0 fetches nothing, while WHERE A OR B AND 1 = 0 would
        // still fetch the rows matching A.
        if (whereAt >= 0 && whereAt + 1 < lines.size() &&
            lines.at(whereAt + 1) == QLatin1String("WHERE ")) {
            lines.insert(whereAt + 2, QStringLiteral("("));
            lines << QStringLiteral(")");
        }
        lines << QStringLiteral("AND 1 = 0");
    } else {
        lines << QStringLiteral("WHERE 1 = 0");
    }
    query.setSql(lines + order);
    // The trial statement gets the caller's saved parameters, so it runs the way the reopen will.
    restoreParameters(query);
    return opensWithoutRows(query);
}
