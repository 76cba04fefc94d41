/*
 * A list form over orvik.amostra_bases, built on TF_EntryGrid5. MainTable reads the rows whose
 * codigo is below the LIMITE parameter into a read-only grid, and UPD_MainTable writes inserts,
 * changes and deletes back. The New, Alter and Delete handlers hand the current row to a
 * TF_AmostraDetalhe that FormCreate makes and FormDestroy releases, so they rely on FormCreate
 * having run. Before each post, a missing name stops the save and a missing code is taken from a
 * sequence.
 */
#include "tests/framework/forms/AmostraLista.h"

#include "framework/shell/U_ORVIK.h"
#include "platform/data/Query.h"
#include "platform/data/UpdateSql.h"
#include "platform/ui/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/ConnectHandler.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/SpeedButton.h"
#include "tests/framework/forms/AmostraDetalhe.h"

#include <QVBoxLayout>

TF_AmostraLista::TF_AmostraLista(QWidget* parent)
    : TF_EntryGrid5(parent) {
    setObjectName(QStringLiteral("F_AmostraLista"));
    setWindowTitle(QStringLiteral("Material de escritório"));
    setKeyPreview(true);
    MainTable->setSql(QStringList{
        QStringLiteral("SELECT * FROM ("),
        QStringLiteral("SELECT codigo \"CODIGO\", nome \"NOME\", valor \"VALOR\", ref \"REF\""),
        QStringLiteral("FROM orvik.amostra_bases WHERE codigo < :LIMITE"),
        QStringLiteral(") T"),
    });
    // With LIMITE at 1000, only rows whose codigo is below 1000 are read.
    MainTable->setParam(QStringLiteral("LIMITE"), 1000);
    UPD_MainTable->insertSql() << QStringLiteral(
        "INSERT INTO orvik.amostra_bases (codigo, nome, valor, ref) "
        "VALUES (:CODIGO, :NOME, :VALOR, :REF)");
    UPD_MainTable->modifySql() << QStringLiteral(
        "UPDATE orvik.amostra_bases SET nome = :NOME, valor = :VALOR, ref = :REF "
        "WHERE codigo = :OLD_CODIGO");
    UPD_MainTable->deleteSql() << QStringLiteral(
        "DELETE FROM orvik.amostra_bases WHERE codigo = :OLD_CODIGO");
    MainTable->beforePost = [this](platform::data::DataSet& d) { MainTableBeforePost(d); };

    DBGrid1 = new platform::ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataSource(DS_MainTable);
    DBGrid1->setColumns({
        {QStringLiteral("CODIGO"), QStringLiteral("Código"), 60},
        {QStringLiteral("NOME"), QStringLiteral("Nome"), 260},
        {QStringLiteral("VALOR"), QStringLiteral("Valor"), 90},
        {QStringLiteral("REF"), QStringLiteral("Referência"), 90},
    });
    clientLayout()->addWidget(DBGrid1);
    Grid = DBGrid1;
    platform::ui::connectHandler(DBGrid1, &platform::ui::DBGrid::titleClicked, this,
                                 [this](int column) { CliqueTitulo(DBGrid1, column); });
    B_Novo->setOnClick([this] { B_NovoClick(); });
}

void TF_AmostraLista::FormCreate(QObject* Sender) {
    TF_EntryGrid5::FormCreate(Sender);
    // The detail form gets DS_MainTable, so it works on the row under the list's cursor.
    F_Detalhe = platform::ui::Form::make<TF_AmostraDetalhe>(this, DS_MainTable);
}

void TF_AmostraLista::FormDestroy(QObject* Sender) {
    TF_EntryGrid5::FormDestroy(Sender);
    // Release happens only when a detail form was made, and the pointer is nulled so that no
    // second release can follow.
    if (F_Detalhe != nullptr)
        F_Detalhe->release();
    F_Detalhe = nullptr;
}

void TF_AmostraLista::B_NovoClick() {
    F_Detalhe->NovoRegistro(*MainTable);
}

void TF_AmostraLista::B_AlteraClick(QObject* Sender) {
    TF_EntryGrid5::B_AlteraClick(Sender);
    // The `consulta` flag chooses between opening the row for viewing and opening it for
    // alteration.
    if (consulta)
        F_Detalhe->ConsultaRegistro(*MainTable);
    else
        F_Detalhe->AlteraRegistro(*MainTable);
}

void TF_AmostraLista::B_ExcluiClick(QObject* Sender) {
    TF_EntryGrid5::B_ExcluiClick(Sender);
    F_Detalhe->ExcluiRegistro(*MainTable, true, 0);
}

void TF_AmostraLista::MainTableBeforePost(platform::data::DataSet& DataSet) {
    // A missing name raises a warning, and silentAbort stops the post, so the code below is filled
    // in only for rows that have a name.
    if (DataSet.fieldByName(QStringLiteral("NOME")).isNull()) {
        platform::ui::Application::dialogsOf().messageBox(platform::ui::MessageType::Warning,
                                                          QStringLiteral("Informe o nome."),
                                                          platform::ui::Button::Ok);
        platform::ui::silentAbort();
    }
    // A code already present is kept; only a null code takes the next value of
    // orvik.amostra_bases_seq.
    if (DataSet.fieldByName(QStringLiteral("CODIGO")).isNull())
        DataSet.fieldByName(QStringLiteral("CODIGO"))
            .setValue(GetSequencial(QStringLiteral("orvik.amostra_bases_seq")));
}
