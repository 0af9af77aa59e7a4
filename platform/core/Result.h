/*
 * Carries either a value or an Error out of a call, and expects the caller to ask ok() before
 * taking one of them. The implicit constructors let a function return a plain value or an Error
 * directly. The void form has no value to hold, so it stores just an optional Error.
 */
#pragma once

#include "platform/core/Error.h"

#include <cassert>
#include <optional>
#include <utility>
#include <variant>

namespace core {

// A value or the Error that prevented it, for platform calls that can fail.
template<typename T> class [[nodiscard]] Result {
public:
    Result(T value)
        : m_storage(std::in_place_index<0>, std::move(value))
    {
    }
    Result(Error error)
        : m_storage(std::in_place_index<1>, std::move(error))
    {
    }

    bool ok() const { return m_storage.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() &
    {
        // With asserts compiled out, std::get still throws std::bad_variant_access when there is
        // an Error instead.
        assert(ok());
        return std::get<0>(m_storage);
    }
    T const& value() const&
    {
        assert(ok());
        return std::get<0>(m_storage);
    }
    T&& value() &&
    {
        assert(ok());
        return std::get<0>(std::move(m_storage));
    }
    // Copies the held value, even when called on a temporary.
    T valueOr(T fallback) const { return ok() ? std::get<0>(m_storage) : std::move(fallback); }
    Error const& error() const
    {
        assert(!ok());
        return std::get<1>(m_storage);
    }

    T* operator->() { return &value(); }
    T const* operator->() const { return &value(); }
    // On a temporary, * binds to the const form and copies, where value() moves.
    T& operator*() & { return value(); }
    T const& operator*() const& { return value(); }

private:
    std::variant<T, Error> m_storage;
};

template<> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error)
        : m_error(std::move(error))
    {
    }
    static Result success() { return {}; }

    // No error means success, so a default-constructed Result is a successful one.
    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    Error const& error() const
    {
        assert(!ok());
        return *m_error;
    }

private:
    std::optional<Error> m_error;
};

}
