/*
 * Joins the router's store page prefix and the app's identifier into one address, giving none when
 * either part is empty.
 */
#include "config/HVQAppConfiguration.h"

#include "config/HVQRouter.h"

std::optional<core::URL> HVQAppConfiguration::itunesURL() const
{
    auto const identifier = itunesID();
    if (!identifier || identifier->empty())
        return std::nullopt;
    std::string const prefix = HVQRouter::endpoint("appStore", "pageURLPrefix");
    if (prefix.empty())
        return std::nullopt;
    return core::URL::parse(prefix + *identifier);
}
