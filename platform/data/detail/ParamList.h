#pragma once

#include "platform/data/Param.h"

#include <QStringList>
#include <vector>

namespace platform::data {

// The binds of a statement in order of first use. Names compare without regard to case.
class ParamList {
public:
    int count() const { return int(m_params.size()); }
    bool isEmpty() const { return m_params.empty(); }
    Param& operator[](int i) { return m_params.at(size_t(i)); }
    const Param& operator[](int i) const { return m_params.at(size_t(i)); }
    Param& at(int i) { return m_params.at(size_t(i)); }
    const Param& at(int i) const { return m_params.at(size_t(i)); }
    // nullptr when there is no such bind.
    Param* find(const QString& name);
    const Param* find(const QString& name) const;
    // Throws BindError "Parameter 'x' not found".
    Param& byName(const QString& name);
    QStringList names() const;

    // Replaces the list by the given names; values of names that remain are kept.
    void reset(const QStringList& names);

    std::vector<Param>::iterator begin() { return m_params.begin(); }
    std::vector<Param>::iterator end() { return m_params.end(); }
    std::vector<Param>::const_iterator begin() const { return m_params.begin(); }
    std::vector<Param>::const_iterator end() const { return m_params.end(); }

private:
    std::vector<Param> m_params;
};

} // namespace platform::data
