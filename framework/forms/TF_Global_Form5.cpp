#include "framework/forms/TF_Global_Form5.h"

#include "framework/shell/FormParts.h"
#include "platform/ui/Look.h"
#include "platform/ui/ToolbarPanel.h"

#include <QPalette>
#include <QVBoxLayout>

TF_Global_Form5::TF_Global_Form5(QWidget* parent)
    : Form(parent) {
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setBorderStyle(BorderStyle::Single);
    setClientSize(398, 210);
    setScreenCentered(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, platform::ui::look::windowFace());
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);

    Panel_ToolBar = form_parts::templateToolbar(this);
    Bevel_Panel = Panel_ToolBar->bevel();
    Panel_TopToolBar = Panel_ToolBar->topStrip();
    ToolBar1 = Panel_ToolBar->toolBar();
    ToolBar1->setMinimumHeight(30);
    Panel_Separator_1 = Panel_ToolBar->addSeparator(QStringLiteral("Panel_Separator_1"), 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(Panel_ToolBar);
    m_client = new QVBoxLayout();
    m_client->setContentsMargins(0, 0, 0, 0);
    m_client->setSpacing(0);
    column->addLayout(m_client, 1);
}

TF_Global_Form5::~TF_Global_Form5() = default;
