#include "model/HVQModelHooks.h"

#include "platform/ui/Device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

// The model's device answers come from the platform's device unless a test
// installs others, so the phone and tablet answers can never both be true.
TEST(ModelDeviceHooks, FollowTheDevicesIdiom)
{
    HVQModelHooks::resetForTesting();
    struct Case {
        ui::UserInterfaceIdiom idiom;
        bool pad, phone;
    };
    for (auto c :
        { Case { ui::UserInterfaceIdiom::Pad, true, false }, Case { ui::UserInterfaceIdiom::Phone, false, true },
            Case { ui::UserInterfaceIdiom::Unspecified, false, false } }) {
        ui::Device::current().setUserInterfaceIdiom(c.idiom);
        EXPECT_EQ(HVQModelHooks::current().isPadUserInterface(), c.pad);
        EXPECT_EQ(HVQModelHooks::current().isPhoneUserInterface(), c.phone);
    }
    ui::Device::resetForTesting();
}

// An install publishes a changed copy: a table already handed out keeps
// answering as it did, readers on other threads never see a table freed.
TEST(ModelHooks, InstallPublishesACopy)
{
    HVQModelHooks::resetForTesting();
    HVQModelHooks::install([](HVQModelHooks& hooks) { hooks.isOnline = [] { return true; }; });
    auto const& before = HVQModelHooks::current();
    HVQModelHooks::install([](HVQModelHooks& hooks) { hooks.currentEdition = [] { return 2; }; });
    EXPECT_NE(&before, &HVQModelHooks::current());
    EXPECT_EQ(before.currentEdition(), 0);
    EXPECT_EQ(HVQModelHooks::current().currentEdition(), 2);
    EXPECT_TRUE(HVQModelHooks::current().isOnline());

    std::atomic<bool> done { false };
    std::atomic<int> highest { 0 };
    std::thread reader([&] {
        while (!done.load())
            highest = std::max(highest.load(), HVQModelHooks::current().currentEdition());
    });
    for (int i = 0; i < 200; ++i)
        HVQModelHooks::install([i](HVQModelHooks& hooks) { hooks.currentEdition = [i] { return i % 3; }; });
    done = true;
    reader.join();
    EXPECT_LE(highest.load(), 2);
    EXPECT_EQ(HVQModelHooks::current().currentEdition(), 199 % 3);
    HVQModelHooks::resetForTesting();
    EXPECT_EQ(HVQModelHooks::current().currentEdition(), 0);
}
