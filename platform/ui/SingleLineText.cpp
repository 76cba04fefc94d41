#include "platform/ui/SingleLineText.h"

#include <QLineEdit>
#include <QValidator>

namespace platform::ui {

namespace {

bool separatesLines(QChar c) {
    return c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\v') || c == QLatin1Char('\f');
}

// The text on one line: a run of tabs and line breaks between two pieces of text becomes one
// space, so that cells or lines pasted together stay apart ("12\n34" is "12 34", which no
// number field takes, not 1234); such a run at either end goes, as the line break that ends a
// copied cell; every other control character goes where it stands. `pos` follows the
// character it stood before.
QString onOneLine(const QString& input, int& pos) {
    QString kept;
    kept.reserve(input.size());
    int keptPos = -1;
    bool pendingSpace = false;
    for (int i = 0; i < input.size(); ++i) {
        if (i == pos)
            keptPos = int(kept.size()) + (pendingSpace ? 1 : 0);
        const QChar c = input.at(i);
        if (separatesLines(c)) {
            pendingSpace = !kept.isEmpty();
            continue;
        }
        if (c.category() == QChar::Other_Control)
            continue;
        if (pendingSpace)
            kept += QLatin1Char(' ');
        pendingSpace = false;
        kept += c;
    }
    pos = keptPos < 0 ? int(kept.size()) : std::min(keptPos, int(kept.size()));
    return kept;
}

// The line edit asks its validator after every change, whatever made it, and takes the text as
// the validator leaves it.
class SingleLineValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override {
        int keptPos = pos;
        const QString kept = onOneLine(input, keptPos);
        if (kept != input) {
            input = kept;
            pos = keptPos;
        }
        return Acceptable;
    }
};

} // namespace

void keepSingleLine(QLineEdit* edit) {
    edit->setValidator(new SingleLineValidator(edit));
}

} // namespace platform::ui
