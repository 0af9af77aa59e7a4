// Tags a push names are added to the device once per installation.

#include "PushTestSupport.h"

#include "alerts/HVQForcedPellinoSubscriptionController.h"

using pushtest::PushTest;
using pushtest::SubscriptionResult;

namespace {

// A device that is not stored yet counts as not holding the tag, so this can be polled from the
// start.
bool holds(std::optional<demo::PushService::Device> const& device, std::string const& tag)
{
    return device && std::find(device->tags.begin(), device->tags.end(), tag) != device->tags.end();
}

}

TEST_F(PushTest, ATagNamedByAPushIsAddedOnceAndNotAgainAfterTheReaderSwitchedItOff)
{
    registerDevice();
    manager = makeManager(); // not verified in this run
    auto controller = HVQForcedPellinoSubscriptionController::make(manager);
    ASSERT_TRUE(controller);
    controller->forceSubscribeToTagIfNecessary({ "sports-bna" });
    // Waits for both the service and the controller's own record, as the record may follow the
    // change on the service.
    ASSERT_TRUE(runUntil(
        [&] { return holds(storedDevice(), "sports-bna") && !controller->previousForcedSubscriptions().empty(); }));
    EXPECT_EQ(controller->previousForcedSubscriptions(), (std::set<std::string> { "sports-bna" }));
    EXPECT_TRUE(core::UserDefaults::standard().dataForKey(
        HVQForcedPellinoSubscriptionControllerDefaultsKeyForcedSubscriptions));

    // The removal has to finish first, or the old tag could still be on the device when its
    // absence is checked.
    SubscriptionResult off;
    manager->removeTags({ "sports-bna" }, off.completion());
    ASSERT_TRUE(runUntil([&] { return off.done; }));
    // A later run reads what was done: only the new tag is added.
    controller = HVQForcedPellinoSubscriptionController::make(manager);
    // Of the three names, the empty one is dropped, "sports-bna" is already on record and
    // "politics-bna" is added, so the record ends at two.
    controller->forceSubscribeToTagIfNecessary({ "", "sports-bna", "politics-bna" });
    ASSERT_TRUE(runUntil([&] {
        return holds(storedDevice(), "politics-bna") && controller->previousForcedSubscriptions().size() == 2;
    }));
    EXPECT_FALSE(holds(storedDevice(), "sports-bna"));
    EXPECT_EQ(controller->previousForcedSubscriptions(), (std::set<std::string> { "politics-bna", "sports-bna" }));
}

TEST_F(PushTest, AFailedForcedAddIsNotTakenAsDone)
{
    registerDevice();
    auto controller = HVQForcedPellinoSubscriptionController::make(manager);
    std::string refused(101, 't'); // the service refuses a tag this long
    // Sent as two requests, so that the refusal of the first tag cannot take the second down with
    // it.
    controller->forceSubscribeToTagIfNecessary({ refused });
    controller->forceSubscribeToTagIfNecessary({ "carrowby-bna" });
    // One entry means the refused tag was not recorded.
    ASSERT_TRUE(runUntil([&] { return controller->previousForcedSubscriptions().size() == 1; }));
    EXPECT_EQ(controller->previousForcedSubscriptions(), (std::set<std::string> { "carrowby-bna" }));
    // Without a manager no controller is made.
    EXPECT_FALSE(HVQForcedPellinoSubscriptionController::make(nullptr));
}
