/*
 * Sends events, screens and properties through the analytics facade to fake providers and checks
 * which calls each one receives, and in what form. The facade works through a queue, so a test
 * registers its providers, makes its calls and then runs settle() before it reads what a Fake
 * kept. Checks on the record itself skip the queue and ask
 * HVQAnalyticsEventProvider::eventForProvider directly. The facade and the event logger are shared
 * by the whole process, so the fixture resets both after each test.
 */
#include "analytics/HVQAnalytics.h"
#include "analytics/HVQAnalyticsProvider.h"
#include "analytics/HVQAnalyticsProviders.h"
#include "analytics/HVQEventLogger.h"

#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <utility>

namespace {

// Keeps what it is sent; answers the optional operations it is told to.
class Fake : public HVQAnalyticsProvider {
public:
    // operations is a bit mask of the optional calls this fake claims to have. The default 0
    // claims none, so a screen has to reach it as an ordinary event.
    explicit Fake(unsigned operations = 0)
        : m_operations(operations)
    {
    }
    std::string name() const override { return "fake"; }
    unsigned optionalOperations() const override { return m_operations; }
    void setup() override { log("setup"); }
    void activate() override { log("activate"); }
    void logRecord(HVQAnalyticsEvent const& event) override
    {
        // Events arrive from the facade's queue while the test goes on in its own thread, so both
        // lists are guarded by one mutex.
        std::lock_guard lock(m_mutex);
        m_records.push_back({ event.name(), event.parameters() });
        m_calls.push_back("event " + event.name());
    }
    void logScreen(std::string const& name) override { log("screen " + name); }
    void logScreen(std::string const& name, core::Value const& properties) override
    {
        log("screen+ " + name + " " + std::string(properties["url"].stringView()));
    }
    void setValueForDimension(std::string const& value, unsigned dimension) override
    {
        log("dimension " + std::to_string(dimension) + "=" + value);
    }
    std::optional<HVQAnalyticsEventClass> eventClass() const override { return m_eventClass; }

    struct Record {
        std::string name;
        core::Value parameters;
    };
    // Returns a copy made under the lock, so the result stays valid while the queue goes on
    // appending.
    std::vector<Record> records()
    {
        std::lock_guard lock(m_mutex);
        return m_records;
    }
    std::vector<std::string> calls()
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    // Three states matter: nullopt leaves the default record class in place, an engaged but empty
    // one drops the event, and a filled one builds the record itself.
    std::optional<HVQAnalyticsEventClass> m_eventClass;

private:
    // Takes the lock itself, so a caller must not hold m_mutex already: std::mutex is not
    // recursive. This is why logRecord appends to m_calls directly.
    void log(std::string call)
    {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(std::move(call));
    }
    unsigned m_operations;
    std::mutex m_mutex;
    std::vector<Record> m_records;
    std::vector<std::string> m_calls;
};

class ProviderRoutingTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        HVQAnalytics::resetForTesting();
        HVQEventLogger::resetForTesting();
    }
    static HVQAnalytics& facade() { return HVQAnalytics::sharedInstance(); }
    // Blocks until the queued calls have run. Reading a Fake's lists without it would race with
    // delivery.
    static void settle() { facade().waitUntilIdleForTesting(); }
    ui::testing::Harness harness;
};

}

TEST_F(ProviderRoutingTest, ARecordMergesCallerRecurringAndUserInfoInThatOrderAndIsRenamedForItsProviderOnly)
{
    auto first = std::make_shared<Fake>();
    auto second = std::make_shared<Fake>();
    first->setEventMappings({ HVQEventMapping("Article", "article_view"), HVQEventMapping("Same") });
    facade().addProviders({ first, second });
    EXPECT_EQ(first->calls().front(), "setup") << "set up at once, on the adding thread";
    facade().setRecurringProperties(
        core::Value::dictionary({ { "Edition", core::Value("US") }, { "k", core::Value("recurring") } }));
    facade().setUserInfo(core::Value::dictionary({ { "k", core::Value("user") }, { "Regi", core::Value("7") } }));
    // All three sources give "k" and two give "Edition", so the later source shows. "k" goes from
    // caller to recurring to user, "Edition" from caller to US, and "url", which only the caller
    // gives, comes through unchanged.
    facade().logEventToProviders("Article",
        core::Value::dictionary(
            { { "k", core::Value("caller") }, { "Edition", core::Value("caller") }, { "url", core::Value("u") } }));
    facade().logEventToProviders("Same", core::Value());
    settle();
    auto records = first->records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].name, "article_view");
    EXPECT_EQ(records[0].parameters["k"].stringView(), "user");
    EXPECT_EQ(records[0].parameters["Edition"].stringView(), "US");
    EXPECT_EQ(records[0].parameters["url"].stringView(), "u");
    EXPECT_EQ(records[1].name, "Same");
    EXPECT_EQ(records[1].parameters["Regi"].stringView(), "7") << "nil parameters still carry the user info";
    // second has no mappings and still sees the logged name, so the renaming for first must not
    // touch what the other providers get.
    EXPECT_EQ(second->records()[0].name, "Article");
}

TEST_F(ProviderRoutingTest, RegistrationIsCheckedAgainstTheLoggedNameAndAnEventClassThatIsNoneDropsTheEvent)
{
    // For registered, nullopt means no restriction while an empty list admits nothing. For
    // received, nullopt means that no record is expected.
    struct Case {
        std::optional<std::vector<std::string>> registered;
        std::vector<HVQEventMapping> mappings;
        std::string logged;
        std::optional<std::string> received;
    };
    // The two "fb_done" rows differ only in what is registered. The check uses the logged name
    // before the mapping, so registering "registration" lets the event through as "fb_done", while
    // registering "fb_done" drops it. A mapping to nullopt keeps the name, and the last row shows
    // that case counts.
    for (auto const& [registered, mappings, logged, received] : std::vector<Case> {
             { std::nullopt, {}, "Any", "Any" },
             { std::vector<std::string> {}, {}, "Any", std::nullopt },
             { std::vector<std::string> { "registration" }, { HVQEventMapping("registration", "fb_done") },
                 "registration", "fb_done" },
             { std::vector<std::string> { "fb_done" }, { HVQEventMapping("registration", "fb_done") }, "registration",
                 std::nullopt },
             { std::nullopt, { HVQEventMapping("A", std::nullopt) }, "A", "A" },
             { std::vector<std::string> { "article" }, {}, "Article", std::nullopt },
         }) {
        SCOPED_TRACE(logged);
        Fake provider;
        provider.setRegisteredEventNames(registered);
        provider.setEventMappings(mappings);
        // Built without the facade, so there is no queue to wait for.
        auto record = HVQAnalyticsEventProvider::eventForProvider(provider, logged, core::Value());
        ASSERT_EQ(record != nullptr, received.has_value());
        if (record) {
            EXPECT_EQ(record->name(), *received);
        }
    }
    Fake picky;
    // An engaged optional holding an empty class, which is not the same as nullopt: no name is
    // registered or mapped here, and still there is no record.
    picky.m_eventClass = HVQAnalyticsEventClass();
    EXPECT_EQ(HVQAnalyticsEventProvider::eventForProvider(picky, "A", core::Value()), nullptr);
    struct Special : HVQAnalyticsEvent {
        using HVQAnalyticsEvent::HVQAnalyticsEvent;
    };
    picky.m_eventClass = [](std::string name, core::Value parameters) {
        return std::make_shared<Special>(std::move(name), std::move(parameters));
    };
    // The cast succeeds only if the record came from the provider's own factory and not from the
    // default class.
    EXPECT_NE(
        dynamic_cast<Special*>(HVQAnalyticsEventProvider::eventForProvider(picky, "A", core::Value()).get()), nullptr);
}

TEST_F(ProviderRoutingTest, ScreensGoToTheRichestOperationAndAsTheScreenEventToProvidersWithout)
{
    // Claims both screen operations, so the check on its last call shows that the one with
    // properties is preferred.
    auto rich
        = std::make_shared<Fake>(HVQAnalyticsProvider::LogScreenWithProperties | HVQAnalyticsProvider::LogScreenName);
    auto plain = std::make_shared<Fake>(HVQAnalyticsProvider::LogScreenName);
    auto none = std::make_shared<Fake>();
    auto withheld = std::make_shared<Fake>();
    // The "screen" event that replaces a missing screen operation goes through the same name check
    // as other events, so this provider gets nothing.
    withheld->setRegisteredEventNames(std::vector<std::string> { "registration" });
    facade().addProviders({ rich, plain, none, withheld });
    facade().logScreenToProviders("Article View", core::Value::dictionary({ { "url", core::Value("u") } }));
    // Queued after the screen. If it reached rich or plain, it would be their last call and the
    // checks on calls().back() would fail.
    facade().setValueForDimension("YES", 1);
    settle();
    EXPECT_EQ(rich->calls().back(), "screen+ Article View u");
    EXPECT_EQ(plain->calls().back(), "screen Article View");
    ASSERT_EQ(none->records().size(), 1u);
    EXPECT_EQ(none->records()[0].name, "screen");
    EXPECT_EQ(none->records()[0].parameters["name"].stringView(), "Article View");
    EXPECT_FALSE(none->records()[0].parameters["url"].isString()) << "the screen's own properties stay out";
    EXPECT_TRUE(withheld->records().empty());
    auto calls = none->calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "dimension 1=YES"), 0)
        << "an optional operation goes only to providers that have it";
}

TEST_F(ProviderRoutingTest, OnePropertyAtATimeAndTheListIsReadWhenTheCallRuns)
{
    Fake provider;
    provider.setRecurringProperty(core::Value("a"), "one");
    provider.setRecurringProperty(core::Value("b"), "two");
    // A null value removes its key, so "one" goes again. The empty key on the next line stores
    // nothing, which leaves "two" as the single entry.
    provider.setRecurringProperty(core::Value(), "one");
    provider.setRecurringProperty(core::Value("c"), "");
    EXPECT_EQ(provider.recurringProperties().size(), 1u);
    EXPECT_EQ(provider.recurringProperties()["two"].stringView(), "b");
    provider.setUserInfoProperty(core::Value("x"), "id");
    EXPECT_EQ(provider.userInfo()["id"].stringView(), "x");

    // No providers: accepted, without effect.
    facade().logEventToProviders("Nobody", core::Value());
    facade().activate();
    settle();
    // A call queued before the providers join reaches them once it runs:
    // the queue is held by a provider that waits for the test.
    struct Blocker : Fake {
        // entered tells the test that the queue is held; gate tells the blocker to let it go.
        std::promise<void> entered;
        std::shared_future<void> gate;
        bool held = false;
        void logRecord(HVQAnalyticsEvent const&) override
        {
            // Only the first event blocks. A promise can be fulfilled once, and a second
            // set_value() would throw, so "After" has to return here.
            if (std::exchange(held, true))
                return;
            entered.set_value();
            gate.wait();
        }
    };
    std::promise<void> release;
    auto blocker = std::make_shared<Blocker>();
    blocker->gate = release.get_future().share();
    auto holding = blocker->entered.get_future();
    facade().addProviders({ blocker });
    facade().logEventToProviders("Hold", core::Value());
    // Waits until the queue is inside "Hold", so that the recurring property set next is certain
    // to be queued behind it.
    holding.wait();
    facade().setRecurringProperty(core::Value("queued"), "early");
    auto late = std::make_shared<Fake>();
    // Joins while the property still waits in the queue. It missed "Hold", whose delivery had
    // begun, but gets the property and then "After", hence one record.
    facade().addProviders({ late });
    // Has to come before settle(), which would otherwise wait on the held queue for good.
    release.set_value();
    facade().logEventToProviders("After", core::Value());
    settle();
    ASSERT_EQ(late->records().size(), 1u);
    EXPECT_EQ(late->records()[0].parameters["early"].stringView(), "queued");
}

TEST_F(ProviderRoutingTest, TheAppEventsProviderTakesOnlyRegistrationRenamedByDefault)
{
    HVQAnalyticsFBAppEventsProvider provider;
    // No names are registered here, so the refusal comes from the provider's own defaults.
    EXPECT_EQ(HVQAnalyticsEventProvider::eventForProvider(provider, "Article", core::Value()), nullptr);
    auto record = HVQAnalyticsEventProvider::eventForProvider(provider, "registration", core::Value());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->name(), "fb_mobile_complete_registration");
    provider.setRecurringProperty(core::Value("x"), "ignored");
    // Null and not an empty dictionary: this provider drops what the setter is given.
    EXPECT_TRUE(provider.recurringProperties().isNull());
}
