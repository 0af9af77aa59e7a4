/*
 * Builds error values and the text that describes them; a cause is held through a shared pointer
 * to a constant error, so copies of an error share it.
 */
#include "platform/core/Error.h"

#include <fmt/format.h>

namespace core {

Error::Error(std::string domain, std::int64_t code, std::string localizedDescription, Value userInfo,
    std::shared_ptr<Error const> underlying)
    : m_domain(std::move(domain))
    , m_code(code)
    , m_description(std::move(localizedDescription))
    , m_userInfo(std::move(userInfo))
    , m_underlying(std::move(underlying))
{
}

std::string Error::localizedDescription() const
{
    if (!m_description.empty())
        return m_description;
    if (auto const* text = m_userInfo[localizedDescriptionKey].asString())
        return std::string(*text);
    return fmt::format("The operation couldn\u2019t be completed. ({} error {}.)", m_domain, m_code);
}

Error Error::withUnderlying(Error underlying) const
{
    // Works on a copy, so the receiver keeps its own cause; a cause the copy already had is
    // replaced.
    Error copy = *this;
    copy.m_underlying = std::make_shared<Error const>(std::move(underlying));
    return copy;
}

}
