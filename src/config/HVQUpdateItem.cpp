/*
 * Builds a forced-update rule from a configuration dictionary and tests it against the running
 * app. The factory fills the optional bounds and lists once, and the match test reads them later
 * together with the OS version, bundle version, account type and device of that moment. All four
 * conditions must hold, and the first that fails ends the test.
 */
#include "config/HVQUpdateItem.h"

#include "config/HVQConfigHooks.h"
#include "config/HVQRouter.h"
#include "foundation/DictionaryAdditions.h"
#include "platform/core/Bundle.h"
#include "platform/core/Strings.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

std::optional<std::string> optionalString(core::Dictionary const& dictionary, std::string_view key)
{
    // An empty string counts as no bound, so an "appVersionMaximum" of "" leaves the rule open at
    // the top.
    if (auto const* string = stringForKey(dictionary, key); string && !string->empty())
        return std::string(*string);
    return std::nullopt;
}

// Strings, and whole numbers written as such; anything else is skipped.
std::vector<std::string> stringList(core::Dictionary const& dictionary, std::string_view key)
{
    std::vector<std::string> list;
    if (auto const* array = arrayForKey(dictionary, key)) {
        for (auto const& element : *array) {
            if (auto const* string = element.asString())
                list.push_back(std::string(*string));
            else if (element.isInteger() && !element.isBoolean())
                list.push_back(fmt::format("{}", element.integerValue()));
        }
    }
    return list;
}

using Higher = std::function<bool(std::string const&, std::string const&)>;

// With bounds 9.0 and 10.2, version 10.3 fails the second test because it is higher than the
// maximum, while 10.2 passes since neither version is higher than the other.
bool inRange(Higher const& higher, std::string const& version, std::optional<std::string> const& minimum,
    std::optional<std::string> const& maximum)
{
    if (minimum && higher(*minimum, version))
        return false;
    if (maximum && higher(version, *maximum))
        return false;
    return true;
}

}

std::shared_ptr<HVQUpdateItem> HVQUpdateItem::updateItemWithDictionary(core::Dictionary const& dictionary)
{
    // The constructor is private, and std::make_shared cannot reach it.
    std::shared_ptr<HVQUpdateItem> item(new HVQUpdateItem());
    if (auto const* title = stringForKey(dictionary, "updateTitle"))
        item->m_title = *title;
    if (auto const* message = stringForKey(dictionary, "updateMessage"))
        item->m_message = *message;
    item->m_osVersionMaximum = optionalString(dictionary, "OSVersionMaximum");
    item->m_osVersionMinimum = optionalString(dictionary, "OSVersionMinimum");
    item->m_appVersionMaximum = optionalString(dictionary, "appVersionMaximum");
    item->m_appVersionMinimum = optionalString(dictionary, "appVersionMinimum");
    item->m_accountTypes = stringList(dictionary, "accountTypes");
    item->m_devices = stringList(dictionary, "devices");
    return item;
}

bool HVQUpdateItem::matchesCurrentConfiguration() const
{
    auto const hooks = HVQConfigHooks::current();
    Higher const& higher = hooks.versionStringIsHigherThanVersionString;

    if (!inRange(higher, hooks.currentOSVersion(), m_osVersionMinimum, m_osVersionMaximum))
        return false;
    // If the bundle holds no version string, this empty text is what the app bounds are compared
    // with.
    std::string appVersion;
    if (auto const* version
        = core::Bundle::main().objectForInfoDictionaryKey(core::BundleShortVersionStringKey).asString())
        appVersion = *version;
    if (!inRange(higher, appVersion, m_appVersionMinimum, m_appVersionMaximum))
        return false;

    // An unknown account type fails a rule that lists types; with an empty list the type is not
    // even asked for.
    if (!m_accountTypes.empty()) {
        auto const accountType = hooks.currentAccountType();
        if (!accountType
            || std::find(m_accountTypes.begin(), m_accountTypes.end(), *accountType) == m_accountTypes.end())
            return false;
    }
    if (!m_devices.empty()) {
        std::string const device = HVQRouter::deviceType();
        // Only the entry is lowercased, so "iPad" in the rule meets a device type of "ipad"; the
        // device type itself must already be in lower case.
        bool const listed = std::any_of(m_devices.begin(), m_devices.end(),
            [&](std::string const& entry) { return core::lowercased(entry) == device; });
        if (!listed)
            return false;
    }
    return true;
}
