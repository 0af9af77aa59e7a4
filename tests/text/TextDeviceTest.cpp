/*
 * Checks that the phone and small-tablet questions are answered from the current device until an
 * override is set, and from the override afterwards.
 */
#include "text/HVQFontAdditions.h"

#include "platform/ui/Device.h"

#include <gtest/gtest.h>

TEST(TextDevice, AsksTheDeviceUnlessATestChoseOne)
{
    setTextDeviceForTesting(std::nullopt, std::nullopt);
    auto& device = ui::Device::current();
    device.setHardwareIdentifier("iPad4,7"); // a mini 3
    EXPECT_TRUE(textIsSmallTablet());
    EXPECT_FALSE(textIsPhoneUserInterface());
    device.setHardwareIdentifier("iPad5,3");
    EXPECT_FALSE(textIsSmallTablet());
    device.setUserInterfaceIdiom(ui::UserInterfaceIdiom::Phone);
    EXPECT_TRUE(textIsPhoneUserInterface());
    setTextDeviceForTesting(false, true);
    EXPECT_FALSE(textIsPhoneUserInterface());
    EXPECT_TRUE(textIsSmallTablet());
    // Override and device both outlive this test, so both are put back.
    setTextDeviceForTesting(std::nullopt, std::nullopt);
    ui::Device::resetForTesting();
}
