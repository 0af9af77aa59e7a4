// The push-permission experiment at launch, as the demo A/B service assigns
// it: a phone without a device id that is shown the promo banner first has
// its registration held back; any other case registers.

#include "PushTestSupport.h"

#include "alerts/HVQABPushPromoController.h"
#include "demo/ABService.h"
#include "network/HVQAB.h"
#include "network/HVQNetworkReachability.h"

#include "platform/core/Container.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Device.h"

#include <atomic>

using pushtest::PushTest;

namespace {

class PushPromoTest : public PushTest {
protected:
    PushPromoTest() { net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi); }
    ~PushPromoTest() override
    {
        ui::Device::resetForTesting();
        HVQAB::resetForTesting();
        net::Reachability::resetForTesting();
    }

    // A device the demo service puts in the given variation of the experiment.
    static std::string deviceIn(std::string_view variation)
    {
        for (int n = 0; n < 1000; ++n) {
            std::string device = "promo-device-" + std::to_string(n);
            if (demo::ABService::variationFor(device, HVQAB::pushPermissionExperimentIdentifier) == variation)
                return device;
        }
        ADD_FAILURE() << "no device in " << variation;
        return {};
    }

    // The A/B client of a launch on that device, checked out with the demo service.
    std::shared_ptr<HVQAB> checkedOut(std::string const& device)
    {
        core::UserDefaults::standard().set(HVQAB::deviceIdentifierKey, core::Value(device));
        auto ab = std::make_shared<HVQAB>(std::make_shared<HVQNetworkClient>(), backend->baseURL(),
            core::Container::applicationSupportPath() + "/" + device + ".arc");
        // The completion comes on the network client's threads.
        std::atomic<bool> done { false };
        ab->setupABTestingWithCompletion([&] { done = true; });
        EXPECT_TRUE(runUntil([&] { return done.load(); }));
        EXPECT_TRUE(ab->sessionIdentifier()) << "checked out";
        return ab;
    }
};

}

TEST_F(PushPromoTest, ThePromoBannerHoldsAPhonesFirstRegistrationBack)
{
    auto promo = checkedOut(deviceIn("Promo Banner Before Prompt"));
    auto prompt = checkedOut(deviceIn("System Prompt"));
    ASSERT_EQ(promo->treatmentForExperimentWithIdentifier(HVQAB::pushPermissionExperimentIdentifier), 1);
    ASSERT_EQ(prompt->treatmentForExperimentWithIdentifier(HVQAB::pushPermissionExperimentIdentifier), 0);

    ui::Device::current().setUserInterfaceIdiom(ui::UserInterfaceIdiom::Phone);
    EXPECT_TRUE(HVQABPushPromoController(promo).shouldPreventPushRegistration());
    EXPECT_FALSE(HVQABPushPromoController(prompt).shouldPreventPushRegistration());

    // Once the device has a push id, the banner has had its turn.
    registerDevice();
    ASSERT_FALSE(HVQPellinoSubscription::persistedSubscription()->deviceID().empty());
    EXPECT_FALSE(HVQABPushPromoController(promo).shouldPreventPushRegistration());

    // The tablet shows no banner: nothing holds its registration back.
    ui::Device::current().setUserInterfaceIdiom(ui::UserInterfaceIdiom::Pad);
    auto stored = HVQPellinoSubscription::persistedSubscription();
    stored->setDeviceID("");
    stored->persist();
    EXPECT_FALSE(HVQABPushPromoController(promo).shouldPreventPushRegistration());
    ui::Device::current().setUserInterfaceIdiom(ui::UserInterfaceIdiom::Phone);
    EXPECT_TRUE(HVQABPushPromoController(promo).shouldPreventPushRegistration());

    // With A/B testing off the device is in no variation.
    promo->setEnabled(false);
    EXPECT_FALSE(HVQABPushPromoController(promo).shouldPreventPushRegistration());
}
