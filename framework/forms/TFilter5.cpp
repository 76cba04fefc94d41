#include "framework/forms/TFilter5.h"

#include "framework/forms/TNumEdit.h"
#include "framework/shell/FormParts.h"
#include "platform/ui/DialogTypes.h"
#include "platform/ui/LeaveActiveControl.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolbarPanel.h"

#include <QVBoxLayout>

using platform::ui::SpeedButton;

TFilter5::TFilter5(QWidget* parent)
    : Form(parent) {
    setObjectName(QStringLiteral("Filter5"));
    setWindowTitle(QStringLiteral("Filter5"));
    setClientSize(405, 187);
    setKeyPreview(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    Panel_ToolBar = form_parts::templateToolbar(this);
    Panel_ToolBar->setFixedHeight(37);
    Panel_TopToolBar = Panel_ToolBar->topStrip();
    Bevel_Panel = Panel_ToolBar->bevel();
    ToolBar1 = Panel_ToolBar->toolBar();
    column->addWidget(Panel_ToolBar);
    SpeedButton2 = form_parts::addButton(Panel_ToolBar, "SpeedButton2", "&OK", nullptr);
    SpeedButton1 = form_parts::addButton(Panel_ToolBar, "SpeedButton1", "&Cancela", nullptr);
    for (SpeedButton* b : {SpeedButton2, SpeedButton1}) {
        b->setFixedSize(67, 25);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    Panel_ToolBar->addStretch();

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    m_client = new QVBoxLayout(client);
    m_client->setContentsMargins(8, 8, 8, 8);
    column->addWidget(client, 1);

    SpeedButton2->setOnClick([this] { SpeedButton2Click(SpeedButton2); });
    SpeedButton1->setOnClick([this] { SpeedButton1Click(SpeedButton1); });
}

TFilter5::~TFilter5() = default;

bool TFilter5::leaveFocusedControl() {
    // A number out of its range refuses to be left: leaving it the plain way lets it say so
    // (its notice or a beep) and keep the focus, and its exit handler does not run.
    if (auto* number = qobject_cast<TNumEdit*>(activeControl()); number && !number->inRange()) {
        setActiveControl(nullptr);
        return false;
    }
    platform::ui::leaveActiveControl(*this);
    return true;
}

void TFilter5::SpeedButton2Click(QObject* Sender) {
    Q_UNUSED(Sender);
    if (!leaveFocusedControl())
        return;
    setModalResult(platform::ui::modal_result::Ok);
}

void TFilter5::SpeedButton1Click(QObject* Sender) {
    Q_UNUSED(Sender);
    // Cancel writes nothing, so the focused control is not left: what it holds is not handed
    // over and its exit checks do not run, and no refusal can keep the user in the dialog.
    setModalResult(platform::ui::modal_result::Cancel);
}

void TFilter5::FormKeyPress(QObject* Sender, QKeyEvent* Key, bool& Handled) {
    Q_UNUSED(Sender);
    if (activeControl() == nullptr)
        return; // Enter with no focused control does nothing
    handleEnter(Key, Handled);
}
