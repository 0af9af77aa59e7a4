/*
 * Drives the push token advertiser against a scripted peripheral, with the clock, build flavour
 * and resource path under the test's control. The fixture's factory hands each new FakePeripheral
 * to the controller and keeps a reference of its own, so a test can change the radio state and
 * then read what was added, advertised or answered. State changes travel back through the
 * delegate, and the controller's notifications are collected in order. Tests move time with
 * advance(), which also runs the main loop. The last test takes the factory away and uses the
 * platform's own manager.
 */
#include "alerts/HVQNewsPellinoSubscriptionManager.h"
#include "alerts/HVQPellinoSubscription.h"
#include "alerts/HVQPushBTLEController.h"
#include "config/HVQConfiguration.h"
#include "support/TempContainer.h"

#include "platform/core/Bundle.h"
#include "platform/core/Clock.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Device.h"

#include <gtest/gtest.h>

namespace {

// A peripheral the test drives: its state changes when the test says, and
// it keeps what the advertiser asked of it.
struct FakePeripheral : sys::PeripheralManager {
    // Weak, so the fake does not keep the controller alive: made_ holds each peripheral until the
    // fixture ends, and a state change after the controller is gone finds nobody to tell.
    std::weak_ptr<sys::PeripheralManagerDelegate> delegate;
    sys::PeripheralManagerState current = sys::PeripheralManagerState::Unknown;
    bool advertising = false;
    std::vector<std::shared_ptr<sys::MutableService>> services;
    std::vector<sys::AdvertisementData> starts;
    std::vector<std::pair<sys::ATTRequest, sys::ATTError>> answers;

    sys::PeripheralManagerState state() const override { return current; }
    bool isAdvertising() const override { return advertising; }
    void addService(std::shared_ptr<sys::MutableService> service) override { services.push_back(std::move(service)); }
    void startAdvertising(sys::AdvertisementData const& data) override
    {
        // Advertising counts as on at once, with no callback to the delegate, so isDiscoverable()
        // can be checked straight after become().
        starts.push_back(data);
        advertising = true;
    }
    void stopAdvertising() override { advertising = false; }
    void respondToRequest(sys::ATTRequest const& request, sys::ATTError result) override
    {
        answers.emplace_back(request, result);
    }
    void become(sys::PeripheralManagerState state)
    {
        // Stored before the delegate is told, because the delegate receives this manager and may
        // ask for state() inside the callback.
        current = state;
        if (auto target = delegate.lock())
            target->peripheralManagerDidUpdateState(*this);
    }
};

class PushBTLEControllerTest : public ::testing::Test {
protected:
    PushBTLEControllerTest()
    {
        // A fixed start time makes the one-minute limit exact: advance() adds to this value and
        // real time plays no part.
        core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(1.8e9));
        core::Bundle::setResourcePathForTesting(HVQ_RESOURCES_DIR);
        // Debug, because a Store build starts no advertising at all.
        HVQConfiguration::setFlavourForTesting(HVQConfiguration::Flavour::Debug);
        HVQPushBTLEController::setPeripheralFactoryForTesting([this](auto delegate) {
            auto made = std::make_shared<FakePeripheral>();
            made->delegate = std::move(delegate);
            made_.push_back(made);
            return made;
        });
        // Both names feed one vector, so tests can check the order of the posts and not just how
        // many there were.
        for (auto name : { HVQPushBTLEControllerNotificationDidBecomeDiscoverable,
                 HVQPushBTLEControllerNotificationDidBecomeNonDiscoverable })
            observers.push_back(core::NotificationCenter::defaultCenter().addObserver(
                name, nullptr, [this](core::Notification const& n) { posted.push_back(n.name); }));
    }
    ~PushBTLEControllerTest() override
    {
        // The observers and the factory hold this fixture's address and write to posted and made_,
        // so they are let go here while those members still exist.
        observers.clear();
        HVQPushBTLEController::setPeripheralFactoryForTesting({});
        HVQConfiguration::resetForTesting();
        core::Bundle::resetForTesting();
        core::RunLoop::resetForTesting();
        core::Clock::resetForTesting();
    }
    void advance(double seconds)
    {
        // The clock moves first and the loop runs second, so timers are judged against the new
        // time. Steps add up: 59 and then 1 reaches the sixtieth second.
        core::Clock::setNowForTesting(
            core::Date::fromTimeIntervalSince1970(core::Clock::now().timeIntervalSince1970() + seconds));
        core::RunLoop::main().runUntilIdle();
    }
    // The newest peripheral. It needs an earlier makeDiscoverable() that got as far as the
    // factory, since back() on an empty vector is undefined.
    FakePeripheral& peripheral() { return *made_.back(); }

    hvq::testing::TempContainer container;
    std::vector<std::shared_ptr<FakePeripheral>> made_;
    std::vector<std::string> posted;
    std::vector<core::ObserverToken> observers;
    // Held as std::string so that std::vector { discoverable } deduces the same type as posted and
    // the two can be compared.
    std::string const discoverable { HVQPushBTLEControllerNotificationDidBecomeDiscoverable };
    std::string const nonDiscoverable { HVQPushBTLEControllerNotificationDidBecomeNonDiscoverable };
};

}

TEST_F(PushBTLEControllerTest, AdvertisesTheTokenServiceOncePoweredOnAndForOneMinute)
{
    auto controller = std::make_shared<HVQPushBTLEController>("ab12cd34");
    controller->makeDiscoverable();
    controller->makeDiscoverable();
    ASSERT_EQ(made_.size(), 1u) << "a second start makes no second manager";
    EXPECT_FALSE(controller->isDiscoverable()) << "nothing is advertised before the radio is on";
    EXPECT_TRUE(posted.empty());

    // The service is added and advertising begins inside this callback; makeDiscoverable() alone
    // only created the manager.
    peripheral().become(sys::PeripheralManagerState::PoweredOn);
    EXPECT_TRUE(controller->isDiscoverable());
    ASSERT_EQ(peripheral().starts.size(), 1u);
    EXPECT_EQ(peripheral().starts[0].serviceUUIDs, std::vector<std::string> { "A2C9CE5E-C8D0-4408-80B5-4212CA8BAEDD" });
    ASSERT_EQ(peripheral().services.size(), 1u);
    auto const& service = *peripheral().services[0];
    EXPECT_TRUE(service.primary);
    ASSERT_EQ(service.characteristics.size(), 1u);
    auto const& characteristic = *service.characteristics[0];
    EXPECT_EQ(characteristic.uuid, "359EA47E-DF9C-46C7-95DC-D3051EB31F63");
    EXPECT_EQ(characteristic.properties, unsigned(sys::CharacteristicPropertyRead));
    EXPECT_EQ(characteristic.permissions, unsigned(sys::AttributePermissionReadable));
    // The value is a keyed archive of the three strings.
    auto archive = core::KeyedUnarchiver::make(
        std::string_view(reinterpret_cast<char const*>(characteristic.value.data()), characteristic.value.size()));
    ASSERT_TRUE(archive.ok());
    auto entries = (*archive)->decodeValue(core::KeyedArchiver::rootKey);
    EXPECT_EQ(entries["token"].asString() ? std::string(*entries["token"].asString()) : "", "ab12cd34");
    EXPECT_EQ(entries["name"].asString() ? std::string(*entries["name"].asString()) : "", ui::Device::current().name());
    // The two fallbacks differ on purpose: a missing entry and a missing bundle identifier do not
    // compare as equal.
    EXPECT_EQ(entries["environment"].asString() ? std::string(*entries["environment"].asString()) : "",
        core::Bundle::main().bundleIdentifier().value_or("?"));
    EXPECT_EQ(posted, std::vector { discoverable });

    // Switched off while advertising: no longer discoverable, the manager stays, nothing is posted.
    peripheral().become(sys::PeripheralManagerState::PoweredOff);
    EXPECT_FALSE(controller->isDiscoverable());
    EXPECT_TRUE(controller->peripheralManager());
    EXPECT_EQ(posted.size(), 1u);

    // The minute keeps running while the radio is off. At 59 seconds the manager is still held; at
    // 60 it is released and the second notification is posted.
    advance(59);
    EXPECT_TRUE(controller->peripheralManager());
    advance(1);
    EXPECT_FALSE(controller->peripheralManager());
    EXPECT_EQ(posted, (std::vector { discoverable, nonDiscoverable }));
}

TEST_F(PushBTLEControllerTest, TheFirstStartsTimerEndsALaterStartAndPostsEvenWhenAlreadyStopped)
{
    auto controller = std::make_shared<HVQPushBTLEController>("ab12cd34");
    controller->makeDiscoverable();
    peripheral().become(sys::PeripheralManagerState::PoweredOn);
    // Timeline in seconds: start at 0, stop and start again at 20, first timer at 60, second timer
    // at 80. Stopping does not cancel the first timer, so the second start gets 40 seconds instead
    // of 60, and the timer at 80 posts once more although nothing is advertised by then.
    advance(20);
    controller->makeNonDiscoverable();
    EXPECT_FALSE(controller->isDiscoverable());
    controller->makeDiscoverable();
    ASSERT_EQ(made_.size(), 2u);
    peripheral().become(sys::PeripheralManagerState::PoweredOn);
    EXPECT_TRUE(controller->isDiscoverable());
    // The service built at the first start serves again.
    EXPECT_EQ(made_[0]->services[0], made_[1]->services[0]);
    advance(40);
    EXPECT_FALSE(controller->isDiscoverable()) << "the first start's minute is up";
    advance(20);
    EXPECT_EQ(posted, (std::vector { discoverable, nonDiscoverable, discoverable, nonDiscoverable, nonDiscoverable }));
}

TEST_F(PushBTLEControllerTest, NothingStartsWithoutATokenOrInAStoreBuild)
{
    std::make_shared<HVQPushBTLEController>("")->makeDiscoverable();
    HVQConfiguration::setFlavourForTesting(HVQConfiguration::Flavour::Store);
    std::make_shared<HVQPushBTLEController>("ab12cd34")->makeDiscoverable();
    EXPECT_TRUE(made_.empty());
    // One second past the minute, so a timer set by either call would be due.
    advance(61);
    EXPECT_TRUE(posted.empty());
}

TEST_F(PushBTLEControllerTest, ReadsAnswerFromTheOffsetOrWithTheAttributeErrors)
{
    auto controller = std::make_shared<HVQPushBTLEController>("ab12cd34");
    controller->makeDiscoverable();
    peripheral().become(sys::PeripheralManagerState::PoweredOn);
    auto const value = controller->deviceTokenCharacteristic()->value;
    // Keeps the offset 10 case inside the value and stops size() - 10 from wrapping round.
    ASSERT_GT(value.size(), 10u);
    // For a value of N bytes, offset N is a valid read that returns nothing, and N + 1 is the
    // first invalid offset. The last case asks for the service's UUID, which is not a readable
    // characteristic.
    struct Case {
        std::string uuid;
        std::size_t offset;
        sys::ATTError result;
        std::size_t length;
    } const cases[] = {
        { "359EA47E-DF9C-46C7-95DC-D3051EB31F63", 0, sys::ATTError::Success, value.size() },
        { "359EA47E-DF9C-46C7-95DC-D3051EB31F63", 10, sys::ATTError::Success, value.size() - 10 },
        { "359EA47E-DF9C-46C7-95DC-D3051EB31F63", value.size(), sys::ATTError::Success, 0 },
        { "359EA47E-DF9C-46C7-95DC-D3051EB31F63", value.size() + 1, sys::ATTError::InvalidOffset, 0 },
        { "A2C9CE5E-C8D0-4408-80B5-4212CA8BAEDD", 0, sys::ATTError::RequestNotSupported, 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.offset);
        sys::ATTRequest request { 1, c.uuid, c.offset, {} };
        controller->peripheralManagerDidReceiveReadRequest(peripheral(), request);
        ASSERT_FALSE(peripheral().answers.empty());
        auto const& [answered, result] = peripheral().answers.back();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(answered.value.size(), c.length);
        // Only successful cases form the iterator. At offset N it equals end() and the compared
        // range is empty; N + 1 would go past the end.
        if (c.result == sys::ATTError::Success) {
            EXPECT_TRUE(std::equal(
                answered.value.begin(), answered.value.end(), value.begin() + static_cast<std::ptrdiff_t>(c.offset)));
        }
    }
}

TEST_F(PushBTLEControllerTest, TheSubscriptionManagerMakesOneOnceThereIsAToken)
{
    auto subscription = std::make_shared<HVQPellinoSubscription>();
    HVQNewsPellinoSubscriptionManager manager(subscription, nullptr);
    EXPECT_EQ(manager.pushBTLEController(), nullptr);
    // The manager shares this subscription object, so it sees the new id without being told.
    subscription->setDeviceID("ab12cd34");
    auto made = manager.pushBTLEController();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->deviceToken(), "ab12cd34");
    EXPECT_EQ(manager.pushBTLEController(), made);
}

TEST_F(PushBTLEControllerTest, OnThisMachineBlueZHasNoAdapterSoNothingIsAdvertised)
{
    HVQPushBTLEController::setPeripheralFactoryForTesting({});
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/hovaquin-test-system-bus", 1);
    // The bus address names a socket that does not exist, so the real manager cannot reach BlueZ
    // and has to report the radio as off.
    auto controller = std::make_shared<HVQPushBTLEController>("ab12cd34");
    controller->makeDiscoverable();
    ASSERT_TRUE(controller->peripheralManager());
    // The state leaves Unknown only once the loop has run, hence the wait of up to five seconds.
    ASSERT_TRUE(core::RunLoop::main().runUntil(
        [&] { return controller->peripheralManager()->state() != sys::PeripheralManagerState::Unknown; }, 5));
    EXPECT_EQ(controller->peripheralManager()->state(), sys::PeripheralManagerState::PoweredOff);
    EXPECT_FALSE(controller->isDiscoverable());
    EXPECT_TRUE(posted.empty());
}
