#include "platform/ui/DBText.h"

namespace platform::ui {

DBText::DBText(QWidget* parent)
    : ElidingLabel(parent)
    , m_link(this) {
    // One line of text, like the edits beside it; layouts give it no extra height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(&m_link, &FieldDataLink::reload, this, [this] { setText(m_link.displayText()); });
}

} // namespace platform::ui
