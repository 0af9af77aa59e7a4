/*
 * Keeps one advertising identifier and the tracking setting in a small JSON file. The public
 * methods lock m_mutex and call loadLocked() first, so the file is read on first use and memory
 * answers from then on. A change of the setting replaces the identifier and writes both back.
 */
#include "platform/system/AdvertisingIdentifier.h"

#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/UUID.h"

#include <fstream>
#include <iterator>

namespace sys {

namespace {

    std::string storePath() { return core::Container::applicationSupportPath() + "/AdvertisingIdentifier"; }

    AdvertisingIdentifierManager* sharedManager = nullptr;
    std::mutex sharedMutex;

}

AdvertisingIdentifierManager& AdvertisingIdentifierManager::shared()
{
    std::lock_guard lock(sharedMutex);
    if (!sharedManager)
        sharedManager = new AdvertisingIdentifierManager();
    return *sharedManager;
}

void AdvertisingIdentifierManager::resetForTesting()
{
    // Deletes the instance, so references from an earlier shared() call must not be used
    // afterwards.
    std::lock_guard lock(sharedMutex);
    delete sharedManager;
    sharedManager = nullptr;
}

// The caller must hold m_mutex; this method and storeLocked() do not lock it themselves.
void AdvertisingIdentifierManager::loadLocked()
{
    if (m_loaded)
        return;
    // Set before the read, so the file is tried once per instance, whatever the outcome.
    m_loaded = true;
    std::ifstream in(storePath(), std::ios::binary);
    if (in) {
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (auto stored = core::Json::parse(text)) {
            auto const* identifier = stored.value()["identifier"].asString();
            auto const& enabled = stored.value()["trackingEnabled"];
            // Both values are taken together or not at all; a malformed identifier discards the
            // stored setting too.
            if (identifier && core::UUID::parse(*identifier) && enabled.isNumber()) {
                m_identifier = std::string(*identifier);
                m_trackingEnabled = enabled.boolValue();
                return;
            }
        }
        core::log::warning("the advertising identifier's file is damaged; a new identifier is made");
    }
    m_identifier = core::UUID::make().string();
    storeLocked();
}

void AdvertisingIdentifierManager::storeLocked()
{
    core::Value stored = core::Value::dictionary(
        { { "identifier", core::Value(m_identifier) }, { "trackingEnabled", core::Value(m_trackingEnabled) } });
    // A failed write is only logged: the identifier in memory stays in use for this instance.
    if (auto written = core::writeFileAtomically(storePath(), core::Json::write(stored), 0600); !written)
        core::log::warning(
            "the advertising identifier could not be stored: {}", written.error().localizedDescription());
}

std::string AdvertisingIdentifierManager::advertisingIdentifier()
{
    std::lock_guard lock(m_mutex);
    loadLocked();
    // While tracking is off, callers get the constant and the real identifier stays hidden.
    return m_trackingEnabled ? m_identifier : std::string(zeroIdentifier);
}

bool AdvertisingIdentifierManager::isAdvertisingTrackingEnabled()
{
    std::lock_guard lock(m_mutex);
    loadLocked();
    return m_trackingEnabled;
}

void AdvertisingIdentifierManager::setAdvertisingTrackingEnabled(bool enabled)
{
    std::lock_guard lock(m_mutex);
    loadLocked();
    // Setting the same value again must not change the identifier.
    if (enabled == m_trackingEnabled)
        return;
    m_trackingEnabled = enabled;
    // Turning tracking off and on again makes a new identifier each time, so the one seen before
    // does not come back.
    m_identifier = core::UUID::make().string();
    storeLocked();
}

}
