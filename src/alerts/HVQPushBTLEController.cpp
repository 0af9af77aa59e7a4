/*
 * Publishes the push token as a readable Bluetooth LE characteristic and answers reads of it.
 * makeDiscoverable creates the peripheral manager and arms the stop timer; advertising begins only
 * when the manager calls back with the powered-on state. Reads are answered from the same cached
 * characteristic that was published. makeNonDiscoverable, run by the timer or called directly,
 * drops the manager, whose presence also serves as the "already started" flag.
 */
#include "alerts/HVQPushBTLEController.h"

#include "config/HVQConfiguration.h"

#include "platform/core/Bundle.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Device.h"

namespace {

// Handed out by reference, so the test setter and makePeripheral work on the same factory.
HVQPushBTLEController::PeripheralFactory& peripheralFactory()
{
    static HVQPushBTLEController::PeripheralFactory factory;
    return factory;
}

// The controller owns the manager, so the manager gets only a weak pointer back; a strong one
// would form a cycle that keeps both alive.
std::shared_ptr<sys::PeripheralManager> makePeripheral(std::weak_ptr<sys::PeripheralManagerDelegate> delegate)
{
    if (auto const& factory = peripheralFactory())
        return factory(std::move(delegate));
    return sys::BluetoothPeripheral::create(std::move(delegate));
}

}

void HVQPushBTLEController::setPeripheralFactoryForTesting(PeripheralFactory factory)
{
    // An empty function brings back the real peripheral. A manager that already exists is not
    // replaced.
    peripheralFactory() = std::move(factory);
}

HVQPushBTLEController::HVQPushBTLEController(std::string deviceToken)
    : m_deviceToken(std::move(deviceToken))
{
}

std::shared_ptr<sys::MutableCharacteristic> const& HVQPushBTLEController::deviceTokenCharacteristic()
{
    if (!m_deviceTokenCharacteristic) {
        core::Dictionary entries;
        entries.set("environment", core::Value(core::Bundle::main().bundleIdentifier().value_or("")));
        entries.set("name", core::Value(ui::Device::current().name()));
        entries.set("token", core::Value(m_deviceToken));
        core::KeyedArchiver archiver;
        archiver.encodeValue(core::KeyedArchiver::rootKey, core::Value(std::move(entries)));
        auto bytes = archiver.finishEncoding();
        // A failed archive does not stop the service: the characteristic is still created and
        // kept, with an empty value.
        if (!bytes)
            core::log::error(
                "push: the token advertisement could not be archived: {}", bytes.error().localizedDescription());
        m_deviceTokenCharacteristic = std::make_shared<sys::MutableCharacteristic>();
        m_deviceTokenCharacteristic->uuid = std::string(deviceTokenCharacteristicUUID);
        // The property tells clients that the value can be read, and the permission allows the
        // read itself; a readable characteristic needs both.
        m_deviceTokenCharacteristic->properties = sys::CharacteristicPropertyRead;
        m_deviceTokenCharacteristic->permissions = sys::AttributePermissionReadable;
        if (bytes)
            m_deviceTokenCharacteristic->value.assign(bytes->begin(), bytes->end());
    }
    return m_deviceTokenCharacteristic;
}

std::shared_ptr<sys::MutableService> const& HVQPushBTLEController::deviceTokenService()
{
    if (!m_deviceTokenService) {
        m_deviceTokenService = std::make_shared<sys::MutableService>();
        m_deviceTokenService->uuid = std::string(deviceTokenServiceUUID);
        m_deviceTokenService->primary = true;
    }
    return m_deviceTokenService;
}

void HVQPushBTLEController::makeDiscoverable()
{
    // While a manager exists a second call changes nothing, so calling again at 40 s does not
    // extend the minute begun at 0 s.
    if (m_deviceToken.empty() || m_peripheralManager || HVQConfiguration::isAppStore())
        return;
    // Never cancelled: a minute after this start, advertising ends whatever happened meanwhile.
    auto self = shared_from_this();
    // The strong capture keeps the controller alive until the timer fires, even if its owner has
    // let go of it.
    core::RunLoop::main().postAfter(discoverableSeconds, [self] { self->makeNonDiscoverable(); });
    m_peripheralManager = makePeripheral(std::weak_ptr<sys::PeripheralManagerDelegate>(self));
}

void HVQPushBTLEController::makeNonDiscoverable()
{
    if (m_peripheralManager)
        m_peripheralManager->stopAdvertising();
    // Reset before the notification is posted, so an observer that asks isDiscoverable gets false
    // and may call makeDiscoverable again.
    m_peripheralManager.reset();
    core::NotificationCenter::defaultCenter().post(HVQPushBTLEControllerNotificationDidBecomeNonDiscoverable);
}

bool HVQPushBTLEController::isDiscoverable() const
{
    // The manager exists before advertising starts, so its presence alone does not mean that the
    // device can be found.
    return m_peripheralManager && m_peripheralManager->isAdvertising();
}

void HVQPushBTLEController::peripheralManagerDidUpdateState(sys::PeripheralManager& manager)
{
    switch (manager.state()) {
    case sys::PeripheralManagerState::PoweredOn: {
        auto service = deviceTokenService();
        // The characteristic is attached before the service is added, so the service is published
        // complete.
        service->characteristics = { deviceTokenCharacteristic() };
        manager.addService(service);
        manager.startAdvertising({ { std::string(deviceTokenServiceUUID) }, {} });
        core::NotificationCenter::defaultCenter().post(HVQPushBTLEControllerNotificationDidBecomeDiscoverable);
        break;
    }
    // The manager is kept, so a later powered-on callback can publish and advertise again as long
    // as the controller has not been stopped.
    case sys::PeripheralManagerState::PoweredOff:
        manager.stopAdvertising();
        break;
    default:
        break;
    }
}

void HVQPushBTLEController::peripheralManagerDidReceiveReadRequest(
    sys::PeripheralManager& manager, sys::ATTRequest& request)
{
    auto const& characteristic = deviceTokenCharacteristic();
    if (request.characteristicUUID != characteristic->uuid) {
        manager.respondToRequest(request, sys::ATTError::RequestNotSupported);
        return;
    }
    auto const& value = characteristic->value;
    // An offset equal to the size is accepted and gives an empty, successful reply. With a
    // 100-byte value, offset 22 returns 78 bytes, 100 returns none and 101 is refused. The check
    // also keeps the iterator arithmetic below in range.
    if (request.offset > value.size()) {
        manager.respondToRequest(request, sys::ATTError::InvalidOffset);
        return;
    }
    request.value.assign(value.begin() + static_cast<std::ptrdiff_t>(request.offset), value.end());
    manager.respondToRequest(request, sys::ATTError::Success);
}
