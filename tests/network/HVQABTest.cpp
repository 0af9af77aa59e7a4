#include "NetworkTestSupport.h"

#include "network/HVQAB.h"
#include "network/HVQNetworkReachability.h"

#include "platform/core/FileManager.h"
#include "platform/core/Json.h"

using namespace networktest;

namespace {

// The A/B service, played by the test: it records what it was sent and
// answers check-outs with the assignments the test gives.
struct FakeABService {
    FakeABService()
    {
        server.server.Post("/ab/v1/checkout", [this](httplib::Request const& request, httplib::Response& response) {
            std::lock_guard lock(mutex);
            checkouts.push_back(core::Json::parse(request.body).valueOr({}));
            response.status = checkoutStatus;
            response.set_content(checkoutAnswer, "application/json");
        });
        server.server.Post("/ab/v1/checkin", [this](httplib::Request const& request, httplib::Response& response) {
            std::lock_guard lock(mutex);
            checkins.push_back(core::Json::parse(request.body).valueOr({}));
            response.status = checkinStatus;
            response.set_content("{}", "application/json");
            checkedIn.fire();
        });
    }
    std::string baseURL() const { return server.url("/ab"); }

    LoopbackServer server;
    std::mutex mutex;
    std::vector<core::Value> checkouts, checkins;
    int checkoutStatus = 200;
    int checkinStatus = 200;
    std::string checkoutAnswer;
    Signal checkedIn;
};

std::string assignments(std::string const& session, std::vector<std::pair<std::string_view, char const*>> const& pairs)
{
    core::Array list;
    for (auto const& [identifier, variation] : pairs)
        list.push_back(
            core::Value::dictionary({ { "experimentId", std::string(identifier) }, { "variation", variation } }));
    return core::Json::write(
        core::Value::dictionary({ { "sessionId", session }, { "assignments", core::Value(std::move(list)) } }));
}

class ABClient : public NetworkTest {
protected:
    ABClient() { net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi); }
    ~ABClient() override
    {
        HVQAB::resetForTesting();
        net::Reachability::resetForTesting();
    }

    std::shared_ptr<HVQAB> makeAB() { return std::make_shared<HVQAB>(client, service.baseURL(), archivePath); }
    void setup(HVQAB& ab)
    {
        Signal done;
        ab.setupABTestingWithCompletion([&] { done.fire(); });
        ASSERT_TRUE(done.waitFor());
    }

    FakeABService service;
    std::shared_ptr<HVQNetworkClient> client = std::make_shared<HVQNetworkClient>();
    std::string archivePath = container.home() + "/Library/Application Support/" + std::string(HVQAB::archiveFileName);
};

}

TEST_F(ABClient, CheckOutAssignsVariationsAndAnswersTreatments)
{
    service.checkoutAnswer = assignments("session-1",
        { { HVQAB::endOfArticleExperimentIdentifier, "Three Missed Articles" },
            { HVQAB::iPhoneAppRatingPromoSessionExperimentIdentifier, "no such variation" },
            { "00000000-0000-0000-0000-000000000000", "Control" } });
    auto ab = makeAB();
    EXPECT_EQ(ab->treatmentForExperimentWithIdentifier(HVQAB::endOfArticleExperimentIdentifier), 0);
    EXPECT_FALSE(ab->sessionIdentifier());
    setup(*ab);

    EXPECT_EQ(ab->sessionIdentifier(), "session-1");
    EXPECT_EQ(ab->treatmentForExperimentWithIdentifier(HVQAB::endOfArticleExperimentIdentifier), 3);
    EXPECT_EQ(ab->analyticsABTestEndOfArticle(), "eoa-3");
    EXPECT_EQ(ab->treatmentForExperimentWithIdentifier(HVQAB::iPhoneAppRatingPromoSessionExperimentIdentifier), 0);
    EXPECT_FALSE(ab->analyticsABTestiPhoneAppRatingPromoSession()) << "an unknown variation assigns none";
    EXPECT_FALSE(ab->analyticsABTestPushPermissionTest());
    EXPECT_EQ(ab->activeExperiments().size(), 2u) << "experiments the app does not define are left out";

    std::lock_guard lock(service.mutex);
    ASSERT_EQ(service.checkouts.size(), 1u);
    auto const& sent = service.checkouts[0];
    EXPECT_EQ(sent["deviceId"], core::Value(ab->deviceIdentifier()));
    EXPECT_EQ(sent["appVersion"], core::Value("1.0"));
    EXPECT_EQ(sent["deviceType"], core::Value("ipad"));
    EXPECT_EQ(sent["experiments"].size(), HVQAB::experimentDefinitions().size());

    // A new launch reads the experiments back, without a session.
    auto relaunched = makeAB();
    EXPECT_EQ(relaunched->treatmentForExperimentWithIdentifier(HVQAB::endOfArticleExperimentIdentifier), 3);
    EXPECT_FALSE(relaunched->sessionIdentifier());
    EXPECT_EQ(relaunched->deviceIdentifier(), ab->deviceIdentifier());
}

TEST_F(ABClient, DisabledOrOfflineChecksNothingOutAndAnswersControl)
{
    service.checkoutAnswer = assignments("s", { { HVQAB::endOfArticleExperimentIdentifier, "No Articles" } });
    core::UserDefaults::standard().set("ABTestingDisabled", core::Value(true));
    auto ab = makeAB();
    setup(*ab);
    EXPECT_FALSE(ab->isEnabled());
    ab->logEvent(std::make_shared<HVQABEvent>("tap", core::Value()));
    EXPECT_EQ(ab->pendingEventCount(), 0u) << "no events while disabled";

    core::UserDefaults::standard().set("ABTestingDisabled", core::Value(false));
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::NotReachable);
    setup(*ab);
    EXPECT_TRUE(ab->isEnabled());
    {
        std::lock_guard lock(service.mutex);
        EXPECT_TRUE(service.checkouts.empty());
    }

    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWWAN);
    setup(*ab);
    EXPECT_EQ(ab->treatmentForExperimentWithIdentifier(HVQAB::endOfArticleExperimentIdentifier), 4);
    ab->setEnabled(false);
    EXPECT_EQ(ab->treatmentForExperimentWithIdentifier(HVQAB::endOfArticleExperimentIdentifier), 0);
}

TEST_F(ABClient, BadCheckOutAnswersKeepWhatTheDeviceHad)
{
    service.checkoutAnswer
        = assignments("s1", { { HVQAB::pushPermissionExperimentIdentifier, "Promo Banner Before Prompt" } });
    auto ab = makeAB();
    setup(*ab);
    ASSERT_EQ(ab->treatmentForExperimentWithIdentifier(HVQAB::pushPermissionExperimentIdentifier), 1);
    for (auto [status, answer] : std::vector<std::pair<int, std::string>> { { 500, R"({"error":"down"})" },
             { 200, R"({"sessionId": )" }, { 200, R"({"assignments": []})" }, { 200, "[]" } }) {
        service.checkoutStatus = status;
        service.checkoutAnswer = answer;
        setup(*ab);
        EXPECT_EQ(ab->treatmentForExperimentWithIdentifier(HVQAB::pushPermissionExperimentIdentifier), 1) << answer;
        EXPECT_EQ(ab->sessionIdentifier(), "s1") << answer;
    }

    ASSERT_TRUE(core::writeFileAtomically(archivePath, "not an archive").ok());
    auto damaged = makeAB();
    EXPECT_TRUE(damaged->activeExperiments().empty());
}

TEST_F(ABClient, CheckInSendsTheSessionEventsAndForgetsThemOnlyOnSuccess)
{
    service.checkoutAnswer = assignments("session-7", {});
    auto ab = makeAB();
    core::Clock::setMode(core::Clock::Mode::Virtual);
    core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(1'800'000'000));
    ab->logEvent(std::make_shared<HVQABEvent>("article-end",
        core::Value::dictionary(
            { { "count", 3 }, { "bytes", core::Value(core::Data { 1, 2 }) }, { "where", "footer" } })));
    ab->checkin();
    {
        std::lock_guard lock(service.mutex);
        EXPECT_TRUE(service.checkins.empty()) << "no check-in before a check-out";
    }
    setup(*ab);

    service.checkinStatus = 500;
    ab->checkin();
    // The operation finishes once the manager has heard the answer.
    client->operationQueue()->waitUntilAllOperationsAreFinished();
    ASSERT_EQ(service.checkedIn.count(), 1);
    ab->logEvent(std::make_shared<HVQABEvent>("second", core::Value()));
    EXPECT_EQ(ab->pendingEventCount(), 2u) << "a failed check-in keeps the events";

    service.checkinStatus = 200;
    ab->checkin();
    client->operationQueue()->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(ab->pendingEventCount(), 0u);
    std::lock_guard lock(service.mutex);
    ASSERT_EQ(service.checkins.size(), 2u);
    auto const& sent = service.checkins.back();
    EXPECT_EQ(sent["sessionId"], core::Value("session-7"));
    EXPECT_EQ(sent["deviceId"], core::Value(ab->deviceIdentifier()));
    ASSERT_EQ(sent["events"].size(), 2u);
    EXPECT_EQ(sent["events"][0]["name"], core::Value("article-end"));
    EXPECT_EQ(sent["events"][0]["timestamp"].doubleValue(), 1'800'000'000);
    EXPECT_EQ(sent["events"][0]["parameters"].size(), 2u) << "data is not JSON-safe";
    EXPECT_EQ(sent["events"][0]["parameters"]["where"], core::Value("footer"));
}

TEST_F(ABClient, BetaOverridesWinPersistAndSurviveACheckOut)
{
    HVQConfiguration::setFlavourForTesting(HVQConfiguration::Flavour::Beta);
    service.checkoutAnswer = assignments("s", { { HVQAB::iPadAppRatingPromoSessionExperimentIdentifier, "Control" } });
    auto ab = makeAB();
    setup(*ab);
    auto experiment = ab->activeExperiments().at(std::string(HVQAB::iPadAppRatingPromoSessionExperimentIdentifier));
    auto third = experiment->variationNamed("Third Session");
    ab->setBetaOverride(third, HVQAB::iPadAppRatingPromoSessionExperimentIdentifier);
    ab->setBetaOverride(third, HVQAB::endOfArticleExperimentIdentifier);
    EXPECT_EQ(ab->treatmentForExperimentWithIdentifier(HVQAB::iPadAppRatingPromoSessionExperimentIdentifier), 2);
    EXPECT_EQ(ab->treatmentForExperimentWithIdentifier(HVQAB::endOfArticleExperimentIdentifier), 0)
        << "an experiment that is not active takes no override";
    EXPECT_FALSE(experiment->betaVariation()) << "experiments handed out do not change";

    auto relaunched = makeAB();
    auto restored
        = relaunched->activeExperiments().at(std::string(HVQAB::iPadAppRatingPromoSessionExperimentIdentifier));
    ASSERT_TRUE(restored->betaVariation());
    EXPECT_EQ(restored->betaVariation()->name(), "Third Session");
    EXPECT_EQ(restored->variation()->name(), "Control");
    EXPECT_EQ(restored->variations().size(), 3u);
    setup(*relaunched);
    EXPECT_EQ(
        relaunched->treatmentForExperimentWithIdentifier(HVQAB::iPadAppRatingPromoSessionExperimentIdentifier), 2);

    relaunched->clearBetaOverrideForExperimentWithIdentifier(HVQAB::iPadAppRatingPromoSessionExperimentIdentifier);
    EXPECT_EQ(
        relaunched->treatmentForExperimentWithIdentifier(HVQAB::iPadAppRatingPromoSessionExperimentIdentifier), 0);

    HVQConfiguration::setFlavourForTesting(HVQConfiguration::Flavour::Store);
    relaunched->clearPersistedExperimentsForDebug();
    EXPECT_EQ(relaunched->activeExperiments().size(), 1u) << "store builds keep them";
    HVQConfiguration::setFlavourForTesting(HVQConfiguration::Flavour::Beta);
    relaunched->clearPersistedExperimentsForDebug();
    EXPECT_TRUE(relaunched->activeExperiments().empty());
    EXPECT_TRUE(makeAB()->activeExperiments().empty());
}

TEST(ABVariation, EqualityNeedsEqualNonEmptyTreatmentLists)
{
    HVQABVariation a("a", { 1, 2 }, "x"), b("b", { 1, 2 }, std::nullopt), c("c", { 2 }, "x"), none("n", {}, "x"),
        noneToo("n", {}, "x");
    EXPECT_TRUE(a.isEqual(b));
    EXPECT_FALSE(a.isEqual(c));
    EXPECT_FALSE(none.isEqual(noneToo));
    EXPECT_FALSE(a.isEqual(none));
}
