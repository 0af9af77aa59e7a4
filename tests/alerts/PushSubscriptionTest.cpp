// Registering the device, its channel tags and the channel list with the
// demo backend's push service.

#include "PushTestSupport.h"

#include "alerts/HVQMessagingTag.h"
#include "alerts/HVQMessagingTagController.h"
#include "alerts/HVQPellinoConnection.h"
#include "alerts/HVQPellinoRequest.h"
#include "alerts/HVQPellinoResult.h"

#include "accounts/HVQUser.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/OperationQueue.h"

#include <fstream>

using pushtest::PushTest;
using pushtest::SubscriptionResult;

TEST_F(PushTest, AFirstLaunchRegistersTheDeviceWithTheListsDefaultChannelsAndStoresIt)
{
    EXPECT_TRUE(manager->shouldUseDefaultTagSubscriptionValue());
    // At launch the channel list is set up first; its default channels are the device's.
    bool listed = false;
    // Only a list that really arrived sets the flag, so a failed fetch times out here and does not
    // go on to register without default channels.
    manager->setupServerSideTagsWithCompletion([&](auto const& tags, auto const&) { listed = tags.has_value(); });
    ASSERT_TRUE(runUntil([&] { return listed; }));
    EXPECT_TRUE(manager->serverSideTagsUpdatedOnce());
    manager->registerDeviceType(HVQNewsPellinoSubscriptionManager::pellinoDeviceType());
    // Each byte becomes two lowercase hex digits, in order: a0, a1, b2 gives "a0a1b2". Type and id
    // are both set before verifying, because a request lacking either is refused.
    manager->registerDeviceIDWithTokenData({ 0xa0, 0xa1, 0xb2 });
    manager->verifyCurrentSubscriptionWithTagDefaultsForUser(nullptr);
    // This verification takes no completion, so the test watches the flag that turns false once
    // the device has its own tags.
    ASSERT_TRUE(runUntil([&] { return !manager->shouldUseDefaultTagSubscriptionValue(); }));

    auto device = storedDevice();
    ASSERT_TRUE(device);
    EXPECT_EQ(device->tags, (std::vector<std::string> { "breaking-news" }));
    // Verified with no user, so the service has no account to tie to the device.
    EXPECT_FALSE(device->registrationID);
    EXPECT_TRUE(manager->subscription()->hasVerifiedDevice());
    auto stored = HVQPellinoSubscription::persistedSubscription();
    EXPECT_EQ(stored->deviceID(), "a0a1b2");
    EXPECT_EQ(stored->deviceType(), HVQNewsPellinoSubscriptionManager::pellinoDeviceType());
    EXPECT_EQ(stored->tags(), (std::vector<std::string> { "breaking-news" }));
    EXPECT_TRUE(manager->isSubscribedToBreakingNewsAlerts());
    EXPECT_FALSE(manager->isSubscribedToAdditionalAlerts());
}

TEST_F(PushTest, ChannelChangesBeforeAVerificationReadTheDeviceFirstThenChangeItsTags)
{
    registerDevice();
    // A new run: nothing verified yet.
    manager = makeManager();
    SubscriptionResult added;
    // The new manager has not verified the device, so it reads the stored tags before changing
    // them. The added tag therefore joins "breaking-news" and does not replace it.
    manager->addTags({ "sports-bna" }, added.completion());
    ASSERT_TRUE(runUntil([&] { return added.done; }));
    ASSERT_FALSE(added.error);
    EXPECT_EQ(storedDevice()->tags, (std::vector<std::string> { "breaking-news", "sports-bna" }));
    EXPECT_TRUE(manager->isSubscribedToAdditionalAlerts());
    EXPECT_EQ(HVQPellinoSubscription::persistedSubscription()->tags(),
        (std::vector<std::string> { "breaking-news", "sports-bna" }));

    SubscriptionResult removed;
    manager->removeTags({ "breaking-news" }, removed.completion());
    ASSERT_TRUE(runUntil([&] { return removed.done; }));
    ASSERT_FALSE(removed.error);
    EXPECT_EQ(storedDevice()->tags, (std::vector<std::string> { "sports-bna" }));
    EXPECT_FALSE(manager->isSubscribedToBreakingNewsAlerts());

    SubscriptionResult deleted;
    manager->deleteCurrentSubscriptionWithCompletion(deleted.completion());
    ASSERT_TRUE(runUntil([&] { return deleted.done; }));
    EXPECT_FALSE(storedDevice());
    // Deleting leaves no tag list at all, which is different from a device with an empty list.
    EXPECT_FALSE(HVQPellinoSubscription::persistedSubscription()->tags());
}

TEST_F(PushTest, ARefusedChangeIsAnErrorAndLeavesTheStoredRecordAsItWas)
{
    registerDevice();
    auto before = HVQPellinoSubscription::persistedSubscription()->tags();
    // The service refuses a tag this long with "Bad Request".
    SubscriptionResult refused;
    manager->addTags({ std::string(101, 't') }, refused.completion());
    ASSERT_TRUE(runUntil([&] { return refused.done; }));
    ASSERT_TRUE(refused.error);
    // The domain and code tell callers that the service refused; the service's own wording travels
    // in userInfo under "status".
    EXPECT_EQ(refused.error->domain(), HVQPellinoConnectionErrorDomain);
    EXPECT_EQ(refused.error->code(), HVQPellinoConnectionErrorRefused);
    EXPECT_EQ(refused.error->userInfo()["status"].stringView(), "Bad Request");
    EXPECT_EQ(HVQPellinoSubscription::persistedSubscription()->tags(), before);
    // The record in memory and the persisted one both keep the old tags, so they cannot drift
    // apart after a refusal.
    EXPECT_EQ(manager->subscription()->tags(), before);

    // A device the service does not know cannot be changed either.
    manager = makeManager();
    // Marked as verified so that the tag change itself is sent, without the read that an
    // unverified device gets first. The id "ffff" is set in memory only and not persisted by the
    // test.
    manager->subscription()->setHasVerifiedDevice(true);
    manager->subscription()->setDeviceID("ffff");
    SubscriptionResult unknown;
    manager->addTags({ "sports-bna" }, unknown.completion());
    ASSERT_TRUE(runUntil([&] { return unknown.done; }));
    ASSERT_TRUE(unknown.error);
    EXPECT_EQ(unknown.error->userInfo()["status"].stringView(), "Not Found");
    EXPECT_EQ(HVQPellinoSubscription::persistedSubscription()->tags(), before);
}

TEST_F(PushTest, AnInvalidRequestNeverReachesTheNetwork)
{
    HVQPellinoRequest request;
    // The type alone is not enough: with no device id the request is turned down before the
    // network client is used.
    request.setDeviceType("newsipad");
    std::optional<core::Error> error;
    bool done = false;
    HVQPellinoConnection::processPellinoRequest(
        request, std::make_shared<HVQNetworkClient>(), [&](auto const& response, auto const& e) {
            EXPECT_FALSE(response);
            error = e;
            done = true;
        });
    EXPECT_FALSE(done); // always on the main queue, never at once
    // The completion writes to locals of this test by reference, so it has to run before the test
    // returns.
    ASSERT_TRUE(runUntil([&] { return done; }));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), HVQPellinoConnectionErrorInvalidRequest);
    EXPECT_EQ(error->userInfo()["reason"].stringView(), "Invalid request: deviceID and deviceType are required.");
}

TEST(PushHosts, OnlyHTTPSHostsAreTaken)
{
    HVQMessagingEnvironmentProvider::Values hosts;
    // Each environment is judged on its own: entries 0 and 2 have the wrong scheme and fall back
    // to their built-in hosts, while entry 1 is taken.
    hosts.messagingAPIBaseURLs = { "http://127.0.0.1:1", "https://127.0.0.1:2/", "ftp://x" };
    hosts.tagBaseURLs = { "https://127.0.0.1:3", "127.0.0.1:4", "" };
    HVQMessagingEnvironmentProvider::setValues(hosts);
    // A default-constructed Values carries the built-in hosts, which gives the fallbacks something
    // to be compared with.
    HVQMessagingEnvironmentProvider::Values builtIn;
    EXPECT_EQ(
        HVQMessagingEnvironmentProvider::messagingAPIBaseURLStringForEnvironment(0), builtIn.messagingAPIBaseURLs[0]);
    // The trailing slash is dropped.
    EXPECT_EQ(HVQMessagingEnvironmentProvider::messagingAPIBaseURLStringForEnvironment(1), "https://127.0.0.1:2");
    EXPECT_EQ(
        HVQMessagingEnvironmentProvider::messagingAPIBaseURLStringForEnvironment(2), builtIn.messagingAPIBaseURLs[2]);
    // An index outside the three environments gets the host of environment 0, here the built-in
    // one because the configured entry was refused.
    EXPECT_EQ(
        HVQMessagingEnvironmentProvider::messagingAPIBaseURLStringForEnvironment(7), builtIn.messagingAPIBaseURLs[0]);
    EXPECT_EQ(HVQMessagingEnvironmentProvider::tagBaseURLStringForEnvironment(0), "https://127.0.0.1:3");
    // A host and port without a scheme is refused too.
    EXPECT_EQ(HVQMessagingEnvironmentProvider::tagBaseURLStringForEnvironment(1), builtIn.tagBaseURLs[1]);
    for (int environment = 0; environment < 3; ++environment)
        EXPECT_TRUE(HVQMessagingEnvironmentProvider::messagingAPIBaseURLStringForEnvironment(environment)
                        .starts_with("https://"));
    // The built-in hosts are placeholders: nothing is sent to them.
    HVQMessagingEnvironmentProvider::resetForTesting();
    EXPECT_TRUE(HVQMessagingEnvironmentProvider::isPlaceholderBase(
        HVQMessagingEnvironmentProvider::messagingAPIBaseURLStringForEnvironment(0)));
    EXPECT_FALSE(HVQMessagingEnvironmentProvider::isPlaceholderBase("https://127.0.0.1:2"));
    HVQPellinoRequest request;
    request.setDeviceType("newsipad");
    request.setDeviceID("a0");
    // Type and id are both present, so it is the placeholder host that keeps a URL request from
    // being built.
    EXPECT_FALSE(request.URLRequest());
}

TEST(PushTokenLog, TheDeviceTokenIsLoggedOnlyOutsideStoreBuilds)
{
    hvq::testing::TempContainer container;
    // The log level is shared by the whole process; it is saved here and put back at the end. Info
    // is needed for the token line to get through.
    auto level = core::log::level();
    core::log::setLevel(core::log::Level::Info);
    for (auto flavour : { HVQConfiguration::Flavour::Debug, HVQConfiguration::Flavour::Store }) {
        HVQConfiguration::setFlavourForTesting(flavour);
        HVQPellinoSubscriptionManager manager(std::make_shared<HVQPellinoSubscription>());
        // Google Test allows one stderr capture at a time, so each round must collect its output
        // before the next begins.
        testing::internal::CaptureStderr();
        manager.registerDeviceIDWithTokenData({ 0xde, 0xad, 0xbe, 0xef });
        auto logged = testing::internal::GetCapturedStderr();
        // One check covers both rounds: the token must be found for Debug and must be absent for
        // Store.
        EXPECT_EQ(logged.find("deadbeef") != std::string::npos, flavour != HVQConfiguration::Flavour::Store) << logged;
        // The flavour affects only the log; the id is stored either way.
        EXPECT_EQ(manager.subscription()->deviceID(), "deadbeef");
    }
    core::log::setLevel(level);
    HVQConfiguration::resetForTesting();
}

TEST(PushResult, AnswersAreReadByTypeAndCompareStatusTextsExactly)
{
    struct Case {
        char const* body;
        std::int64_t status;
        std::int64_t device;
        std::int64_t timezone;
        bool hasTags;
    };
    // Only the first result counts: in [5,{"status":"ACTIVE"}] the 5 says nothing and the device
    // status stays 0. That first result may be a bare status string or an object. A time zone is
    // read from a string only, so "-18000" gives -18000, while the number 3600 and a string too
    // large for 64 bits both give 0. Status texts are case-sensitive, so "ok" is unknown. A wrong
    // type or unreadable body leaves the fields at 0 and the tags absent.
    Case const cases[] = {
        { R"({"status":"Not Found"})", HVQPellinoResult::StatusNotFound, 0, 0, false },
        { R"({"status":"OK","results":["ACTIVE"]})", HVQPellinoResult::StatusOK, HVQPellinoResult::DeviceActive, 0,
            false },
        { R"({"status":"ok"})", HVQPellinoResult::StatusUnknown, 0, 0, false },
        { R"({"status":"OK","results":[5,{"status":"ACTIVE"}]})", HVQPellinoResult::StatusOK, 0, 0, false },
        { R"({"status":"OK","results":[{"timezone":"0","tags":["a",3]}]})", 1, 0, 0, true },
        { R"({"status":"OK","results":[{"timezone":3600}]})", 1, 0, 0, false },
        { R"({"status":"OK","results":[{"timezone":"-18000","status":"INACTIVE"}]})", 1, 2, -18000, false },
        { R"({"status":"OK","results":[{"timezone":"99999999999999999999999"}]})", 1, 0, 0, false },
        { R"({"status":5,"results":{"a":1}})", 0, 0, 0, false },
        { "[1,2]", 0, 0, 0, false },
        { "not json", 0, 0, 0, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.body);
        auto result = HVQPellinoResult::withData(c.body);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.pellinoStatus, c.device);
        EXPECT_EQ(result.timezone, c.timezone);
        EXPECT_EQ(result.tags.has_value(), c.hasTags);
    }
    // Tags are read even when the answer has no status. Entries that are not strings are skipped
    // and the rest keep their order.
    auto tags = HVQPellinoResult::withData(R"({"results":[{"tags":["a",3,"b"]}]})").tags;
    EXPECT_EQ(tags, (std::vector<std::string> { "a", "b" }));
    // Deep nesting is refused by the reader, not a crash.
    std::string deep(100000, '[');
    EXPECT_EQ(HVQPellinoResult::withData(deep).status, 0);
}

TEST_F(PushTest, AMalformedChannelListKeepsTheListAlreadyHeld)
{
    auto controller = manager->tagController();
    ASSERT_TRUE(controller);
    std::optional<core::Error> error;
    bool done = false;
    // Used for each fetch below. It resets done and overwrites error, so a later success also
    // clears the error of the fetch before.
    auto update = [&] {
        done = false;
        controller->updateTagsWithCompletion([&](auto const&, auto const& e) {
            error = e;
            done = true;
        });
        EXPECT_TRUE(runUntil([&] { return done; }));
    };
    update();
    ASSERT_FALSE(error);
    // The list held from here on; each failing case below must leave these five channels in place.
    ASSERT_EQ(controller->tagsArray()->size(), 5u);
    EXPECT_EQ(controller->defaultTags(), (std::vector<std::string> { "breaking-news" }));

    struct Case {
        std::string body;
        std::int64_t code;
    };
    // Code 2 means an array was read but held no usable channel: in the second body one entry
    // lacks a title, one is no object and one has an empty title. Code 1 means there was no
    // readable array: an object at the top level, a cut-off text, or brackets that balance but
    // nest too deep.
    Case const cases[] = {
        { "[]", 2 },
        { R"([{"tag":"x"},5,{"title":"","tag":"y"}])", 2 },
        { R"({"title":"Politics","tag":"politics-bna"})", 1 },
        { "[{\"title\":", 1 },
        { std::string(100000, '[') + std::string(100000, ']'), 1 },
    };
    for (auto const& c : cases) {
        // Cut to 40 characters because the last body is 200,000 characters long.
        SCOPED_TRACE(c.body.substr(0, 40));
        push->setChannelList(c.body);
        update();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), HVQMessagingTagControllerErrorDomain);
        EXPECT_EQ(error->code(), c.code);
        EXPECT_EQ(controller->tagsArray()->size(), 5u);
    }
    // Only the good channel of a mixed list, marked default; a string "true" is no default.
    push->setChannelList(
        R"([{"title":"Politics","tag":"politics-bna","default":true},{"tag":"x"},5,{"title":"Sports","tag":"sports-bna","default":"true","iconImageURLString":""}])");
    update();
    ASSERT_FALSE(error);
    // Two of the four entries survive; the one without a title and the bare number are dropped
    // without failing the list.
    ASSERT_EQ(controller->tagsArray()->size(), 2u);
    EXPECT_EQ(controller->defaultTags(), (std::vector<std::string> { "politics-bna" }));
    EXPECT_FALSE((*controller->tagsArray())[1]->iconImageURL());

    // A later run reads the stored list.
    auto again = HVQMessagingTagController::make(std::make_shared<HVQNetworkClient>(), "newsipad", 0);
    done = false;
    std::optional<HVQMessagingTagList> read;
    again->readTagsWithCompletion([&](auto const& tags, auto const& e) {
        read = tags;
        error = e;
        done = true;
    });
    ASSERT_TRUE(runUntil([&] { return done; }));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 2u);
    EXPECT_EQ((*read)[0]->tag(), "politics-bna");
    EXPECT_TRUE((*read)[0]->isDefaultTag());
}

TEST_F(PushTest, ALoggedInReadersSessionCookieGoesWithTheDeviceSoTheServiceKeepsTheirAccount)
{
    auto auth = std::make_shared<HVQAuth>(std::make_shared<HVQNetworkClient>(), 0);
    HVQUserPtr user;
    bool signedUp = false;
    auth->createAccountWithUsername("push.reader@example.com", "secret123", false, [&](HVQUserPtr u, auto) {
        // The result is handed over to the main queue, where runUntil() looks at signedUp. The
        // user is captured by value because the parameter is gone once the callback returns, and
        // it is stored before the flag is set.
        core::OperationQueue::mainQueue()->addOperation([&, u] {
            user = u;
            signedUp = true;
        });
    });
    ASSERT_TRUE(runUntil([&] { return signedUp; }));
    // Without a registration id the later comparison would prove nothing, since two absent ids are
    // equal.
    ASSERT_TRUE(user && user->registrationID());

    bool listed = false;
    manager->setupServerSideTagsWithCompletion([&](auto const&, auto const&) { listed = true; });
    ASSERT_TRUE(runUntil([&] { return listed; }));
    manager->registerDeviceType(HVQNewsPellinoSubscriptionManager::pellinoDeviceType());
    manager->registerDeviceIDWithTokenData({ 0xa0, 0xa1, 0xb2 });
    SubscriptionResult verified;
    manager->verifyCurrentSubscriptionForUser(user, verified.completion());
    ASSERT_TRUE(runUntil([&] { return verified.done; }));
    ASSERT_FALSE(verified.error);
    // The service keeps a registration id only for the session's own account.
    ASSERT_TRUE(storedDevice());
    EXPECT_EQ(storedDevice()->registrationID, user->registrationID());

    // The same device verified again with the same reader needs no new registration.
    SubscriptionResult again;
    // Clearing the flag forces another look at the service; the unchanged device and reader then
    // count as verified.
    manager->subscription()->setHasVerifiedDevice(false);
    manager->verifyCurrentSubscriptionForUser(user, again.completion());
    ASSERT_TRUE(runUntil([&] { return again.done; }));
    EXPECT_TRUE(again.subscription && again.subscription->hasVerifiedDevice());

    // Another reader's registration id without their session is not taken.
    auto stranger = HVQUser::make(std::string("stranger@example.com"), *user->registrationID() + 1);
    SubscriptionResult other;
    manager->verifyCurrentSubscriptionForUser(stranger, other.completion());
    ASSERT_TRUE(runUntil([&] { return other.done; }));
    // The session cookie is still the first reader's, so the service does not keep the stranger's
    // id. The first reader's id is gone as well, and the device ends with no account.
    EXPECT_EQ(storedDevice()->registrationID, std::nullopt);
}
