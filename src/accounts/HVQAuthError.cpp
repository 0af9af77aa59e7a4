/*
 * Builds account errors whose description and user info agree.
 */
#include "accounts/HVQAuthError.h"

#include <memory>

core::Error hvq_authError(
    std::int64_t code, std::optional<std::string> description, core::Value userInfo, core::Error const* underlying)
{
    core::Value info = userInfo.isDictionary() ? userInfo : core::Value(core::Dictionary());
    auto& dictionary = info.mutableDictionary();
    // Without a description, one already in userInfo is dropped too; if that was its sole entry,
    // the error carries an empty Value instead of an empty dictionary.
    if (description)
        dictionary.set(core::Error::localizedDescriptionKey, core::Value(*description));
    else
        dictionary.remove(core::Error::localizedDescriptionKey);
    return core::Error(std::string(HVQAuthErrorDomain), code, description.value_or(std::string()),
        dictionary.empty() ? core::Value() : info,
        underlying ? std::make_shared<core::Error const>(*underlying) : nullptr);
}
