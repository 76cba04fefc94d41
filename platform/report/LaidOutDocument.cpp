#include "platform/report/LaidOutDocument.h"

#include <algorithm>

namespace platform::report {

std::vector<TextItem> LaidOutPage::textsOf(BandKind band) const {
    std::vector<TextItem> result;
    for (const TextItem& item : texts) {
        if (item.band == band)
            result.push_back(item);
    }
    // Items of one printed line share their top up to rounding; compare in hundredths of a
    // millimetre so that they sort left to right.
    std::stable_sort(result.begin(), result.end(), [](const TextItem& a, const TextItem& b) {
        const auto ta = qRound(a.box.top() * 100.0);
        const auto tb = qRound(b.box.top() * 100.0);
        return ta != tb ? ta < tb : a.box.left() < b.box.left();
    });
    return result;
}

QStringList LaidOutPage::textLines(BandKind band) const {
    QStringList result;
    for (const TextItem& item : textsOf(band))
        result << item.text;
    return result;
}

} // namespace platform::report
