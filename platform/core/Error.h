#pragma once

#include "platform/core/Value.h"

#include <cstdint>
#include <memory>
#include <string>

namespace core {

// The platform's error value: a domain, a small code, a description for the
// reader, user info, and the error that caused it.
class Error {
public:
    // User-info keys as the platform spells them.
    static constexpr std::string_view localizedDescriptionKey = "NSLocalizedDescription";
    static constexpr std::string_view underlyingErrorKey = "NSUnderlyingError";

    Error(std::string domain, std::int64_t code, std::string localizedDescription = {}, Value userInfo = {},
        std::shared_ptr<Error const> underlying = {});

    std::string const& domain() const { return m_domain; }
    std::int64_t code() const { return m_code; }
    // The description given, else the user info's, else the platform's
    // generic sentence naming domain and code.
    std::string localizedDescription() const;
    Value const& userInfo() const { return m_userInfo; }
    Error const* underlyingError() const { return m_underlying.get(); }
    std::shared_ptr<Error const> const& underlyingErrorPointer() const { return m_underlying; }

    Error withUnderlying(Error underlying) const;

    // Same domain and code, as callers compare errors.
    bool is(std::string_view domain, std::int64_t code) const { return m_domain == domain && m_code == code; }

private:
    std::string m_domain;
    std::int64_t m_code;
    std::string m_description;
    Value m_userInfo;
    std::shared_ptr<Error const> m_underlying;
};

}
