#pragma once

#include "platform/ui/Form.h"

#include <QString>
#include <QVariantList>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;

namespace platform::data {
class DataSet;
class DataSource;
class MemoryDataSet;
class Query;
} // namespace platform::data
namespace platform::ui {
class DBCtrlGrid;
class DBNavigator;
class SpeedButton;
class ToolbarPanel;
} // namespace platform::ui

// The filter builder of the browse screens: the user writes criteria rows (connector, column,
// operator, one or two values); on OK they become the condition part of the browse query's
// statement, the whole new statement is proved on the server by a trial that returns no rows,
// and only then is the browse query reopened with it.
//
// The criteria rows live in memory only, in Q_Criterio, whose five text columns CONECTOR,
// CAMPO, OPERADOR, VALOR1 and VALOR2 come in that order; the browse base keeps a table of the
// same columns and copies rows to and fro by position.
class TF_FiltroGlobal2 : public platform::ui::Form {
    Q_OBJECT
public:
    explicit TF_FiltroGlobal2(QWidget* parent = nullptr);
    ~TF_FiltroGlobal2() override;

    // Defines the five criteria columns on a closed memory data set (the browse base's kept
    // criteria use the same).
    static void defineCriteriaFields(platform::data::MemoryDataSet& table);

    // Runs the dialog on the browse query and, on OK with valid criteria, rewrites its
    // condition part, keeps its order part and parameter values, and reopens it; OK tells
    // whether that happened. The caller opens and fills Q_Criterio before.
    void Filtro(platform::data::Query& MTable);
    // The trial: the statement of `query` with a condition that matches nothing added in front
    // of its order part, opened with the saved parameter values. True when the server accepted
    // it.
    bool TestaCriterio(platform::data::Query& query);

    // Set when Filtro has applied new criteria.
    bool OK = false;

    // --- components ---------------------------------------------------------------------
    platform::ui::ToolbarPanel* Panel_ToolBar = nullptr;
    platform::ui::SpeedButton* B_OK = nullptr;
    platform::ui::SpeedButton* B_Cancela = nullptr;
    QFrame* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    // The navigator over the criteria: only its insert and delete buttons.
    platform::ui::DBNavigator* DBNavigator1 = nullptr;
    QToolButton* DBNavigator1Insert = nullptr;
    QToolButton* DBNavigator1Delete = nullptr;
    // The criteria rows, one panel each; the controls below stand on the current row's panel.
    platform::ui::DBCtrlGrid* DBCtrlGrid1 = nullptr;
    QComboBox* DBComboBox3 = nullptr; // CONECTOR
    QComboBox* DBComboBox1 = nullptr; // CAMPO
    QComboBox* DBComboBox2 = nullptr; // OPERADOR
    QLineEdit* DBEdit1 = nullptr;     // VALOR1
    QLineEdit* DBEdit2 = nullptr;     // VALOR2
    platform::data::DataSource* DS_Criterio = nullptr;
    platform::data::MemoryDataSet* Q_Criterio = nullptr;
    platform::data::Query* QryTeste = nullptr;

    // --- handlers -----------------------------------------------------------------------
    virtual void B_OK1Click();
    virtual void B_Cancela1Click();
    virtual void Q_CriterioAfterInsert(platform::data::DataSet& dataSet);
    virtual void DBComboBox2Change();
    virtual void DBEdit1Click();
    virtual void DBEdit2Click();

private:
    void buildComponents();
    void buildRowPanel();
    // Empties a value of the current row.
    void clearValue(const QString& name);
    // The value boxes as the current row's operator wants them: the first refuses typing for
    // "NULO", the second takes it only for "ENTRE". One set of boxes serves every row, so they
    // follow whenever the row or its operator changes, not only when they are clicked.
    void followOperator();
    QString buildLine(platform::data::Query& MTable, bool first);
    void restoreParameters(platform::data::Query& query);

    QVariantList ParametersValues;
    QString CampoDefault;
};
