/*
 * Runs the Bluetooth peripheral against several system buses: an address that leads nowhere, a bus
 * with no BlueZ on it, and a bus where a fake BlueZ has its adapter on or off. The bus is chosen
 * through DBUS_SYSTEM_BUS_ADDRESS, which must be set before the peripheral is created, since
 * create takes no address. States and read requests reach a delegate while the test runs the main
 * loop, and what the fake has seen is polled from the same loop. The longest test follows one
 * peripheral through advertising, reads, a stop, and the radio going off and on.
 */
#include "platform/system/BluetoothPeripheral.h"

#include "support/FakeBlueZ.h"
#include "support/NotificationServer.h"

#include "platform/core/RunLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Asks the manager for its state at the moment of the callback, so the vector is the history of
// reports in order, while state() on the peripheral gives the present one.
struct StateRecorder : sys::PeripheralManagerDelegate {
    std::vector<sys::PeripheralManagerState> states;
    void peripheralManagerDidUpdateState(sys::PeripheralManager& manager) override
    {
        states.push_back(manager.state());
    }
};

// The state a new peripheral reports, once, on the main queue.
std::vector<sys::PeripheralManagerState> reportedStates(std::shared_ptr<sys::BluetoothPeripheral>& peripheral)
{
    auto recorder = std::make_shared<StateRecorder>();
    peripheral = sys::BluetoothPeripheral::create(recorder);
    EXPECT_TRUE(recorder->states.empty()) << "the state comes on the main queue, not from create";
    EXPECT_TRUE(core::RunLoop::main().runUntil([&] { return !recorder->states.empty(); }, 10));
    // Lets a second report, if one were queued, arrive too. Callers compare with a vector of one
    // state, so a repeated report fails them.
    core::RunLoop::main().runUntilIdle();
    return recorder->states;
}

}

TEST(BluetoothPeripheralTest, WithoutASystemBusItIsPoweredOffAndNeverAdvertises)
{
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/hovaquin-test-system-bus", 1);
    std::shared_ptr<sys::BluetoothPeripheral> peripheral;
    EXPECT_EQ(reportedStates(peripheral), std::vector { sys::PeripheralManagerState::PoweredOff });
    // Without power these calls must do no harm: the service has nowhere to go, the start leaves
    // isAdvertising false, and the stop comes with nothing to stop.
    peripheral->addService(std::make_shared<sys::MutableService>());
    peripheral->startAdvertising({ { "A2C9CE5E-C8D0-4408-80B5-4212CA8BAEDD" }, "test" });
    EXPECT_FALSE(peripheral->isAdvertising());
    peripheral->stopAdvertising();
}

TEST(BluetoothPeripheralTest, ABusWithoutBlueZIsPoweredOff)
{
    // A bus of the test's own, where nobody owns BlueZ's name.
    hvq::testing::NotificationServer bus;
    // Must hold before the next line, which reads the session address as that of this bus and
    // makes the same private bus serve as the system bus.
    ASSERT_TRUE(bus.isRunning());
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", std::getenv("DBUS_SESSION_BUS_ADDRESS"), 1);
    std::shared_ptr<sys::BluetoothPeripheral> peripheral;
    EXPECT_EQ(reportedStates(peripheral), std::vector { sys::PeripheralManagerState::PoweredOff });
    peripheral->startAdvertising({ { "A2C9CE5E-C8D0-4408-80B5-4212CA8BAEDD" }, "test" });
    EXPECT_FALSE(peripheral->isAdvertising());
    // Gone before the bus: nothing is left waiting on it.
    peripheral.reset();
    core::RunLoop::main().runUntilIdle();
}

namespace {

// Serves "hello" from the offset asked, as the push advertiser serves its token.
struct HelloServer : StateRecorder {
    std::vector<std::uint8_t> const value { 'h', 'e', 'l', 'l', 'o' };
    void peripheralManagerDidReceiveReadRequest(sys::PeripheralManager& manager, sys::ATTRequest& request) override
    {
        // An offset equal to the size is still valid: for "hello", 5 gives an empty value with
        // Success and 6 gives InvalidOffset. The check also keeps begin() + offset inside the
        // vector.
        if (request.offset > value.size()) {
            manager.respondToRequest(request, sys::ATTError::InvalidOffset);
            return;
        }
        request.value.assign(value.begin() + static_cast<std::ptrdiff_t>(request.offset), value.end());
        manager.respondToRequest(request, sys::ATTError::Success);
    }
};

}

TEST(BluetoothPeripheralTest, APoweredAdapterAdvertisesTheServiceAndServesReads)
{
    // Declared before the fake BlueZ, which connects to it, so that it is destroyed after it.
    hvq::testing::NotificationServer bus;
    ASSERT_TRUE(bus.isRunning());
    // Copied into a string because the pointer from getenv may stop being valid once setenv
    // changes the environment.
    std::string const address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
    hvq::testing::FakeBlueZ bluez(address, true);
    ASSERT_TRUE(bluez.isRunning());
    auto server = std::make_shared<HelloServer>();
    auto peripheral = sys::BluetoothPeripheral::create(server);
    auto& loop = core::RunLoop::main();
    ASSERT_TRUE(loop.runUntil([&] { return !server->states.empty(); }, 10));
    EXPECT_EQ(peripheral->state(), sys::PeripheralManagerState::PoweredOn);

    auto characteristic = std::make_shared<sys::MutableCharacteristic>();
    characteristic->uuid = "359EA47E-DF9C-46C7-95DC-D3051EB31F63";
    auto service = std::make_shared<sys::MutableService>();
    service->uuid = "A2C9CE5E-C8D0-4408-80B5-4212CA8BAEDD";
    service->characteristics = { characteristic };
    peripheral->addService(service);
    peripheral->startAdvertising({ { service->uuid }, {} });
    // True straight after the call, before the loop has run. Whether the advertisement has reached
    // BlueZ is a separate question, which the next wait answers.
    EXPECT_TRUE(peripheral->isAdvertising());
    ASSERT_TRUE(loop.runUntil([&] { return bluez.advertising() && !bluez.characteristics().empty(); }, 10));
    // The UUIDs were given in upper case and arrive in lower case, so lookups on the fake's side
    // must use lower case.
    EXPECT_EQ(bluez.advertisedUUIDs(), std::vector<std::string> { "a2c9ce5e-c8d0-4408-80b5-4212ca8baedd" });
    auto found = bluez.characteristics();
    // Also guards begin() below. One characteristic was added, so the first entry is the one just
    // counted.
    ASSERT_EQ(found.count("359ea47e-df9c-46c7-95dc-d3051eb31f63"), 1u);
    std::string const path = found.begin()->second;

    struct Case {
        std::uint16_t offset;
        std::string value;
        std::string error;
    } const cases[]
        = { { 0, "hello", "" }, { 2, "llo", "" }, { 5, "", "" }, { 6, "", "org.bluez.Error.InvalidOffset" } };
    // An empty error means success. Offset 2 skips "he" and leaves "llo"; offset 5 is the end of
    // the value and succeeds with no bytes; offset 6 is past it and comes back as a BlueZ error
    // name.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.offset);
        // Starting the read and waiting for it are separate steps, because HelloServer has to
        // answer in between, while the loop runs.
        bluez.startRead(path, c.offset);
        ASSERT_TRUE(loop.runUntil([&] { return bluez.read().has_value(); }, 10));
        auto read = *bluez.read();
        EXPECT_EQ(std::string(read.value.begin(), read.value.end()), c.value);
        EXPECT_EQ(read.error, c.error);
    }

    peripheral->stopAdvertising();
    EXPECT_FALSE(peripheral->isAdvertising());
    ASSERT_TRUE(loop.runUntil([&] { return !bluez.advertising(); }, 10));

    // The radio off and on again: the delegate hears each change; the service is served once.
    peripheral->startAdvertising({ { service->uuid }, {} });
    // The fake's count goes on across stops: the first start was 1, this restart is 2.
    ASSERT_TRUE(loop.runUntil([&] { return bluez.advertisementRegistrations() == 2; }, 10));
    bluez.setPowered(false);
    // The first state was the PoweredOn reported after create, so the second entry is this change.
    ASSERT_TRUE(loop.runUntil([&] { return server->states.size() == 2; }, 10));
    EXPECT_EQ(peripheral->state(), sys::PeripheralManagerState::PoweredOff);
    // Losing power ends the advertising without a call to stopAdvertising, and it has to be
    // started again once power is back.
    EXPECT_FALSE(peripheral->isAdvertising());
    bluez.setPowered(true);
    ASSERT_TRUE(loop.runUntil([&] { return server->states.size() == 3; }, 10));
    EXPECT_EQ(server->states.back(), sys::PeripheralManagerState::PoweredOn);
    // The very same service object is added a second time. The single characteristic counted below
    // shows that this does not publish it twice.
    peripheral->addService(service);
    peripheral->startAdvertising({ { service->uuid }, {} });
    ASSERT_TRUE(loop.runUntil([&] { return bluez.advertisementRegistrations() == 3; }, 10));
    EXPECT_TRUE(bluez.advertising());
    EXPECT_EQ(bluez.characteristics().size(), 1u);
    // Released while the fake and its bus are still running, then the loop is drained so that work
    // left by the teardown ends before they go.
    peripheral.reset();
    loop.runUntilIdle();
}

TEST(BluetoothPeripheralTest, AnAdapterThatIsOffIsPoweredOff)
{
    hvq::testing::NotificationServer bus;
    ASSERT_TRUE(bus.isRunning());
    std::string const address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
    // Here BlueZ is present and answers, but its adapter is off; the state must be the same as
    // with no BlueZ at all.
    hvq::testing::FakeBlueZ bluez(address, false);
    ASSERT_TRUE(bluez.isRunning());
    std::shared_ptr<sys::BluetoothPeripheral> peripheral;
    EXPECT_EQ(reportedStates(peripheral), std::vector { sys::PeripheralManagerState::PoweredOff });
}
