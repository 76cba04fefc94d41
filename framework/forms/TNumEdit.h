#pragma once

#include "framework/forms/NumEditRules.h"
#include "platform/ui/FocusHandlers.h"

#include <QClipboard>
#include <QLineEdit>
#include <functional>

class QKeyEvent;

// A one-line edit for one number. With the focus it holds the number in the fixed form
// ("1234,50") and lets through only keys that keep it a number of `Decimals` decimals (see
// NumEditRules); without the focus it paints the number itself, with thousands separators when
// `ShowSeparator` is set ("1.234,50"), where the focused edit shows its text. Its text stands at
// the top of a box as high as its font needs, which puts it where other edits centre theirs.
// Leaving it checks the range [`MinValue`, `MaxValue`] (no range while both are 0): out of range
// it calls `OnOutOfRange` (or beeps), selects the text and keeps the focus, and `onExit` does not
// run.
//
// The text is the only store of the number: `Value` reads and writes it. Every key goes
// through the chain, also each character of a key event that carries several; a paste is taken
// when it is a number in the regional form ("1.234,56" goes in as "1234,56") and the text it
// leaves is a number in the fixed form; dropped text only when the whole resulting text is one.
// Typing beyond the visible width is refused.
//
// The handlers run through Application::dispatch: onEnter after the fixed text is written on
// entering, onExit after a passed range check on leaving, onKeyDown for every key before
// anything else (setting handled swallows it), onKeyPress for every typed character before the
// chain (it may change the character or clear it to swallow it), onChange on every change of
// the text. ReadOnly, colours, tab stop and the rest are the line edit's own.
class TNumEdit : public QLineEdit, public platform::ui::FocusHandlers {
    Q_OBJECT
    Q_PROPERTY(int Decimals READ Decimals WRITE setDecimals)
    Q_PROPERTY(double MinValue READ MinValue WRITE setMinValue)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE setMaxValue)
    Q_PROPERTY(bool ShowSeparator READ ShowSeparator WRITE setShowSeparator)
    Q_PROPERTY(double Value READ Value WRITE setValue)
public:
    using TAlignment = num_edit_rules::Alignment;

    explicit TNumEdit(QWidget* parent = nullptr);
    ~TNumEdit() override;

    TAlignment Alignment() const { return m_alignment; }
    // Also for the focused edit; selects the whole text when focused.
    void setAlignment(TAlignment alignment);
    int Decimals() const { return m_decimals; }
    // Rewrites the text from the current value with the new number of decimals (0 to 18).
    void setDecimals(int decimals);
    double MinValue() const { return m_minValue; }
    void setMinValue(double value) { m_minValue = value; }
    double MaxValue() const { return m_maxValue; }
    void setMaxValue(double value) { m_maxValue = value; }
    bool ShowSeparator() const { return m_showSeparator; }
    void setShowSeparator(bool on);
    // The text read as a number (num_edit_rules::ParseText).
    double Value() const;
    // Writes the value in the fixed form; selects the whole text when focused.
    void setValue(double value);

    // Whether the value lies in the range (always, without one).
    bool inRange() const;
    // The text the control paints while it does not have the focus.
    QString paintedText() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Pastes the clipboard's text over the selection when it is a number the control takes
    // (num_edit_rules::pasteText); otherwise beeps and changes nothing. Every paste path of the
    // edit comes here.
    void pasteChecked(QClipboard::Mode mode = QClipboard::Clipboard);

    // onEnter and onExit are FocusHandlers', so that leaving the control from code finds them.
    std::function<void(QKeyEvent* key, bool& handled)> onKeyDown;
    std::function<void(QChar& key)> onKeyPress;
    std::function<void()> onChange;
    std::function<void(QObject* sender)> OnOutOfRange;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QChar decimal() const;
    num_edit_rules::EditState editState() const;
    // Runs one character through onKeyPress and the chain and hands what is left to the edit.
    void typeCharacter(QChar key);
    // Text that came in one event, character by character as if typed.
    void typeText(const QString& typed);
    // Applies a state the chain or a paste produced; false (and a beep) when it does not fit
    // the visible width or the maximum length.
    bool apply(const num_edit_rules::EditState& state);
    bool fits(const QString& text) const;
    // After a change the edit made itself (a drop, an item of its context menu): keeps the
    // text when it is a number that fits, otherwise puts `before` back with a beep.
    bool keepOnlyANumber(const QString& before, int caret);
    // Keeps the focus after a failed range check; true when the value may leave.
    bool leaveChecked();
    int frameWidth() const;
    // Where the line edit lays out a text at the top of its box: the line it keeps for the
    // text, from the text's top. The unfocused control paints there too.
    QRect textLine() const;

    TAlignment m_alignment = TAlignment::Right;
    int m_decimals = 2;
    double m_minValue = 0;
    double m_maxValue = 0;
    bool m_showSeparator = true;
    // The focus came with a mouse press: that press selects the whole text.
    bool m_selectOnPress = false;
    // A range refusal is being handled: a further loss of the focus before the event loop runs
    // again (a form clearing the focus outright) is refused without a second notice.
    bool m_refusing = false;
};
