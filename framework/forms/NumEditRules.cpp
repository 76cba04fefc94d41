#include "framework/forms/NumEditRules.h"

#include "platform/data/Field.h"
#include "platform/data/NumberText.h"

#include <QtGlobal>
#include <cmath>

namespace num_edit_rules {

namespace {

const QChar kMinus = QLatin1Char('-');

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isClipboardKey(QChar k) {
    return k == QChar(kCopy) || k == QChar(kCut) || k == QChar(kPaste);
}

void refuse(KeyStep& step) {
    step.key = QChar();
    step.beep = true;
}

// The data layer's formatting (half-up on the decimal value), with "-" as the sign whatever
// the locale writes, since the text is read back by its first character.
QString formatted(double value, int decimals, bool grouped, const QLocale& locale) {
    QString pattern = grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals > 0)
        pattern += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    QString text = platform::data::formatNumber(value, pattern, locale);
    const QString sign = locale.negativeSign();
    if (sign != QString(kMinus) && text.startsWith(sign))
        text.replace(0, sign.size(), kMinus);
    return text;
}

} // namespace

QChar decimalSeparator(const QLocale& locale) {
    const QString point = locale.decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.front();
}

double ParseText(const QString& text, QChar decimal) {
    QString digits = QStringLiteral("0");
    bool separator = false;
    for (QChar c : text) {
        if (isDigit(c)) {
            digits += c;
        } else if (c == decimal && !separator) {
            digits += QLatin1Char('.');
            separator = true;
        }
    }
    const bool zeroDigits = digits == QLatin1String("0");
    if (separator)
        digits += QLatin1Char('0'); // "12," reads as 12
    bool ok = false;
    double value = QLocale::c().toDouble(digits, &ok);
    if (!ok)
        value = HUGE_VAL; // more digits than a double holds: no number the control takes
    return !zeroDigits && text.startsWith(kMinus) ? -value : value;
}

QString fixedText(double value, int decimals, const QLocale& locale) {
    return formatted(value, decimals, false, locale);
}

QString numberText(double value, int decimals, const QLocale& locale) {
    return formatted(value, decimals, true, locale);
}

bool isEditText(const QString& text, int decimals, QChar decimal) {
    qsizetype i = text.startsWith(kMinus) ? 1 : 0;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    if (i == text.size())
        return true;
    if (text[i] != decimal || decimals <= 0)
        return false;
    const qsizetype decimalsStart = ++i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i == text.size() && i - decimalsStart <= decimals;
}

void FilterKey(KeyStep& step, int decimals, QChar decimal) {
    QChar& k = step.key;
    if (k == QLatin1Char(',') || k == QLatin1Char('.'))
        k = decimal;
    const bool accepted = k == QChar(kCopy) || k == QChar(kBackspace) || k == QChar(kPaste) ||
                          k == QChar(kCut) || k == decimal || k == kMinus || isDigit(k);
    if (!accepted) {
        refuse(step);
        return;
    }
    // Nothing goes in front of a minus sign. The sign itself is what counts, not the value:
    // a lone "-" (typed over a selection) reads as 0 and must not get digits in front either.
    const EditState& s = step.state;
    if (s.text.startsWith(kMinus) && s.caret == 0 && s.selLength == 0 && k != kMinus) {
        refuse(step);
        return;
    }
    if (k == decimal && decimals == 0)
        refuse(step);
}

void ToggleSign(KeyStep& step, QChar decimal) {
    EditState& s = step.state;
    if (s.allSelected())
        return; // typed over the selection like any character
    const double value = ParseText(s.text, decimal);
    const int oldLength = int(s.text.size());
    if (value > 0)
        s.text.prepend(kMinus);
    else if (value < 0)
        s.text.remove(0, 1);
    s.caret = qBound(0, s.caret + int(s.text.size()) - oldLength, int(s.text.size()));
    s.selLength = 0;
    step.key = QChar();
}

void HandleSeparator(KeyStep& step, int decimals, QChar decimal) {
    EditState& s = step.state;
    if (s.allSelected())
        return; // the separator replaces the text
    const qsizetype present = s.text.indexOf(decimal);
    if (present >= 0) {
        s.caret = int(present) + 1;
        s.selLength = 0;
        step.key = QChar();
        return;
    }
    // The minus sign stays in front: a selection that starts on it starts behind it, so the
    // separator never lands before the sign nor takes it away.
    if (s.text.startsWith(kMinus) && s.caret == 0 && s.selLength > 0) {
        s.caret = 1;
        --s.selLength;
    }
    // The digits behind the caret become the decimals, at most `decimals` of them: the text is
    // cut behind them, which drops the selection ("12345" with "23" selected gives "1,23"), and
    // the separator goes in at the caret. When nothing is cut it replaces the selection.
    if (s.caret + decimals < s.text.size()) {
        s.text.truncate(s.caret + decimals);
        s.selLength = 0;
    }
}

void LimitDecimals(KeyStep& step, int decimals, QChar decimal) {
    // The clipboard keys type nothing: copy and cut must not cost a decimal, and a paste is
    // judged as a whole by the control.
    if (isClipboardKey(step.key))
        return;
    EditState& s = step.state;
    const int p = int(s.text.indexOf(decimal)) + 1; // 1-based, 0 without separator
    const int n = int(s.text.size());
    if (p == 0 || s.caret < p || n - p < decimals || s.selLength != 0)
        return;
    if (s.caret < n)
        s.text.chop(1); // the key takes the place of a decimal
    else if (step.key != QChar(kBackspace))
        refuse(step);
}

KeyStep keyPress(const EditState& state, QChar key, int decimals, QChar decimal) {
    KeyStep step{state, key};
    if (step.key.isNull())
        return step;
    FilterKey(step, decimals, decimal);
    if (step.key == kMinus)
        ToggleSign(step, decimal);
    if (!step.key.isNull() && step.key == decimal)
        HandleSeparator(step, decimals, decimal);
    if (!step.key.isNull())
        LimitDecimals(step, decimals, decimal);
    return step;
}

EditState typeKey(const EditState& state, QChar key) {
    EditState s = state;
    if (key.isNull() || key == QChar(kCopy) || key == QChar(kPaste))
        return s;
    if (key == QChar(kCut) || (key == QChar(kBackspace) && s.selLength > 0)) {
        s.text.remove(s.caret, s.selLength);
    } else if (key == QChar(kBackspace)) {
        if (s.caret > 0)
            s.text.remove(--s.caret, 1);
    } else {
        s.text.replace(s.caret, s.selLength, key);
        ++s.caret;
    }
    s.selLength = 0;
    return s;
}

std::optional<EditState> pasteText(const EditState& state, const QString& pasted, int decimals,
                                   const QLocale& locale) {
    const std::optional<platform::data::RegionalNumber> number =
        platform::data::readRegionalNumber(pasted.trimmed(), locale);
    if (!number || int(number->decimals.size()) > decimals || (number->separator && decimals == 0))
        return std::nullopt;
    // As the control reads a text: the thousands separators are skipped.
    const QChar decimal = decimalSeparator(locale);
    QString t = number->negative ? QString(kMinus) : QString();
    t += number->whole;
    if (number->separator)
        t += decimal + number->decimals;
    EditState s = state;
    s.text.replace(s.caret, s.selLength, t);
    s.caret += int(t.size());
    s.selLength = 0;
    if (!isEditText(s.text, decimals, decimal))
        return std::nullopt;
    return s;
}

bool CheckRange(double value, double minValue, double maxValue) {
    if (maxValue == 0 && minValue == 0)
        return true;
    return value <= maxValue && value >= minValue;
}

int paintX(Alignment alignment, int lineLeft, int lineWidth, int textWidth) {
    // The room the edit takes for the text is its width and the caret behind it; the rest of
    // the line is the indent that places it.
    const int used = textWidth + 1;
    switch (alignment) {
    case Alignment::Left:
        break;
    case Alignment::Right:
        return lineLeft + lineWidth - used - 1;
    case Alignment::Center:
        return lineLeft + (lineWidth - used) / 2;
    }
    return lineLeft;
}

} // namespace num_edit_rules
