#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sys {

// The Bluetooth LE peripheral role: one device offering GATT services of
// read-only characteristics and advertising their UUIDs. Main thread only;
// the delegate's callbacks come on the main queue.
enum class PeripheralManagerState : int {
    Unknown = 0,
    Resetting = 1,
    Unsupported = 2,
    Unauthorized = 3,
    PoweredOff = 4,
    PoweredOn = 5,
};

// Answers of the Bluetooth attribute protocol.
enum class ATTError : std::uint8_t {
    Success = 0x00,
    ReadNotPermitted = 0x02,
    RequestNotSupported = 0x06,
    InvalidOffset = 0x07,
    UnlikelyError = 0x0E,
};

enum CharacteristicProperty : unsigned { CharacteristicPropertyRead = 0x02 };
enum AttributePermission : unsigned { AttributePermissionReadable = 0x01 };

struct MutableCharacteristic {
    std::string uuid;
    unsigned properties = CharacteristicPropertyRead;
    unsigned permissions = AttributePermissionReadable;
    // A fixed value, or empty for one given per read request.
    std::vector<std::uint8_t> value;
};

struct MutableService {
    std::string uuid;
    bool primary = true;
    std::vector<std::shared_ptr<MutableCharacteristic>> characteristics;
};

struct AdvertisementData {
    std::vector<std::string> serviceUUIDs;
    std::string localName;
};

// A central's read of a characteristic: the delegate fills value (from the
// offset on) and answers it with respondToRequest.
struct ATTRequest {
    std::uint64_t identifier = 0;
    std::string characteristicUUID;
    std::size_t offset = 0;
    std::vector<std::uint8_t> value;
};

class PeripheralManager;

class PeripheralManagerDelegate {
public:
    virtual ~PeripheralManagerDelegate() = default;
    virtual void peripheralManagerDidUpdateState(PeripheralManager& manager) = 0;
    virtual void peripheralManagerDidReceiveReadRequest(PeripheralManager&, ATTRequest&) { }
};

class PeripheralManager {
public:
    virtual ~PeripheralManager() = default;
    virtual PeripheralManagerState state() const = 0;
    virtual bool isAdvertising() const = 0;
    virtual void addService(std::shared_ptr<MutableService> service) = 0;
    virtual void startAdvertising(AdvertisementData const& data) = 0;
    virtual void stopAdvertising() = 0;
    virtual void respondToRequest(ATTRequest const& request, ATTError result) = 0;
};

// The peripheral role on Linux: BlueZ over the system bus (GDBus). Its
// state is asked on the main queue after creation: powered on when BlueZ
// has an adapter that is powered and can advertise; powered off when there
// is no bus, no BlueZ on it, no adapter, or the adapter is off.
class BluetoothPeripheral : public PeripheralManager, public std::enable_shared_from_this<BluetoothPeripheral> {
public:
    static std::shared_ptr<BluetoothPeripheral> create(std::weak_ptr<PeripheralManagerDelegate> delegate);
    ~BluetoothPeripheral() override;

    PeripheralManagerState state() const override;
    bool isAdvertising() const override;
    void addService(std::shared_ptr<MutableService> service) override;
    void startAdvertising(AdvertisementData const& data) override;
    void stopAdvertising() override;
    void respondToRequest(ATTRequest const& request, ATTError result) override;

    struct Impl;

private:
    explicit BluetoothPeripheral(std::weak_ptr<PeripheralManagerDelegate> delegate);
    std::unique_ptr<Impl> m_impl;
};

}
