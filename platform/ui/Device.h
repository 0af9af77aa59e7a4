#pragma once

#include "platform/ui/Screen.h"

#include <string>

namespace ui {

enum class UserInterfaceIdiom : int { Unspecified = -1, Phone = 0, Pad = 1 };

// The device the app runs on. Linux has no device model, so the hardware
// identifier ("hw.machine" on the device, e.g. "iPad5,3") is a setting with
// a tablet's value; uname()'s machine is no device model.
class Device {
public:
    static Device& current();

    UserInterfaceIdiom userInterfaceIdiom() const { return m_idiom; }
    std::string const& model() const { return m_model; }
    std::string const& localizedModel() const { return m_model; }
    std::string const& systemName() const { return m_systemName; }
    std::string const& systemVersion() const { return m_systemVersion; }
    std::string const& name() const { return m_name; }
    std::string const& identifierForVendor() const;
    std::string const& hardwareIdentifier() const { return m_hardwareIdentifier; }
    DeviceOrientation orientation() const { return m_orientation; }

    void setUserInterfaceIdiom(UserInterfaceIdiom idiom) { m_idiom = idiom; }
    void setModel(std::string model) { m_model = std::move(model); }
    void setSystemVersion(std::string version) { m_systemVersion = std::move(version); }
    void setName(std::string name) { m_name = std::move(name); }
    void setHardwareIdentifier(std::string identifier) { m_hardwareIdentifier = std::move(identifier); }
    // A change of the orientation posts DeviceOrientationDidChangeNotification
    // (with the device) while the device generates them.
    void setOrientation(DeviceOrientation orientation);
    // The notifications are on between begin and the matching end; the calls nest.
    bool isGeneratingDeviceOrientationNotifications() const { return m_orientationNotificationRequests > 0; }
    void beginGeneratingDeviceOrientationNotifications() { ++m_orientationNotificationRequests; }
    void endGeneratingDeviceOrientationNotifications();
    // The keyboard's click, for input views that want it; counted here.
    void playInputClick() { ++m_inputClicks; }
    int inputClicksForTesting() const { return m_inputClicks; }

    static void resetForTesting();

private:
    Device() = default;
    UserInterfaceIdiom m_idiom = UserInterfaceIdiom::Pad;
    std::string m_model = "iPad";
    std::string m_systemName = "iPhone OS";
    std::string m_systemVersion = "9.3";
    std::string m_name = "Hovaquin Tablet";
    std::string m_hardwareIdentifier = "iPad5,3";
    mutable std::string m_identifierForVendor;
    DeviceOrientation m_orientation = DeviceOrientation::LandscapeRight;
    int m_inputClicks = 0;
    int m_orientationNotificationRequests = 0;
};

}
