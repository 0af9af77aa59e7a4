/*
 * Keeps one process-wide Device, makes its vendor identifier on first request and posts
 * orientation changes only while a begin call is outstanding.
 */
#include "platform/ui/Device.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/UUID.h"
#include "platform/ui/Application.h"

namespace ui {

Device& Device::current()
{
    static Device device;
    return device;
}

std::string const& Device::identifierForVendor() const
{
    // The member is mutable so that this const getter can fill it once.
    if (m_identifierForVendor.empty())
        m_identifierForVendor = core::UUID::make().string();
    return m_identifierForVendor;
}

void Device::setOrientation(DeviceOrientation orientation)
{
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    if (isGeneratingDeviceOrientationNotifications())
        core::NotificationCenter::defaultCenter().post(DeviceOrientationDidChangeNotification, this);
}

void Device::endGeneratingDeviceOrientationNotifications()
{
    // An unmatched end stops at zero, so the next begin still counts.
    if (m_orientationNotificationRequests > 0)
        --m_orientationNotificationRequests;
}

void Device::resetForTesting() { current() = Device(); }

}
