/*
 * Builds the record editor over a data source given by the caller: four data-bound edits in a form
 * layout, with the code shown but neither editable nor reachable by focus, since the browser's
 * before-post rule fills it. FormCreate makes the name edit the first field to take focus.
 * FormShow adds one to showsRun each time the screen's own show handler runs, which the tests read
 * to see whether a showing ran it.
 */
#include "tests/framework/forms/SampleEditor.h"

#include "platform/ui/DBEdit.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

SampleEditor::SampleEditor(QWidget* parent, platform::data::DataSource* source)
    : TF_DetailGrid5(parent) {
    setObjectName(QStringLiteral("F_SampleEditor"));
    setWindowTitle(QStringLiteral("Material de escritório"));
    auto* form = new QFormLayout();
    auto edit = [&](const char* name, const char* field, const char* label) {
        auto* e = new platform::ui::DBEdit(this);
        e->setObjectName(QString::fromUtf8(name));
        e->setDataSource(source);
        e->setDataField(QString::fromUtf8(field));
        form->addRow(QString::fromUtf8(label), e);
        return e;
    };
    E_Codigo = edit("E_Codigo", "CODIGO", "Código");
    E_Codigo->setReadOnly(true);
    E_Codigo->setFocusPolicy(Qt::NoFocus);
    E_Nome = edit("E_Nome", "NOME", "Nome");
    E_Valor = edit("E_Valor", "VALOR", "Valor unitário");
    E_Ref = edit("E_Ref", "REF", "Referência");
    clientLayout()->addLayout(form);
    clientLayout()->addStretch();
}

void SampleEditor::FormCreate(QObject* Sender) {
    TF_DetailGrid5::FormCreate(Sender);
    FirstTabField = E_Nome;
}

void SampleEditor::FormShow(QObject* Sender) {
    TF_DetailGrid5::FormShow(Sender);
    ++showsRun;
}
