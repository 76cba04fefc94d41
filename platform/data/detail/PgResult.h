/*
 * Move-only owner of one PGresult: the destructor and reset free it with PQclear, a move hands the
 * pointer over and empties the source, and release gives it up without freeing.
 */
#pragma once

#include <libpq-fe.h>
#include <utility>

namespace platform::data {

// Owns a PGresult and clears it on every path.
class PgResult {
public:
    PgResult() = default;
    explicit PgResult(PGresult* result)
        : m_result(result) {}
    ~PgResult() { reset(); }
    PgResult(PgResult&& other) noexcept
        : m_result(std::exchange(other.m_result, nullptr)) {}
    PgResult& operator=(PgResult&& other) noexcept {
        if (this != &other) {
            // Self-move is skipped, since reset would otherwise free the result about to be kept.
            reset();
            m_result = std::exchange(other.m_result, nullptr);
        }
        return *this;
    }
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;

    PGresult* get() const { return m_result; }
    // The caller then owns the result and must clear it.
    PGresult* release() { return std::exchange(m_result, nullptr); }
    void reset(PGresult* result = nullptr) {
        if (m_result)
            PQclear(m_result);
        m_result = result;
    }
    explicit operator bool() const { return m_result != nullptr; }
    ExecStatusType status() const { return PQresultStatus(m_result); }

private:
    PGresult* m_result = nullptr;
};

} // namespace platform::data
