/*
 * Finds binds by name without regard to case and rebuilds the list for a new set of names,
 * carrying over the entries whose names remain.
 */
#include "platform/data/detail/ParamList.h"

#include "platform/data/DataError.h"

namespace platform::data {

Param* ParamList::find(const QString& name) {
    for (Param& p : m_params)
        if (p.name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

const Param* ParamList::find(const QString& name) const {
    // find changes nothing, so the const overload reuses it through const_cast.
    return const_cast<ParamList*>(this)->find(name);
}

Param& ParamList::byName(const QString& name) {
    if (Param* p = find(name))
        return *p;
    throw BindError(QStringLiteral("Parameter '%1' not found").arg(name));
}

QStringList ParamList::names() const {
    QStringList out;
    for (const Param& p : m_params)
        out.append(p.name());
    return out;
}

void ParamList::reset(const QStringList& names) {
    std::vector<Param> next;
    next.reserve(size_t(names.size()));
    for (const QString& name : names) {
        // Looked up in m_params before it is replaced at the end; a name differing only in case
        // takes the old entry.
        if (const Param* old = find(name)) {
            Param p = *old;
            next.push_back(p);
        } else {
            next.emplace_back(name);
        }
    }
    m_params = std::move(next);
}

} // namespace platform::data
