#include "accounting/journal/TF_LancamentoDetalhe.h"

#include "accounting/journal/TF_Lancamento.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBText.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

TF_LancamentoDetalhe::TF_LancamentoDetalhe(QWidget* parent, TF_Lancamento& browser)
    : TF_DetailGrid5(parent)
    , m_browser(browser) {
    setObjectName(QStringLiteral("F_LancamentoDetalhe"));
    setWindowTitle(QStringLiteral("Lançamento Detalhe"));
    setClientSize(794, 501);

    platform::data::DataSource* header = browser.DS_MainTable;
    auto* form = new QFormLayout();
    auto text = [&](const char* name, platform::data::DataSource* source, const char* field) {
        auto* t = new platform::ui::DBText(this);
        t->setObjectName(QString::fromUtf8(name));
        t->setDataSource(source);
        t->setDataField(QString::fromUtf8(field));
        return t;
    };
    auto edit = [&](const char* name, const char* field, const char* label) {
        auto* e = new platform::ui::DBEdit(this);
        e->setObjectName(QString::fromUtf8(name));
        e->setDataSource(header);
        e->setDataField(QString::fromUtf8(field));
        form->addRow(QString::fromUtf8(label), e);
        return e;
    };
    DBText1 = text("DBText1", header, "Data");
    form->addRow(QStringLiteral("Data"), DBText1);
    DBEdit20 = edit("DBEdit20", "Histórico", "Histórico");
    DBText7 = text("DBText7", header, "Descrição Histórico");
    form->addRow(QString(), DBText7);
    DBEdit2 = edit("DBEdit2", "Documento", "Documento");
    DBEdit3 = edit("DBEdit3", "Complemento", "Complemento");
    DBEdit1 = edit("DBEdit1", "Valor", "Valor");
    clientLayout()->addLayout(form);

    GroupBox1 = new QGroupBox(QStringLiteral("Totais do Dia"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* totals = new QFormLayout(GroupBox1);
    DBText3 = text("DBText3", browser.DS_Diferenca, "DEBITO");
    DBText4 = text("DBText4", browser.DS_Diferenca, "CREDITO");
    DBText5 = text("DBText5", browser.DS_Diferenca, "DIFERENCA");
    totals->addRow(QStringLiteral("Total Débito"), DBText3);
    totals->addRow(QStringLiteral("Total Crédito"), DBText4);
    totals->addRow(QStringLiteral("Diferença"), DBText5);
    for (platform::ui::DBText* t : {DBText3, DBText4, DBText5})
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    clientLayout()->addWidget(GroupBox1);

    DBGrid1 = new platform::ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataSource(browser.DS_Lancamento);
    DBGrid1->setColumns({
        {QStringLiteral("Tipo"), QStringLiteral("Tipo"), 31},
        {QStringLiteral("Filial"), QStringLiteral("Filial"), 33},
        {QStringLiteral("Objeto Custo"), QStringLiteral("Objeto Custo"), 73},
        {QStringLiteral("Conta"), QStringLiteral("Conta"), 57},
        {QStringLiteral("Descrição Conta"), QStringLiteral("Descrição"), 220},
        {QStringLiteral("Origem Analítica"), QStringLiteral("O. Analítica"), 63},
        {QStringLiteral("Código Analítico"), QStringLiteral("Código Analítico"), 90},
        {QStringLiteral("Valor"), QStringLiteral("Valor"), 146},
    });
    setPopupMenu(DBGrid1, PopupMenu2);
    clientLayout()->addWidget(DBGrid1, 1);
}

void TF_LancamentoDetalhe::FormCreate(QObject* Sender) {
    TF_DetailGrid5::FormCreate(Sender);
    FirstTabField = DBEdit20;
}
