#include "framework/search/ServerCase.h"

namespace server_case {

namespace {

template <class Map> QString mapEach(const QString& text, Map map) {
    QString mapped;
    mapped.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() &&
            text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        const char32_t m = map(c);
        if (QChar::requiresSurrogates(m)) {
            mapped += QChar(QChar::highSurrogate(m));
            mapped += QChar(QChar::lowSurrogate(m));
        } else {
            mapped += QChar(char16_t(m));
        }
    }
    return mapped;
}

// Qt's per-character mapping leaves a character as it is where the full mapping takes two
// characters (İ to "i̇", ᾳ to "ΑΙ"); the server's simple mapping has one character for these.
char32_t simpleUpper(char32_t c) {
    if ((c >= 0x1F80 && c <= 0x1F87) || (c >= 0x1F90 && c <= 0x1F97) ||
        (c >= 0x1FA0 && c <= 0x1FA7))
        return c + 8;
    if (c == 0x1FB3 || c == 0x1FC3 || c == 0x1FF3)
        return c + 9;
    return QChar::toUpper(c);
}

char32_t simpleLower(char32_t c) {
    return c == 0x0130 ? U'i' : QChar::toLower(c);
}

} // namespace

QString upper(const QString& text) {
    return mapEach(text, simpleUpper);
}

QString lower(const QString& text) {
    return mapEach(text, simpleLower);
}

} // namespace server_case
