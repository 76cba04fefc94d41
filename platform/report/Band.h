#pragma once

#include <vector>

#include <QString>

#include "platform/report/Element.h"

namespace platform::report {

enum class BandKind { PageHeader, ColumnHeader, Detail, Summary, PageFooter };

// A horizontal strip of the page with its elements. The page header and column header open
// every page, the detail is repeated for every row, the summary follows the last row and the
// page footer sits at the foot of every page. A band of height 0 with no elements prints
// nothing.
class Band {
public:
    double height() const { return m_height; }
    void setHeight(double heightMm) { m_height = heightMm; }

    // Returns the added element for chained setters; the reference lasts until the next add.
    template <class T> T& add(T element) {
        m_elements.emplace_back(std::move(element));
        return std::get<T>(m_elements.back());
    }

    std::vector<Element>& elements() { return m_elements; }
    const std::vector<Element>& elements() const { return m_elements; }
    bool isEmpty() const { return m_height <= 0.0 && m_elements.empty(); }

    // The element with this name, or null; callers fill labels before printing this way.
    Element* find(const QString& name);
    template <class T> T* findAs(const QString& name) {
        Element* element = find(name);
        return element ? std::get_if<T>(element) : nullptr;
    }
    // Removes the named element; false when there is none.
    bool remove(const QString& name);

private:
    double m_height = 0.0;
    std::vector<Element> m_elements;
};

} // namespace platform::report
