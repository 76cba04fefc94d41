#include "framework/forms/TF_Single_Form5.h"

#include "framework/shell/FormParts.h"
#include "platform/ui/Application.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPalette>

TF_Single_Form5::TF_Single_Form5(QWidget* parent)
    : TF_Global_Form5(parent) {
    setObjectName(QStringLiteral("F_Single_Form5"));
    setBorderStyle(BorderStyle::Sizeable);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    setKeyPreview(true);

    B_Sair = form_parts::addButton(Panel_ToolBar, "B_Sair", "&Sair", "Fechar a tela",
                                   platform::ui::Glyph::Exit);

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = form_parts::addItem(PopupMenu3, "Sair1", "&Sair", QKeySequence(Qt::Key_Escape));
    setPopupMenu(PopupMenu3);

    B_Sair->setOnClick([this] { B_SairClick(B_Sair); });
    Sair1->setOnClick([this] { Sair1Click(Sair1); });
}

TF_Single_Form5::~TF_Single_Form5() = default;

void TF_Single_Form5::FormCreate(QObject* Sender) {
    Q_UNUSED(Sender);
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
    B_Sair->performClick();
}
