#include "framework/forms/TNumEdit.h"

#include "platform/ui/Application.h"
#include "platform/ui/ConnectHandler.h"
#include "platform/ui/FocusReason.h"
#include "platform/ui/RunHandler.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <cmath>

using platform::ui::Application;
using platform::ui::runHandler;
namespace rules = num_edit_rules;

namespace {

// The line edit keeps this many pixels free on each side of its text, and this many over a
// text at the top of its box (Qt's own constants).
constexpr int kLineEditMargin = 2;
constexpr int kLineEditTopMargin = 1;

Qt::Alignment qtAlignment(rules::Alignment alignment) {
    // Top, as the painted text sits at the top margin; the text does not jump on entering.
    switch (alignment) {
    case rules::Alignment::Left:
        return Qt::AlignLeft | Qt::AlignTop;
    case rules::Alignment::Center:
        return Qt::AlignHCenter | Qt::AlignTop;
    case rules::Alignment::Right:
        break;
    }
    return Qt::AlignRight | Qt::AlignTop;
}

// The character a key types as the chain sees it: the clipboard keys and backspace as their
// control characters, Ctrl with a letter as its control character (refused by the chain),
// otherwise the printable character. Keys that type nothing (arrows, Delete, Home, End) and the
// keys the form acts on (Enter, Esc, Tab) give none and reach the edit unjudged: they only move
// the caret or delete, which keeps a number a number.
QChar characterOf(const QKeyEvent* e) {
    if (e->matches(QKeySequence::Copy))
        return QChar(rules::kCopy);
    if (e->matches(QKeySequence::Cut))
        return QChar(rules::kCut);
    if (e->matches(QKeySequence::Paste))
        return QChar(rules::kPaste);
    const int key = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers();
    if (key == Qt::Key_Backspace)
        return QChar(mods & Qt::ControlModifier ? 127 : rules::kBackspace);
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
        key == Qt::Key_Tab || key == Qt::Key_Backtab || (mods & Qt::AltModifier))
        return {};
    if ((mods & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return QChar(key - Qt::Key_A + 1);
    const QString text = e->text();
    if (text.size() == 1 && text[0].isPrint())
        return text[0];
    return {};
}

} // namespace

TNumEdit::TNumEdit(QWidget* parent)
    : QLineEdit(parent) {
    // Composed input would reach the text past the key chain; a number needs none.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    QLineEdit::setAlignment(qtAlignment(m_alignment));
    setText(rules::fixedText(0, m_decimals));
    platform::ui::connectHandler(this, &QLineEdit::textChanged, this, [this] {
        if (onChange)
            onChange();
    });
}

TNumEdit::~TNumEdit() = default;

QChar TNumEdit::decimal() const {
    return rules::decimalSeparator(QLocale());
}

void TNumEdit::setAlignment(TAlignment alignment) {
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    QLineEdit::setAlignment(qtAlignment(alignment));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setDecimals(int decimals) {
    const double value = Value();
    m_decimals = qBound(0, decimals, 18);
    setText(rules::fixedText(value, m_decimals));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setShowSeparator(bool on) {
    if (on == m_showSeparator)
        return;
    m_showSeparator = on;
    update();
}

double TNumEdit::Value() const {
    return rules::ParseText(text(), decimal());
}

void TNumEdit::setValue(double value) {
    setText(rules::fixedText(value, m_decimals));
    if (hasFocus())
        selectAll();
    update();
}

bool TNumEdit::inRange() const {
    return rules::CheckRange(Value(), m_minValue, m_maxValue);
}

QString TNumEdit::paintedText() const {
    return m_showSeparator ? rules::numberText(Value(), m_decimals)
                           : rules::fixedText(Value(), m_decimals);
}

rules::EditState TNumEdit::editState() const {
    const bool selected = hasSelectedText();
    return {text(), selected ? selectionStart() : cursorPosition(),
            selected ? selectionLength() : 0};
}

bool TNumEdit::fits(const QString& candidate) const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &option, this) - textMargins();
    // Room for the caret behind the last character, as the edit needs it.
    return fontMetrics().horizontalAdvance(candidate) <=
           contents.width() - 2 * kLineEditMargin - 1;
}

bool TNumEdit::apply(const rules::EditState& state) {
    const bool grows = state.text.size() > text().size();
    if (grows && (state.text.size() > maxLength() || !fits(state.text) ||
                  !std::isfinite(rules::ParseText(state.text, decimal())))) {
        Application::beep();
        return false;
    }
    if (state.text != text())
        setText(state.text);
    if (state.selLength > 0)
        setSelection(state.caret, state.selLength);
    else
        setCursorPosition(state.caret);
    return true;
}

void TNumEdit::typeCharacter(QChar key) {
    if (onKeyPress && !runHandler([&] { onKeyPress(key); }))
        return;
    if (key.isNull())
        return;
    if (isReadOnly()) {
        // The sign and separator steps rewrite the text themselves; a read-only edit only copies.
        if (key == QChar(rules::kCopy))
            copy();
        return;
    }
    const rules::KeyStep step = rules::keyPress(editState(), key, m_decimals, decimal());
    if (step.beep)
        Application::beep();
    if (step.swallowed()) {
        apply(step.state);
        return;
    }
    if (step.key == QChar(rules::kCopy)) {
        copy();
    } else if (step.key == QChar(rules::kCut)) {
        cut();
    } else if (step.key == QChar(rules::kPaste)) {
        pasteChecked();
    } else {
        // Computed as a whole so that a refused key leaves the text as it was, also when a step
        // had already cut it.
        apply(rules::typeKey(step.state, step.key));
    }
}

void TNumEdit::typeText(const QString& typed) {
    for (const QChar c : typed) {
        // A control character amid typed text is no key of the chain (a backspace or a paste
        // in an input method's text must not act as one).
        if (c.isPrint())
            typeCharacter(c);
        else
            Application::beep();
    }
}

void TNumEdit::pasteChecked(QClipboard::Mode mode) {
    if (isReadOnly())
        return;
    const std::optional<rules::EditState> pasted =
        rules::pasteText(editState(), QGuiApplication::clipboard()->text(mode), m_decimals);
    if (!pasted) {
        Application::beep();
        return;
    }
    apply(*pasted);
}

void TNumEdit::keyPressEvent(QKeyEvent* event) {
    if (onKeyDown) {
        bool handled = false;
        if (!runHandler([&] { onKeyDown(event, handled); }) || handled) {
            event->accept();
            return;
        }
    }
    const QChar key = characterOf(event);
    if (!key.isNull()) {
        event->accept();
        typeCharacter(key);
        return;
    }
    // A key event can carry several characters (an input method, a scripted key): each goes
    // through the chain as if typed by itself, never into the text unjudged.
    if (event->text().size() > 1) {
        event->accept();
        typeText(event->text());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TNumEdit::inputMethodEvent(QInputMethodEvent* event) {
    typeText(event->commitString());
    event->accept();
}

void TNumEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu's paste would write straight into the text (QLineEdit::paste is not virtual):
    // it pastes as the keys do instead. What any other item leaves is judged against the text
    // the menu opened on; each check is connected after the edit's own slot and runs after it.
    const QString before = text();
    const int caret = cursorPosition();
    for (QAction* action : menu->actions()) {
        // The paste item is the one wired to the edit's paste, whatever its translated text;
        // Qt wires its menu by signature, so it is found and unwired by signature.
        if (disconnect(action, SIGNAL(triggered()), this, SLOT(paste())))
            platform::ui::connectHandler(action, &QAction::triggered, this,
                                         [this] { pasteChecked(); });
        platform::ui::connectHandler(action, &QAction::triggered, this,
                                     [this, before, caret] { keepOnlyANumber(before, caret); });
    }
    menu->popup(event->globalPos());
    event->accept();
}

void TNumEdit::dropEvent(QDropEvent* event) {
    const QString before = text();
    const int caret = cursorPosition();
    QLineEdit::dropEvent(event);
    if (keepOnlyANumber(before, caret))
        return;
    // Refused, so a source that moves its text keeps it.
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
}

bool TNumEdit::keepOnlyANumber(const QString& before, int caret) {
    const QString after = text();
    const bool grows = after.size() > before.size();
    if (rules::isEditText(after, m_decimals, decimal()) && (!grows || fits(after)))
        return true;
    setText(before);
    setCursorPosition(caret);
    Application::beep();
    return false;
}

void TNumEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    if (m_selectOnPress && event->button() == Qt::LeftButton)
        selectAll();
    m_selectOnPress = false;
}

void TNumEdit::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button pastes the selection of the window system, past the keys.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        pasteChecked(QClipboard::Selection);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TNumEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Coming back from a message box or a popup, or taking the focus back after a refused
    // leave, is no entering.
    if (platform::ui::isWindowSwitch(event))
        return;
    setText(rules::fixedText(Value(), m_decimals));
    if (onEnter)
        runHandler(onEnter);
    selectAll();
    m_selectOnPress = event->reason() == Qt::MouseFocusReason;
}

void TNumEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    m_selectOnPress = false;
    if (platform::ui::isWindowSwitch(event))
        return;
    if (!leaveChecked())
        return;
    update();
    if (onExit)
        runHandler(onExit);
}

bool TNumEdit::leaveChecked() {
    if (!isVisible() || !isEnabled())
        return true; // a hidden or disabled control cannot keep the focus
    if (inRange())
        return true;
    // The focus comes back at once, before the control that was to get it has been entered.
    // The reason makes that control see a window switch, so its exit handling stays quiet.
    setFocus(Qt::PopupFocusReason);
    if (!m_refusing) {
        m_refusing = true;
        if (OnOutOfRange)
            runHandler([this] { OnOutOfRange(this); });
        else
            Application::beep();
        // Cleared only once the event loop runs again, so that a notice showing a message box
        // does not clear it before the caller that moved the focus has finished.
        QTimer::singleShot(0, this, [this] { m_refusing = false; });
    }
    selectAll();
    return false;
}

int TNumEdit::frameWidth() const {
    if (!hasFrame())
        return 0;
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
}

QRect TNumEdit::textLine() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &option, this) - textMargins();
    return contents.adjusted(kLineEditMargin, kLineEditTopMargin, -kLineEditMargin, 0);
}

QSize TNumEdit::sizeHint() const {
    // As high as the font and the margins over and under the text: the text sits at the top,
    // so that is what centres it, as every other edit's text is centred.
    const QMargins margins = textMargins();
    return {QLineEdit::sizeHint().width(), fontMetrics().height() + 2 * kLineEditTopMargin +
                                               margins.top() + margins.bottom() +
                                               2 * frameWidth()};
}

QSize TNumEdit::minimumSizeHint() const {
    return {QLineEdit::minimumSizeHint().width(), sizeHint().height()};
}

void TNumEdit::paintEvent(QPaintEvent* event) {
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    const int frame = frameWidth();
    const QString shown = paintedText();
    const QFontMetrics metrics(font());
    const QRect line = textLine();
    const int x =
        rules::paintX(m_alignment, line.left(), line.width(), metrics.horizontalAdvance(shown));
    painter.setClipRect(rect().adjusted(frame, frame, -frame, -frame));
    painter.setFont(font());
    painter.setPen(isEnabled() ? palette().color(QPalette::Text)
                               : palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(x, line.top() + metrics.ascent(), shown);
}
