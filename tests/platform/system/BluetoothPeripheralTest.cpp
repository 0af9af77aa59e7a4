#include "platform/system/BluetoothPeripheral.h"

#include "support/NotificationServer.h"

#include "platform/core/RunLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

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
    core::RunLoop::main().runUntilIdle();
    return recorder->states;
}

}

TEST(BluetoothPeripheralTest, WithoutASystemBusItIsPoweredOffAndNeverAdvertises)
{
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/hovaquin-test-system-bus", 1);
    std::shared_ptr<sys::BluetoothPeripheral> peripheral;
    EXPECT_EQ(reportedStates(peripheral), std::vector { sys::PeripheralManagerState::PoweredOff });
    peripheral->addService(std::make_shared<sys::MutableService>());
    peripheral->startAdvertising({ { "A2C9CE5E-C8D0-4408-80B5-4212CA8BAEDD" }, "test" });
    EXPECT_FALSE(peripheral->isAdvertising());
    peripheral->stopAdvertising();
}

TEST(BluetoothPeripheralTest, ABusWithoutBlueZIsPoweredOff)
{
    // A bus of the test's own, where nobody owns BlueZ's name.
    hvq::testing::NotificationServer bus;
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
