#include "framework/search/TF_FiltroGlobal2.h"

#include "framework/search/SearchCore.h"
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
#include "platform/ui/DBGrid.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/DispatchingEventFilter.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolbarPanel.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

using platform::data::DataSet;
using platform::data::Field;
using platform::data::FieldType;
using platform::ui::Application;
using platform::ui::SpeedButton;

namespace {

const char* const kCriteriaError = "Erro no Critério de Seleção!";

// A value that breaks the number or list rule: refused like a failed trial.
struct RefusedCriterion {};

// The class of a column as the value grammar knows it.
typed_value::ColumnClass columnClass(const Field& field) {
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
    return statement_layout::trimBlanks(table.fieldByName(QLatin1String(name)).asString());
}

// Runs the trial so that a statement the server refuses cannot leave the host's open
// transaction aborted.
bool opensWithoutRows(platform::data::Query& query) {
    try {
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

void TF_FiltroGlobal2::defineCriteriaFields(platform::data::MemoryDataSet& table) {
    table.addField(QStringLiteral("CONECTOR"), FieldType::String, 2);
    table.addField(QStringLiteral("CAMPO"), FieldType::String, 30);
    table.addField(QStringLiteral("OPERADOR"), FieldType::String, 15);
    table.addField(QStringLiteral("VALOR1"), FieldType::String, 40);
    table.addField(QStringLiteral("VALOR2"), FieldType::String, 40);
}

void TF_FiltroGlobal2::buildComponents() {
    const SearchCore::Toolbar bar = SearchCore::toolbar(this, nullptr);
    QVBoxLayout* layout = bar.column;
    Panel_ToolBar = bar.panel;
    B_OK = bar.ok;
    B_Cancela = bar.cancel;

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* body = new QVBoxLayout(Panel1);
    body->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(Panel1, 1);

    Panel2 = new QFrame(Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(35);
    auto* header = new QHBoxLayout(Panel2);
    header->setContentsMargins(2, 0, 2, 0);
    Label5 = new QLabel(QStringLiteral("Critério de Seleção"), Panel2);
    Label5->setObjectName(QStringLiteral("Label5"));
    QFont big = Label5->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 2);
    Label5->setFont(big);
    DBNavigator1 = new QFrame(Panel2);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    auto* nav = new QHBoxLayout(DBNavigator1);
    nav->setContentsMargins(0, 0, 0, 0);
    nav->setSpacing(0);
    DBNavigator1Insert = new QToolButton(DBNavigator1);
    DBNavigator1Insert->setObjectName(QStringLiteral("DBNavigator1Insert"));
    DBNavigator1Insert->setText(QStringLiteral("+"));
    DBNavigator1Insert->setAutoRaise(true);
    DBNavigator1Delete = new QToolButton(DBNavigator1);
    DBNavigator1Delete->setObjectName(QStringLiteral("DBNavigator1Delete"));
    DBNavigator1Delete->setText(QStringLiteral("−"));
    DBNavigator1Delete->setAutoRaise(true);
    nav->addWidget(DBNavigator1Insert);
    nav->addWidget(DBNavigator1Delete);
    header->addWidget(Label5);
    header->addStretch();
    header->addWidget(DBNavigator1);
    body->addWidget(Panel2);

    auto* row = new QGridLayout();
    Label1 = new QLabel(QStringLiteral("Campo"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Operador"), Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(QStringLiteral("Valor"), Panel1);
    Label3->setObjectName(QStringLiteral("Label3"));
    DBComboBox3 = new QComboBox(Panel1);
    DBComboBox3->setObjectName(QStringLiteral("DBComboBox3"));
    DBComboBox3->addItems({QStringLiteral("E"), QStringLiteral("OU")});
    DBComboBox1 = new QComboBox(Panel1);
    DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    DBComboBox1->setMinimumContentsLength(16);
    DBComboBox2 = new QComboBox(Panel1);
    DBComboBox2->setObjectName(QStringLiteral("DBComboBox2"));
    DBComboBox2->addItems(typed_value::operatorNames());
    DBEdit1 = new QLineEdit(Panel1);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setMaxLength(40);
    DBEdit2 = new QLineEdit(Panel1);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2->setMaxLength(40);
    DBEdit2->setCursor(Qt::ForbiddenCursor);
    row->addWidget(Label1, 0, 1);
    row->addWidget(Label2, 0, 2);
    row->addWidget(Label3, 0, 3);
    row->addWidget(DBComboBox3, 1, 0);
    row->addWidget(DBComboBox1, 1, 1);
    row->addWidget(DBComboBox2, 1, 2);
    row->addWidget(DBEdit1, 1, 3);
    row->addWidget(DBEdit2, 1, 4);
    row->setColumnStretch(3, 1);
    row->setColumnStretch(4, 1);
    body->addLayout(row);
    setTabOrder(DBComboBox3, DBComboBox1);
    setTabOrder(DBComboBox1, DBComboBox2);
    setTabOrder(DBComboBox2, DBEdit1);
    setTabOrder(DBEdit1, DBEdit2);

    Q_Criterio = new platform::data::MemoryDataSet(this);
    Q_Criterio->setObjectName(QStringLiteral("Q_Criterio"));
    defineCriteriaFields(*Q_Criterio);
    DS_Criterio = new platform::data::DataSource(Q_Criterio, this);
    DS_Criterio->setObjectName(QStringLiteral("DS_Criterio"));
    QryTeste = new platform::data::Query(this);
    QryTeste->setObjectName(QStringLiteral("QryTeste"));
    QryTeste->setDatabaseName(QString::fromLatin1(kDatabaseName));

    DBCtrlGrid1 = new platform::ui::DBGrid(Panel1);
    DBCtrlGrid1->setObjectName(QStringLiteral("DBCtrlGrid1"));
    DBCtrlGrid1->setReadOnly(true);
    DBCtrlGrid1->setDataSource(DS_Criterio);
    body->addWidget(DBCtrlGrid1, 1);

    B_OK->setOnClick([this] { B_OK1Click(); });
    B_Cancela->setOnClick([this] { B_Cancela1Click(); });
    Q_Criterio->afterInsert = [this](DataSet& dataSet) { Q_CriterioAfterInsert(dataSet); };

    using platform::ui::connectHandler;
    connectHandler(DBNavigator1Insert, &QToolButton::clicked, this, [this] {
        if (!Q_Criterio->active())
            Q_Criterio->open();
        Q_Criterio->post();
        Q_Criterio->insert();
        Q_Criterio->post();
    });
    connectHandler(DBNavigator1Delete, &QToolButton::clicked, this, [this] {
        if (Q_Criterio->active() && !Q_Criterio->isEmpty())
            Q_Criterio->remove();
    });
    connectHandler(DBComboBox3, &QComboBox::activated, this,
                   [this] { writeField(QStringLiteral("CONECTOR"), DBComboBox3->currentText()); });
    connectHandler(DBComboBox1, &QComboBox::activated, this,
                   [this] { writeField(QStringLiteral("CAMPO"), DBComboBox1->currentText()); });
    connectHandler(DBComboBox2, &QComboBox::activated, this, [this] {
        writeField(QStringLiteral("OPERADOR"), DBComboBox2->currentText());
        DBComboBox2Change();
    });
    connectHandler(DBEdit1, &QLineEdit::textEdited, this,
                   [this](const QString& value) { writeField(QStringLiteral("VALOR1"), value); });
    connectHandler(DBEdit2, &QLineEdit::textEdited, this,
                   [this](const QString& value) { writeField(QStringLiteral("VALOR2"), value); });
    // The value boxes react when the user clicks them; the second one also when it is entered.
    using platform::ui::DispatchingEventFilter;
    new DispatchingEventFilter(DBEdit1, {QEvent::MouseButtonPress},
                               [this](QEvent*) { DBEdit1Click(); });
    new DispatchingEventFilter(
        DBEdit2, {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick, QEvent::FocusIn},
        [this](QEvent*) { DBEdit2Click(); });

    connect(DS_Criterio, &platform::data::DataSource::dataChanged, this,
            [this] { loadControls(); });
    connect(DS_Criterio, &platform::data::DataSource::currentChanged, this,
            [this] { loadControls(); });
    connect(DS_Criterio, &platform::data::DataSource::stateChanged, this,
            [this] { loadControls(); });
}

void TF_FiltroGlobal2::loadControls() {
    if (m_loading)
        return;
    const bool row = Q_Criterio->active() && Q_Criterio->recNo() >= 0;
    auto value = [&](const char* name) { return row ? text(*Q_Criterio, name) : QString(); };
    const QSignalBlocker b3(DBComboBox3), b1(DBComboBox1), b2(DBComboBox2), e1(DBEdit1),
        e2(DBEdit2);
    DBComboBox3->setCurrentIndex(DBComboBox3->findText(value("CONECTOR")));
    DBComboBox1->setCurrentIndex(DBComboBox1->findText(value("CAMPO")));
    DBComboBox2->setCurrentIndex(DBComboBox2->findText(value("OPERADOR")));
    // A value box that already shows the row's value is left alone: setting its text again
    // would move the caret to the end after every keystroke and forget what undo can take back.
    const auto show = [](QLineEdit* edit, const QString& text) {
        if (edit->text() != text)
            edit->setText(text);
    };
    show(DBEdit1, row ? Q_Criterio->fieldByName(QStringLiteral("VALOR1")).asString() : QString());
    show(DBEdit2, row ? Q_Criterio->fieldByName(QStringLiteral("VALOR2")).asString() : QString());
}

void TF_FiltroGlobal2::writeField(const QString& name, const QString& value) {
    if (!Q_Criterio->active())
        Q_Criterio->open();
    {
        const QScopedValueRollback loading(m_loading, true);
        if (Q_Criterio->isEmpty())
            Q_Criterio->append();
        else if (Q_Criterio->state() == DataSet::State::Browse)
            Q_Criterio->edit();
        Q_Criterio->fieldByName(name).setValue(value);
        Q_Criterio->post();
    }
    loadControls();
}

void TF_FiltroGlobal2::B_OK1Click() {
    setModalResult(platform::ui::modal_result::Ok);
}

void TF_FiltroGlobal2::B_Cancela1Click() {
    setModalResult(platform::ui::modal_result::Cancel);
}

void TF_FiltroGlobal2::Q_CriterioAfterInsert(DataSet& dataSet) {
    dataSet.fieldByName(QStringLiteral("CONECTOR")).setValue(QStringLiteral("E"));
    dataSet.fieldByName(QStringLiteral("OPERADOR")).setValue(QStringLiteral("IGUAL"));
    // The new row names no column yet, so the field list shows none selected.
    if (DBComboBox1->findText(text(dataSet, "CAMPO")) < 0)
        dataSet.fieldByName(QStringLiteral("CAMPO")).setValue(CampoDefault);
}

void TF_FiltroGlobal2::DBComboBox2Change() {
    if (!Q_Criterio->active() || Q_Criterio->recNo() < 0)
        return;
    const QString op = DBComboBox2->currentText();
    if (op == QLatin1String("NULO")) {
        writeField(QStringLiteral("VALOR1"), QString());
        writeField(QStringLiteral("VALOR2"), QString());
    } else if (op != QLatin1String("ENTRE")) {
        writeField(QStringLiteral("VALOR2"), QString());
    }
}

void TF_FiltroGlobal2::DBEdit1Click() {
    const bool none = DBComboBox2->currentText() == QLatin1String("NULO");
    DBEdit1->setReadOnly(none);
    DBEdit1->setCursor(none ? Qt::ForbiddenCursor : Qt::IBeamCursor);
}

void TF_FiltroGlobal2::DBEdit2Click() {
    const bool between = DBComboBox2->currentText() == QLatin1String("ENTRE");
    DBEdit2->setReadOnly(!between);
    DBEdit2->setCursor(between ? Qt::IBeamCursor : Qt::ForbiddenCursor);
}

QString TF_FiltroGlobal2::buildLine(platform::data::Query& MTable, bool first) {
    const QString column = text(*Q_Criterio, "CAMPO");
    const typed_value::Operator* op = typed_value::findOperator(text(*Q_Criterio, "OPERADOR"));
    const Field* field = MTable.findField(column);
    if (!op || !field)
        throw RefusedCriterion();
    QString connector;
    if (!first) {
        const QString c = text(*Q_Criterio, "CONECTOR");
        connector = c == QLatin1String("OU") ? QStringLiteral("OR") : QStringLiteral("AND");
    }
    const typed_value::Written value = typed_value::criterionValue(
        *op, columnClass(*field), Q_Criterio->fieldByName(QStringLiteral("VALOR1")).asString(),
        Q_Criterio->fieldByName(QStringLiteral("VALOR2")).asString());
    switch (value.status) {
    case typed_value::Written::Status::Ok:
        break;
    case typed_value::Written::Status::Refused:
        throw RefusedCriterion();
    case typed_value::Written::Status::BadDate:
        Application::instance()->dialogs().messageBox(
            platform::ui::MessageType::Error,
            QStringLiteral("Data Inválida!\n\rFormato válido : DD/MM/AAAA"),
            platform::ui::Button::Ok);
        platform::ui::silentAbort();
    }
    return connector + QStringLiteral("  ") + platform::data::quoteIdentifier(column) +
           QLatin1Char(' ') + QString::fromLatin1(op->sql) + QLatin1Char(' ') + value.sql;
}

void TF_FiltroGlobal2::restoreParameters(platform::data::Query& query) {
    query.prepare();
    const int n = std::min(query.params().count(), int(ParametersValues.size()));
    for (int i = 0; i < n; ++i)
        query.params()[i].setValue(ParametersValues.at(i));
}

void TF_FiltroGlobal2::Filtro(platform::data::Query& MTable) {
    const QStringList names = MTable.fieldNames();
    DBComboBox1->clear();
    DBComboBox1->addItems(names);
    CampoDefault = names.isEmpty() ? QString() : names.first();

    ParametersValues.clear();
    MTable.prepare();
    for (const platform::data::Param& p : MTable.params())
        ParametersValues << p.value();
    // The saved values are dropped on every way out.
    const auto clearOnExit = qScopeGuard([this] { ParametersValues.clear(); });

    if (!Q_Criterio->active())
        Q_Criterio->open();
    Q_Criterio->first();
    loadControls();
    OK = false;
    if (showModal() != platform::ui::modal_result::Ok)
        return;
    Q_Criterio->post();
    Q_Criterio->first();

    QStringList condition;
    bool refused = false;
    try {
        for (bool first = true; !Q_Criterio->eof(); first = false) {
            if (first)
                condition << QStringLiteral("WHERE ");
            condition << buildLine(MTable, first);
            Q_Criterio->next();
        }
    } catch (const RefusedCriterion&) {
        refused = true;
    }
    Q_Criterio->first();

    QStringList statement = MTable.sql();
    statement_layout::replaceCondition(statement, condition, statement_layout::FirstLine::Ignored);

    // The trial runs the statement the reopen will run, its order part included.
    if (!refused) {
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
    QStringList lines = orderAt >= 0 ? statement.mid(0, orderAt) : statement;
    const QStringList order = orderAt >= 0 ? statement.mid(orderAt) : QStringList();
    const bool rows = Q_Criterio->active() && !Q_Criterio->isEmpty();
    if (rows) {
        // The criteria may join with OR; in parentheses the trial's own condition holds for
        // all of them, so the trial fetches no row whatever they select.
        const int whereAt =
            statement_layout::findWhereMarker(lines, statement_layout::FirstLine::Ignored);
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
    restoreParameters(query);
    return opensWithoutRows(query);
}
