/*
 * Keeps the store's current version in memory and the reader's skipped version in the user
 * defaults, and compares dotted versions number by number. A dictionary of versions feeds the
 * in-memory value through its setter, and skipping copies that value into the defaults. The
 * in-memory value is read and written under one mutex shared by the whole process.
 */
#include "app/HVQVersionManager.h"

#include "foundation/DictionaryAdditions.h"

#include "platform/core/Bundle.h"
#include "platform/core/UserDefaults.h"

#include <limits>
#include <mutex>
#include <vector>

namespace {

// Made on first use, so the lock exists even when another static's constructor reaches the
// manager.
std::mutex& managerMutex()
{
    // Guards the manager's current version.
    static std::mutex mutex;
    return mutex;
}

std::vector<std::string_view> components(std::string_view version)
{
    // The parts are views into the caller's text and must not outlive it. "1..2" gives "1", "" and
    // "2"; an empty text gives one empty part.
    std::vector<std::string_view> parts;
    while (true) {
        auto dot = version.find('.');
        parts.push_back(version.substr(0, dot));
        if (dot == std::string_view::npos)
            break;
        version.remove_prefix(dot + 1);
    }
    return parts;
}

// Leading digits with an optional sign, clamped to 32 bits as the platform's
// integer reading of a string does.
std::int64_t integerValue(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    std::int64_t value = 0;
    // The loop stops once the value passes 2147483648, so a long run of digits cannot overflow 64
    // bits; 9999999999 ends here and is clamped to 2147483647 below.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1)
            break;
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return value;
}

}

HVQVersionManager& HVQVersionManager::sharedManager()
{
    static HVQVersionManager manager;
    return manager;
}

std::optional<std::string> HVQVersionManager::currentAppStoreShortVersionString() const
{
    // The copy is made while the lock is held, so a later set does not touch what the caller got.
    std::lock_guard lock(managerMutex());
    return m_current;
}

void HVQVersionManager::setCurrentAppStoreShortVersionString(std::optional<std::string> version)
{
    std::lock_guard lock(managerMutex());
    m_current = std::move(version);
}

void HVQVersionManager::updateVersionInformationFromDictionary(core::Dictionary const& versions)
{
    auto const* current = stringForKey(versions, "current");
    setCurrentAppStoreShortVersionString(current ? std::optional<std::string>(*current) : std::nullopt);
}

std::string HVQVersionManager::shortVersionString()
{
    auto const* version = core::Bundle::main().objectForInfoDictionaryKey(core::BundleShortVersionStringKey).asString();
    return version ? std::string(*version) : std::string();
}

std::string HVQVersionManager::skipVersionString()
{
    auto const* skipped = core::UserDefaults::standard().objectForKey(HVQSkipNotificationForVersionKey).asString();
    return skipped ? std::string(*skipped) : std::string("1.0.0");
}

void HVQVersionManager::setSkipVersionString(std::string const& version)
{
    core::UserDefaults::standard().set(HVQSkipNotificationForVersionKey, core::Value(version));
}

void HVQVersionManager::skipUpdatingTheCurrentAppVersion() const
{
    // One copy serves both the test and the write, so a change on another thread cannot come
    // between them. With no store version known, an earlier skip is dropped too.
    if (auto current = currentAppStoreShortVersionString())
        setSkipVersionString(*current);
    else
        clearSkipVersionString();
}

void HVQVersionManager::clearSkipVersionString()
{
    core::UserDefaults::standard().remove(HVQSkipNotificationForVersionKey);
}

bool HVQVersionManager::versionStringIsHigherThanVersionString(
    std::optional<std::string> const& a, std::optional<std::string> const& b)
{
    // An unknown version on either side is neither higher nor lower.
    if (!a || !b)
        return false;
    auto left = components(*a);
    auto right = components(*b);
    auto count = std::max(left.size(), right.size());
    // The first differing component decides: "1.10" is higher than "1.9" because 10 > 9, while
    // "1.2" and "1.2.0" run through as equal and answer false.
    for (std::size_t i = 0; i < count; ++i) {
        auto x = i < left.size() ? integerValue(left[i]) : 0;
        auto y = i < right.size() ? integerValue(right[i]) : 0;
        if (x != y)
            return x > y;
    }
    return false;
}

// Clears only the value in memory; a skipped version in the user defaults stays.
void HVQVersionManager::resetForTesting() { sharedManager().setCurrentAppStoreShortVersionString(std::nullopt); }
