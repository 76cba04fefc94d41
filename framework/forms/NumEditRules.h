#pragma once

#include <QChar>
#include <QLocale>
#include <QString>
#include <optional>

// The rules of the numeric edit (TNumEdit) that need no widget: reading the text as a number,
// the two text forms of a number, the chain that judges each typed key, the judgement of pasted
// text, the range check and where the unfocused text is painted. The control feeds them its
// text, caret and selection and applies what comes back; the tables of the tests call them
// without a display.
//
// The text is the only store of the number. While the control has the focus the text is in the
// fixed form: an optional leading "-", digits, and at most `decimals` decimals behind the
// regional decimal separator. Every key the chain lets through keeps the text in that form.
namespace num_edit_rules {

// The characters the edit receives for the clipboard keys and backspace.
inline constexpr char16_t kCopy = 3;
inline constexpr char16_t kBackspace = 8;
inline constexpr char16_t kPaste = 22;
inline constexpr char16_t kCut = 24;

enum class Alignment { Left, Right, Center };

// The regional decimal separator of a locale (its first character).
QChar decimalSeparator(const QLocale& locale = QLocale());

// Text, caret and selection of the edit. With a selection, caret is where it starts, as the
// edit reports it; the whole text counts as selected when selLength equals the text's length,
// so an empty text is wholly selected.
struct EditState {
    QString text;
    int caret = 0;
    int selLength = 0;
    bool allSelected() const { return selLength == text.size(); }
};

// One key on its way through the chain: the edit's state as the steps leave it, the key that
// is still standing (a null QChar once swallowed) and whether a step refused it with a beep.
struct KeyStep {
    EditState state;
    QChar key;
    bool beep = false;
    bool swallowed() const { return key.isNull(); }
};

// Text to number: the digits and the first decimal separator are read, everything else
// (thousands separators, signs, letters, a second separator) is skipped; a leading "-" makes it
// negative unless no digit is read. A text without digits reads as 0; one with more digits
// than a double holds reads as an infinity, which the control never takes.
double ParseText(const QString& text, QChar decimal);

// The value with exactly `decimals` decimals, half-up on its decimal form, a leading "-" for a
// negative value; the fixed form has no thousands separators, the number form has them.
QString fixedText(double value, int decimals, const QLocale& locale = QLocale());
QString numberText(double value, int decimals, const QLocale& locale = QLocale());

// Whether a text is in the fixed form the control edits: optional "-", digits, and with
// decimals > 0 optionally the separator and at most `decimals` digits behind it. The partial
// texts typing passes through ("", "-", ",", "-,") are in that form.
bool isEditText(const QString& text, int decimals, QChar decimal);

// The steps of the chain, in the order keyPress runs them.
// "," and "." become the separator; only the clipboard keys, backspace, the separator, "-" and
// digits are accepted; nothing is typed in front of a minus sign; the separator is refused
// without decimals.
void FilterKey(KeyStep& step, int decimals, QChar decimal);
// "-" toggles the sign in place, keeping the caret among the digits, unless the whole text is
// selected (then it is typed over it); zero stays as it is.
void ToggleSign(KeyStep& step, QChar decimal);
// The separator with one already in the text moves the caret behind it; otherwise the digits
// behind the caret that would become more than `decimals` decimals are cut, which drops a
// partial selection. A minus sign in front is never cut off nor passed.
void HandleSeparator(KeyStep& step, int decimals, QChar decimal);
// With a full decimal part and the caret in it, a typed key takes the place of a decimal (the
// last one is dropped) and nothing more is typed at the end; backspace still deletes there.
void LimitDecimals(KeyStep& step, int decimals, QChar decimal);

// The four steps for one key (the screen's own key handler has run before).
KeyStep keyPress(const EditState& state, QChar key, int decimals, QChar decimal);
// What the edit itself does with a key still standing: a character replaces the selection or
// goes in at the caret; backspace deletes the selection or the character before the caret; cut
// deletes the selection; copy changes nothing. Paste goes through pasteText.
EditState typeKey(const EditState& state, QChar key);
// The text pasted over the selection, or at the caret, when the paste is a number in the
// regional form (an optional "-", digits optionally grouped in threes, the separator and at
// most `decimals` decimals; blanks around it dropped, as a value copied from a list often ends
// in a line break) and the text it leaves is one the control edits. The paste goes in as the
// control reads it, without its thousands separators: "1.234,56" as "1234,56". Nothing when
// it is refused ("NaN", "1,234.56", "1.5", two separators, too many decimals).
std::optional<EditState> pasteText(const EditState& state, const QString& pasted, int decimals,
                                   const QLocale& locale = QLocale());

// Both bounds 0: no range. Otherwise the value must lie within both bounds, so a single non-zero
// bound does not switch the other one off.
bool CheckRange(double value, double minValue, double maxValue);

// The x at which the unfocused control paints a text of `textWidth` pixels on the line of
// `lineWidth` pixels from `lineLeft` that the edit keeps for its text: where the focused edit
// shows the same text, so that the text does not move when the focus comes or goes. The edit
// keeps the caret's pixel free behind the text.
int paintX(Alignment alignment, int lineLeft, int lineWidth, int textWidth);

} // namespace num_edit_rules
