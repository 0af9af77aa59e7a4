/*
 * Reads the app's name from the bundle and picks its store identifier by interface idiom, phone or
 * tablet.
 */
#include "config/HVQiOSNewsApp.h"

#include "config/HVQConfigHooks.h"
#include "config/HVQRouter.h"
#include "platform/core/Bundle.h"

std::string HVQiOSNewsApp::appName() const
{
    // A missing or non-string name gives an empty string, not an error.
    if (auto const* name = core::Bundle::main().objectForInfoDictionaryKey(core::BundleNameKey).asString())
        return std::string(*name);
    return {};
}

std::optional<std::string> HVQiOSNewsApp::itunesID() const
{
    std::string identifier;
    switch (HVQConfigHooks::current().interfaceIdiom()) {
    case HVQInterfaceIdiom::Pad:
        identifier = HVQRouter::endpoint("appStore", "tabletAppID");
        break;
    case HVQInterfaceIdiom::Phone:
        identifier = HVQRouter::endpoint("appStore", "phoneAppID");
        break;
    case HVQInterfaceIdiom::Unspecified:
        break;
    }
    // An unspecified idiom and an empty endpoint both end here as no identifier.
    if (identifier.empty())
        return std::nullopt;
    return identifier;
}
