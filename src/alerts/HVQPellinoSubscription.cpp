/*
 * Stores and restores the device's push registration as a keyed archive in the Documents folder.
 * Device type, device ID and tags go through the archive; the verified flag lives in memory only.
 * Both reading and writing register the archive class first, and neither reports a failure to its
 * caller beyond a log line.
 */
#include "alerts/HVQPellinoSubscription.h"

#include "foundation/FileManagerAdditions.h"

#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <fstream>
#include <mutex>

namespace {

constexpr std::string_view deviceTypeKey = "HVQPellinoSubscriptionCodingDeviceTypeKey";
constexpr std::string_view deviceIDKey = "HVQPellinoSubscriptionCodingDeviceIDKey";
constexpr std::string_view tagsKey = "HVQPellinoSubscriptionCodingTagsKey";

}

HVQPellinoSubscription::HVQPellinoSubscription(core::KeyedUnarchiver& coder)
    : m_deviceType(coder.decodeString(deviceTypeKey).value_or(""))
    , m_deviceID(coder.decodeString(deviceIDKey).value_or(""))
{
    // The key is written only when tags exist, so its absence restores "no tags known" as distinct
    // from an empty list.
    if (coder.containsValue(tagsKey))
        m_tags = coder.decodeStrings(tagsKey);
}

// The verified flag is left out on purpose of the format: a record read back starts unverified,
// and the first tag change then checks the device with the service again.
void HVQPellinoSubscription::encodeWithCoder(core::KeyedArchiver& coder) const
{
    if (!m_deviceType.empty())
        coder.encodeString(deviceTypeKey, m_deviceType);
    if (!m_deviceID.empty())
        coder.encodeString(deviceIDKey, m_deviceID);
    if (m_tags)
        coder.encodeStrings(tagsKey, *m_tags);
}

void HVQPellinoSubscription::registerArchiveClass()
{
    // Loading and persisting both come through here, so the guard keeps the registration to a
    // single run, also across threads.
    static std::once_flag once;
    std::call_once(
        once, [] { core::ArchiveClassRegistry::registerClass<HVQPellinoSubscription>("HVQPellinoSubscription"); });
}

bool HVQPellinoSubscription::isSubscribedToTag(std::string_view tag) const
{
    return m_tags && std::find(m_tags->begin(), m_tags->end(), tag) != m_tags->end();
}

std::string HVQPellinoSubscription::pathForPersistedSubscription()
{
    return documentsDirectoryURL().path() + "/" + std::string(HVQPellinoSubscriptionArchiveFileName);
}

std::shared_ptr<HVQPellinoSubscription> HVQPellinoSubscription::persistedSubscription()
{
    registerArchiveClass();
    auto path = pathForPersistedSubscription();
    // No file yet is the normal first run, so it gives an empty record without a warning.
    if (!std::ifstream(path))
        return std::make_shared<HVQPellinoSubscription>();
    auto read = core::KeyedUnarchiver::unarchiveObjectWithFile<HVQPellinoSubscription>(path);
    // The second test covers a read that succeeds but yields no object.
    if (!read || !read.value()) {
        core::log::warning("alerts: the stored push subscription could not be read; starting afresh");
        return std::make_shared<HVQPellinoSubscription>();
    }
    return read.value();
}

void HVQPellinoSubscription::persist() const
{
    registerArchiveClass();
    // The archiver is handed a shared pointer, which a const member does not have for itself; a
    // copy provides one without touching this object's ownership.
    auto copy = std::make_shared<HVQPellinoSubscription>(*this);
    if (auto written = core::KeyedArchiver::archiveRootObject(copy, pathForPersistedSubscription()); !written)
        core::log::warning("alerts: the push subscription was not stored: {}", written.error().localizedDescription());
}

std::string HVQPellinoSubscription::description() const
{
    std::string tags = "None";
    if (m_tags)
        tags = fmt::format("[{}]", fmt::join(*m_tags, ", "));
    return fmt::format(
        "<HVQPellinoSubscription>\n{{deviceType = {}; deviceID = {}; tags = {}; hasVerifiedDevice = {}}}",
        m_deviceType.empty() ? "Unknown" : m_deviceType, m_deviceID.empty() ? "Unknown" : m_deviceID, tags,
        m_verified ? 1 : 0);
}
