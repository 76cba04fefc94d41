/*
 * A resizable base window with black window text, key preview switched on, an exit button on its
 * toolbar and a popup menu whose one item answers Escape. Both ways out end in close(): the menu
 * item only clicks the button, so B_SairClick is the single place where leaving is handled. Each
 * key press the form handles is passed to handleEnter.
 */
#include "framework/TF_Single_Form5.h"

#include "platform/ui/Application.h"
#include "platform/ui/Glyphs.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/ToolbarPanel.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPalette>

using platform::ui::MenuItem;
using platform::ui::SpeedButton;

TF_Single_Form5::TF_Single_Form5(QWidget* parent)
    : TF_Global_Form5(parent) {
    setObjectName(QStringLiteral("F_Single_Form5"));
    setBorderStyle(BorderStyle::Sizeable);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    setKeyPreview(true);

    B_Sair = new SpeedButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                             QStringLiteral("Fechar a tela"));
    B_Sair->setIcon(platform::ui::glyphIcon(platform::ui::Glyph::Exit));
    Panel_ToolBar->addButton(B_Sair);

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    // Escape is bound here, on the popup menu's item, not on the button.
    Sair1 = new MenuItem(QStringLiteral("Sair1"), QStringLiteral("&Sair"),
                         QKeySequence(Qt::Key_Escape), PopupMenu3);
    PopupMenu3->addAction(Sair1);
    setPopupMenu(PopupMenu3);

    // The lambdas pass the button and the menu item as Sender, as an event dispatched by the
    // framework would.
    B_Sair->setOnClick([this] { B_SairClick(B_Sair); });
    Sair1->setOnClick([this] { Sair1Click(Sair1); });
}

TF_Single_Form5::~TF_Single_Form5() = default;

void TF_Single_Form5::FormCreate(QObject* Sender) {
    Q_UNUSED(Sender);
    // Pending events are processed before the form goes on.
    platform::ui::Application::processMessages();
}

void TF_Single_Form5::FormShow(QObject* Sender) {
    Q_UNUSED(Sender);
}

void TF_Single_Form5::FormDestroy(QObject* Sender) {
    Q_UNUSED(Sender);
}

void TF_Single_Form5::FormKeyPress(QObject* Sender, QKeyEvent* Key, bool& Handled) {
    Q_UNUSED(Sender);
    handleEnter(Key, Handled);
}

void TF_Single_Form5::B_SairClick(QObject* Sender) {
    Q_UNUSED(Sender);
    close();
}

void TF_Single_Form5::Sair1Click(QObject* Sender) {
    Q_UNUSED(Sender);
    // Going through the button means that a subclass that overrides B_SairClick also changes what
    // Escape does.
    B_Sair->performClick();
}
