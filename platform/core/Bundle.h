#pragma once

#include "platform/core/StringsFile.h"
#include "platform/core/Value.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// Info-dictionary keys the app reads.
inline constexpr std::string_view BundleShortVersionStringKey = "CFBundleShortVersionString";
inline constexpr std::string_view BundleVersionKey = "CFBundleVersion";
inline constexpr std::string_view BundleDisplayNameKey = "CFBundleDisplayName";
inline constexpr std::string_view BundleNameKey = "CFBundleName";
inline constexpr std::string_view BundleIdentifierKey = "CFBundleIdentifier";
inline constexpr std::string_view AppIdentifierPrefixKey = "AppIdentifierPrefix";

// The app's bundle: the repository's resources/ folder, found through
// HVQ_RESOURCES, else a "resources" folder beside the executable, else the
// first parent folder of the executable that holds resources/Info.plist
// (build/<preset>/hovaquin and build/<preset>/tests/test_* both reach the
// repository's). Localized resources and strings come from en.lproj/.
// Safe from any thread.
class Bundle {
public:
    static Bundle& main();

    // The path of <name>.<ext> (ext may be empty, or be part of the name) in
    // the subdirectory, else in en.lproj; none when missing or when a part
    // would leave the bundle.
    std::optional<std::string> pathForResource(
        std::string_view name, std::string_view ext, std::string_view subdirectory = {}) const;
    // Info.plist; an empty dictionary when it is missing or damaged.
    Value const& infoDictionary() const;
    Value const& objectForInfoDictionaryKey(std::string_view key) const { return infoDictionary()[key]; }
    std::optional<std::string> bundleIdentifier() const;
    // The translation of key in en.lproj/<table>.strings (table defaults to
    // "Localizable"); a missing key gives value when not empty, else the key.
    std::string localizedString(std::string_view key, std::string_view value = {}, std::string_view table = {}) const;
    std::string const& resourcePath() const;

    static void setResourcePathForTesting(std::string path);
    static void resetForTesting();

private:
    Bundle() = default;
    StringsTable const& table(std::string_view name) const;

    mutable std::mutex m_mutex;
    mutable std::optional<std::string> m_resourcePath;
    mutable std::optional<Value> m_info;
    mutable std::map<std::string, std::unique_ptr<StringsTable>, std::less<>> m_tables;
};

}
