/*
 * Finds, reads and parses a property list from the main bundle, stopping at the first step that
 * fails, with a separate log message for each failure so the cause can be told from the log.
 */
#include "config/BundlePropertyList.h"

#include "platform/core/Bundle.h"
#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"

std::optional<core::Value> bundlePropertyListDictionary(std::string_view name)
{
    auto path = core::Bundle::main().pathForResource(name, "plist");
    if (!path) {
        core::log::error("{}.plist is missing from the bundle", name);
        return std::nullopt;
    }
    auto bytes = core::readFile(*path);
    if (!bytes) {
        core::log::error("{}.plist cannot be read: {}", name, bytes.error().localizedDescription());
        return std::nullopt;
    }
    auto plist = core::PropertyList::read(*bytes);
    if (!plist) {
        core::log::error("{}.plist is damaged: {}", name, plist.error().localizedDescription());
        return std::nullopt;
    }
    // A property list can also have an array or a single value at its root, so parsing alone does
    // not prove that keys can be looked up.
    if (!plist->isDictionary()) {
        core::log::error("{}.plist holds no dictionary", name);
        return std::nullopt;
    }
    return std::move(plist).value();
}
