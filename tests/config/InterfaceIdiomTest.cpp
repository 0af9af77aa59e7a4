/*
 * Checks, case by case, that the current hooks report the idiom set on the shared device, with
 * each value keeping its meaning across the two enums.
 */
#include "config/HVQConfigHooks.h"

#include "platform/ui/Device.h"

#include <gtest/gtest.h>

TEST(ConfigInterfaceIdiom, IsTheDevicesUnlessInstalled)
{
    struct Case {
        ui::UserInterfaceIdiom device;
        HVQInterfaceIdiom expected;
    };
    for (auto c : { Case { ui::UserInterfaceIdiom::Pad, HVQInterfaceIdiom::Pad },
             Case { ui::UserInterfaceIdiom::Phone, HVQInterfaceIdiom::Phone },
             Case { ui::UserInterfaceIdiom::Unspecified, HVQInterfaceIdiom::Unspecified } }) {
        ui::Device::current().setUserInterfaceIdiom(c.device);
        EXPECT_EQ(HVQConfigHooks::current().interfaceIdiom(), c.expected);
    }
    // The device is process-wide, so the last idiom would otherwise leak into later tests.
    ui::Device::resetForTesting();
}
