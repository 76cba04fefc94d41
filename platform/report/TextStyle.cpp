#include "platform/report/TextStyle.h"

namespace platform::report {

QFont reportFont(double pointSize, bool bold, bool italic) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    // Without shaping Latin text gets no ligatures, so a PDF's text reads "fiscal" and not
    // "\ufb01scal" when searched or copied.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::ForceOutline | QFont::PreferNoShaping));
    return font;
}

} // namespace platform::report
