#include "platform/ui/SingleLineText.h"

#include "platform/data/SqlText.h"

#include <QLineEdit>
#include <QValidator>

namespace platform::ui {

namespace {

// The line edit asks its validator after every change, whatever made it, and takes the text as
// the validator leaves it.
class SingleLineValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override {
        const QString kept = platform::data::withoutControlCharacters(input);
        if (kept.size() != input.size()) {
            pos -= int(input.left(pos).size() -
                       platform::data::withoutControlCharacters(input.left(pos)).size());
            input = kept;
        }
        return Acceptable;
    }
};

} // namespace

void keepSingleLine(QLineEdit* edit) {
    edit->setValidator(new SingleLineValidator(edit));
}

} // namespace platform::ui
