#pragma once

#include "platform/system/BluetoothPeripheral.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

inline constexpr std::string_view HVQPushBTLEControllerNotificationDidBecomeDiscoverable
    = "HVQPushBTLEControllerNotificationDidBecomeDiscoverable";
inline constexpr std::string_view HVQPushBTLEControllerNotificationDidBecomeNonDiscoverable
    = "HVQPushBTLEControllerNotificationDidBecomeNonDiscoverable";

// Lets a nearby developer tool read this device's push token, name and app
// identity over Bluetooth LE, for one minute at a time. Outside store
// builds only. Main thread only.
class HVQPushBTLEController : public sys::PeripheralManagerDelegate,
                              public std::enable_shared_from_this<HVQPushBTLEController> {
public:
    static constexpr std::string_view deviceTokenServiceUUID = "A2C9CE5E-C8D0-4408-80B5-4212CA8BAEDD";
    static constexpr std::string_view deviceTokenCharacteristicUUID = "359EA47E-DF9C-46C7-95DC-D3051EB31F63";
    static constexpr double discoverableSeconds = 60;

    explicit HVQPushBTLEController(std::string deviceToken);

    std::string const& deviceToken() const { return m_deviceToken; }
    std::shared_ptr<sys::PeripheralManager> const& peripheralManager() const { return m_peripheralManager; }
    // Built on first use and kept: the value holds the token, name and identity of that use.
    std::shared_ptr<sys::MutableService> const& deviceTokenService();
    std::shared_ptr<sys::MutableCharacteristic> const& deviceTokenCharacteristic();

    void makeDiscoverable();
    void makeNonDiscoverable();
    bool isDiscoverable() const;

    void peripheralManagerDidUpdateState(sys::PeripheralManager& manager) override;
    void peripheralManagerDidReceiveReadRequest(sys::PeripheralManager& manager, sys::ATTRequest& request) override;

    // The peripheral made for each start; BlueZ's unless a test gives its own.
    using PeripheralFactory
        = std::function<std::shared_ptr<sys::PeripheralManager>(std::weak_ptr<sys::PeripheralManagerDelegate>)>;
    static void setPeripheralFactoryForTesting(PeripheralFactory factory);

private:
    std::string m_deviceToken;
    std::shared_ptr<sys::PeripheralManager> m_peripheralManager;
    std::shared_ptr<sys::MutableService> m_deviceTokenService;
    std::shared_ptr<sys::MutableCharacteristic> m_deviceTokenCharacteristic;
};
