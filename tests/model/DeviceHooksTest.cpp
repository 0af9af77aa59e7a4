#include "model/HVQModelHooks.h"

#include "platform/ui/Device.h"

#include <gtest/gtest.h>

// The model's device answers come from the platform's device unless a test
// installs others, so the phone and tablet answers can never both be true.
TEST(ModelDeviceHooks, FollowTheDevicesIdiom)
{
    resetModelHooksForTesting();
    struct Case {
        ui::UserInterfaceIdiom idiom;
        bool pad, phone;
    };
    for (auto c :
        { Case { ui::UserInterfaceIdiom::Pad, true, false }, Case { ui::UserInterfaceIdiom::Phone, false, true },
            Case { ui::UserInterfaceIdiom::Unspecified, false, false } }) {
        ui::Device::current().setUserInterfaceIdiom(c.idiom);
        EXPECT_EQ(modelHooks().isPadUserInterface(), c.pad);
        EXPECT_EQ(modelHooks().isPhoneUserInterface(), c.phone);
    }
    ui::Device::resetForTesting();
}
