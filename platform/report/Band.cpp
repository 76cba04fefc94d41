#include "platform/report/Band.h"

#include <algorithm>

namespace platform::report {

namespace {

const QString& nameOf(const Element& element) {
    return std::visit([](const auto& e) -> const QString& { return e.name; }, element);
}

} // namespace

Element* Band::find(const QString& name) {
    if (name.isEmpty())
        return nullptr;
    auto it = std::find_if(m_elements.begin(), m_elements.end(),
                           [&](const Element& e) { return nameOf(e) == name; });
    return it == m_elements.end() ? nullptr : &*it;
}

bool Band::remove(const QString& name) {
    if (name.isEmpty())
        return false;
    auto it = std::find_if(m_elements.begin(), m_elements.end(),
                           [&](const Element& e) { return nameOf(e) == name; });
    if (it == m_elements.end())
        return false;
    m_elements.erase(it);
    return true;
}

} // namespace platform::report
