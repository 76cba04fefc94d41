#include "framework/forms/TFilter5.h"

#include "framework/forms/FormParts.h"
#include "framework/forms/TNumEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DialogTypes.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolbarPanel.h"

#include <QPointer>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <functional>
#include <utility>

using platform::ui::SpeedButton;

namespace {

bool canTakeFocus(const QWidget* w) {
    return w != nullptr && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
}

// The exit handler of the edits that have one, so that OK can run it itself.
std::function<void()>* exitHandlerOf(QWidget* control) {
    if (auto* edit = qobject_cast<platform::ui::DBEdit*>(control))
        return &edit->onExit;
    if (auto* number = qobject_cast<TNumEdit*>(control))
        return &number->onExit;
    return nullptr;
}

} // namespace

TFilter5::TFilter5(QWidget* parent)
    : Form(parent) {
    setObjectName(QStringLiteral("Filter5"));
    setWindowTitle(QStringLiteral("Filter5"));
    setClientSize(405, 187);
    setKeyPreview(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    Panel_ToolBar = FormParts::templateToolbar(this);
    Panel_ToolBar->setFixedHeight(37);
    Panel_TopToolBar = Panel_ToolBar->topStrip();
    Bevel_Panel = Panel_ToolBar->bevel();
    ToolBar1 = Panel_ToolBar->toolBar();
    column->addWidget(Panel_ToolBar);
    SpeedButton2 = FormParts::addButton(Panel_ToolBar, "SpeedButton2", "&OK", nullptr);
    SpeedButton1 = FormParts::addButton(Panel_ToolBar, "SpeedButton1", "&Cancela", nullptr);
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

bool TFilter5::leaveActiveControl() {
    QPointer<QWidget> control = activeControl();
    if (!control)
        return true;
    // The exit handler runs here rather than from the control's focus-out, where a failure
    // would only be reported: it has to stop the OK.
    std::function<void()>* slot = exitHandlerOf(control);
    std::function<void()> held;
    if (slot)
        held = std::exchange(*slot, nullptr);
    auto restore = qScopeGuard([&] {
        if (control && slot && held)
            *slot = held;
    });
    setActiveControl(nullptr);
    if (!control)
        return true;
    // A control that took the focus back (a number out of its range) refused to be left, and
    // so did a data edit whose field refused the value (it is still held, and the edit takes
    // the focus back itself).
    if (activeControl() == control)
        return false;
    if (auto* edit = qobject_cast<platform::ui::DBEdit*>(control.data());
        edit && edit->isModified())
        return false;
    if (held) {
        auto refocus = qScopeGuard([&] {
            if (canTakeFocus(control))
                setActiveControl(control);
        });
        held();
        refocus.dismiss();
    }
    return true;
}

void TFilter5::SpeedButton2Click(QObject* Sender) {
    Q_UNUSED(Sender);
    if (!leaveActiveControl())
        return;
    setModalResult(platform::ui::ModalResult::Ok);
}

void TFilter5::SpeedButton1Click(QObject* Sender) {
    Q_UNUSED(Sender);
    // Cancel leaves the control as OK does, but a refusal does not keep the user in the dialog.
    setActiveControl(nullptr);
    setModalResult(platform::ui::ModalResult::Cancel);
}

void TFilter5::FormKeyPress(QObject* Sender, QKeyEvent* Key, bool& Handled) {
    Q_UNUSED(Sender);
    if (activeControl() == nullptr)
        return; // Enter with no focused control does nothing
    handleEnter(Key, Handled);
}
