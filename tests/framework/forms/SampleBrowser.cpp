/*
 * Builds a browse screen over orvik.sample_rows on top of TF_EntryGrid5. The constructor sets the
 * wrapped select with its LIMITE parameter, the insert, modify and delete statements of
 * UPD_MainTable, a read-only grid that re-sorts on title clicks, and the new and before-post
 * handlers. FormCreate creates a SampleEditor over DS_MainTable. The new, alter and delete
 * handlers pass MainTable to that editor, the last two after running the base class's handler. All
 * three dereference editor, so they rely on FormCreate having run first, and FormDestroy releases
 * the editor.
 */
#include "tests/framework/forms/SampleBrowser.h"

#include "framework/shell/U_ORVIK.h"
#include "platform/data/Query.h"
#include "platform/data/UpdateSql.h"
#include "platform/ui/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/ConnectHandler.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/SpeedButton.h"
#include "tests/framework/forms/SampleEditor.h"

#include <QVBoxLayout>

SampleBrowser::SampleBrowser(QWidget* parent)
    : TF_EntryGrid5(parent) {
    setObjectName(QStringLiteral("F_SampleBrowser"));
    setWindowTitle(QStringLiteral("Material de escritório"));
    setKeyPreview(true);
    // The outer SELECT * FROM (...) T exposes the quoted upper-case aliases at its own level, so a
    // condition or order line added later, such as WHERE "VALOR" > 3, can name them; LIMITE keeps
    // only codes below 1000.
    MainTable->setSql(QStringList{
        QStringLiteral("SELECT * FROM ("),
        QStringLiteral("SELECT codigo \"CODIGO\", nome \"NOME\", valor \"VALOR\", ref \"REF\""),
        QStringLiteral("FROM orvik.sample_rows WHERE codigo < :LIMITE"),
        QStringLiteral(") T"),
    });
    MainTable->setParam(QStringLiteral("LIMITE"), 1000);
    UPD_MainTable->insertSql() << QStringLiteral(
        "INSERT INTO orvik.sample_rows (codigo, nome, valor, ref) "
        "VALUES (:CODIGO, :NOME, :VALOR, :REF)");
    UPD_MainTable->modifySql() << QStringLiteral(
        "UPDATE orvik.sample_rows SET nome = :NOME, valor = :VALOR, ref = :REF "
        "WHERE codigo = :OLD_CODIGO");
    UPD_MainTable->deleteSql() << QStringLiteral(
        "DELETE FROM orvik.sample_rows WHERE codigo = :OLD_CODIGO");
    // Every post of MainTable passes through MainTableBeforePost, which can stop it before the row
    // reaches the cache.
    MainTable->beforePost = [this](platform::data::DataSet& d) { MainTableBeforePost(d); };

    DBGrid1 = new platform::ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The grid only displays rows; editing happens in SampleEditor, which is bound to the same
    // DS_MainTable.
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataSource(DS_MainTable);
    DBGrid1->setColumns({
        {QStringLiteral("CODIGO"), QStringLiteral("Código"), 60},
        {QStringLiteral("NOME"), QStringLiteral("Nome"), 260},
        {QStringLiteral("VALOR"), QStringLiteral("Valor"), 90},
        {QStringLiteral("REF"), QStringLiteral("Referência"), 90},
    });
    clientLayout()->addWidget(DBGrid1);
    // Grid names the grid the base screen prints; with it null, print does nothing, as the tests
    // check.
    Grid = DBGrid1;
    // A title click hands the column index to CliqueTitulo; clicking column 1 sorts the rows by
    // NOME.
    platform::ui::connectHandler(DBGrid1, &platform::ui::DBGrid::titleClicked, this,
                                 [this](int column) { CliqueTitulo(DBGrid1, column); });
    B_Novo->setOnClick([this] { B_NovoClick(); });
}

void SampleBrowser::FormCreate(QObject* Sender) {
    TF_EntryGrid5::FormCreate(Sender);
    // With DS_MainTable as its source, the editor writes to the same current row the grid shows.
    editor = platform::ui::Form::make<SampleEditor>(this, DS_MainTable);
}

void SampleBrowser::FormDestroy(QObject* Sender) {
    // The editor is released once and the pointer cleared, so a second call finds null and does
    // nothing.
    TF_EntryGrid5::FormDestroy(Sender);
    if (editor != nullptr)
        editor->release();
    editor = nullptr;
}

void SampleBrowser::B_NovoClick() {
    // The editor opens a new record of MainTable itself and refuses it when the insert right is
    // missing.
    editor->NovoRegistro(*MainTable);
}

void SampleBrowser::B_AlteraClick(QObject* Sender) {
    TF_EntryGrid5::B_AlteraClick(Sender);
    if (viewOnly)
        editor->ConsultaRegistro(*MainTable);
    else
        editor->AlteraRegistro(*MainTable);
}

void SampleBrowser::B_ExcluiClick(QObject* Sender) {
    TF_EntryGrid5::B_ExcluiClick(Sender);
    // true asks before deleting; the third argument is the caller's own answer, read only when the
    // second is false.
    editor->ExcluiRegistro(*MainTable, true, 0);
}

void SampleBrowser::MainTableBeforePost(platform::data::DataSet& DataSet) {
    // A null name warns and aborts the post silently, so the record stays in edit and nothing
    // reaches the server.
    if (DataSet.fieldByName(QStringLiteral("NOME")).isNull()) {
        platform::ui::Application::dialogsOf().messageBox(platform::ui::MessageType::Warning,
                                                          QStringLiteral("Informe o nome."),
                                                          platform::ui::Button::Ok);
        platform::ui::silentAbort();
    }
    // Only a row without a code draws one from orvik.sample_rows_seq; an altered row keeps the
    // code it has.
    if (DataSet.fieldByName(QStringLiteral("CODIGO")).isNull())
        DataSet.fieldByName(QStringLiteral("CODIGO"))
            .setValue(GetSequencial(QStringLiteral("orvik.sample_rows_seq")));
}
