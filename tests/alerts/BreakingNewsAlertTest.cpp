/*
 * Exercises breaking news alerts and the shared manager that keeps them, from archive or payload
 * through article fetch to the end of their display time. Tests that fetch hand the manager a
 * closure which completes before it returns, so results can be checked right after the call. An
 * alert gets its article through the manager and leaves the active ones when it is switched off,
 * has run out its display time or its story is in the top-news section. Manager, clock, user
 * defaults and model hooks are shared by the process, so leftovers of one test can reach the next.
 */
#include "alerts/HVQBreakingNewsAlert.h"
#include "alerts/HVQBreakingNewsAlertManager.h"

#include "config/HVQDefaults.h"
#include "data/HVQDataManager.h"
#include "data/HVQQueueManager.h"
#include "model/HVQArticle.h"
#include "model/HVQModelHooks.h"
#include "model/HVQSection.h"

#include "platform/core/Clock.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

#include <set>

// Takes one article through three states: no alert for it, an active alert, and that alert
// switched off. The same answers vector collects the first two replies, so its size and last entry
// show which call produced what.
TEST(BreakingNewsAlerts, UpdateAnswersAtOnceWithoutAnActiveAlertElseWithTheLatest)
{
    ui::testing::Harness harness;
    auto& manager = HVQBreakingNewsAlertManager::sharedManager();
    auto article = std::make_shared<HVQArticle>();
    article->setUrl("http://127.0.0.1/alert.html");
    std::vector<std::shared_ptr<HVQArticle>> answers;
    manager.updateBreakingNewsArticle(article, [&](auto const& a) { answers.push_back(a); });
    // The reply must have arrived before the call returned, as nothing is run in between. The
    // assertion also guards the index read that follows.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0]);

    // The alert is given the article's own URL, which is what ties the two together when the
    // manager is asked about the article.
    auto alert = std::make_shared<HVQBreakingNewsAlert>("Quake hits the coast", article->url());
    manager.addActiveAlert(alert);
    // A second object with the same URL: comparing pointers later tells the newly fetched article
    // from the one passed in.
    auto latest = std::make_shared<HVQArticle>();
    latest->setUrl(article->url());
    manager.setLatestArticleFetch([&](auto const&, auto done) { done(latest, std::nullopt, nullptr); });
    int updates = 0;
    // Passing the alert as the sender limits the count to notifications posted for it.
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        HVQBreakingNewsAlertArticleUpdateNotification, alert.get(), [&](auto const&) { ++updates; });
    manager.updateBreakingNewsArticle(article, [&](auto const& a) { answers.push_back(a); });
    EXPECT_EQ(answers.back(), latest);
    EXPECT_EQ(alert->article(), latest);
    EXPECT_EQ(updates, 1);
    // With the alert off, the update is requested without a completion, so the manager has to
    // accept a null callback. The lookup by article must then find nothing.
    alert->setActive(false);
    manager.updateBreakingNewsArticle(article, nullptr);
    EXPECT_FALSE(manager.activeAlertForArticle(*article));
    // The fetch closure refers to locals of this test, so the manager must not call it once they
    // are gone.
    HVQBreakingNewsAlertManager::resetForTesting();
}

namespace {

// An alert as archives kept it before they carried the asset id.
class EarlierAlert : public core::Coding {
public:
    // Gives the real alert's archive name, so what this class writes is decoded as an
    // HVQBreakingNewsAlert.
    std::string_view archiveClassName() const override { return "HVQBreakingNewsAlert"; }
    // The keys have to match those the real alert reads. No asset id key is written at all, so the
    // decoder meets a missing field and not an empty one.
    void encodeWithCoder(core::KeyedArchiver& coder) const override
    {
        coder.encodeString("alert", "Quake hits the coast");
        coder.encodeString("pubDate", "DEC 27");
        coder.encodeDouble("unixPubDate", 1798000000);
        coder.encodeBool("linked", true);
        coder.encodeBool("articleChanged", false);
        coder.encodeString("section", "world");
    }
};

}

// Sends an alert through bytes and back twice: first one with its fields filled in, then one
// written by EarlierAlert, whose archive lacks the id.
TEST(BreakingNewsAlerts, TheArchiveKeepsTheAssetIDAndEarlierArchivesStillDecode)
{
    // Comes before the decoding, which has to turn the class name stored in the archive back into
    // a type.
    HVQBreakingNewsAlert::registerArchiveClass();
    auto alert = std::make_shared<HVQBreakingNewsAlert>("", "");
    alert->setAlertText("Senate passes the budget");
    alert->setPublishedDateText("DEC 28");
    // The half second shows that fractions survive; it has an exact binary form, so the value
    // itself brings no rounding.
    alert->setTimeSinceUNIXEpoch(1798100000.5);
    alert->setSectionUniqueFeedName("us-politics");
    alert->setLinked(true);
    alert->setArticleChangedOnLatestFetch(true);
    // Far above 4294967295, the largest unsigned 32-bit number, so an id cut to 32 bits on its way
    // through the archive would not compare equal.
    alert->setAssetID(100000009876543LL);
    auto bytes = core::KeyedArchiver::archivedData(alert);
    ASSERT_TRUE(bytes);
    auto back = core::KeyedUnarchiver::unarchiveObject<HVQBreakingNewsAlert>(bytes.value());
    // The outer value tells whether decoding succeeded, the inner pointer whether it gave an
    // object. Both must hold before the double dereferences below.
    ASSERT_TRUE(back && back.value());
    EXPECT_EQ(back.value()->assetID(), 100000009876543LL);
    EXPECT_EQ(back.value()->alertText(), "Senate passes the budget");
    EXPECT_EQ(back.value()->publishedDateText(), "DEC 28");
    EXPECT_DOUBLE_EQ(back.value()->timeSinceUNIXEpoch(), 1798100000.5);
    EXPECT_EQ(back.value()->sectionUniqueFeedName(), "us-politics");
    EXPECT_TRUE(back.value()->isLinked());
    EXPECT_TRUE(back.value()->articleChangedOnLatestFetch());

    auto earlier = core::KeyedArchiver::archivedData(std::make_shared<EarlierAlert>());
    ASSERT_TRUE(earlier);
    auto old = core::KeyedUnarchiver::unarchiveObject<HVQBreakingNewsAlert>(earlier.value());
    ASSERT_TRUE(old && old.value());
    EXPECT_EQ(old.value()->alertText(), "Quake hits the coast");
    EXPECT_EQ(old.value()->sectionUniqueFeedName(), "world");
    // The id is optional, and an optional holding 0 would count as true here. The check therefore
    // passes only if no id was decoded.
    EXPECT_FALSE(old.value()->assetID());
}

// Takes one needed field from an otherwise whole alert at a time and expects a single completion
// without an article and without a fetch. An untouched alert at the end proves that the missing
// field caused the refusal.
TEST(BreakingNewsAlerts, AnAlertThatCannotBeServedCompletesAtOnceWithNoArticle)
{
    ui::testing::Harness harness;
    auto& manager = HVQBreakingNewsAlertManager::sharedManager();
    int fetches = 0;
    auto fetched = std::make_shared<HVQArticle>();
    manager.setLatestArticleFetch([&](auto const&, auto done) {
        ++fetches;
        done(fetched, std::nullopt, nullptr);
    });
    // Makes a new alert on each call, so clearing a field on one leaves the others whole.
    auto valid = [] {
        auto alert = std::make_shared<HVQBreakingNewsAlert>("", "");
        alert->setAlertText("Quake hits the coast");
        alert->setPublishedDateText("DEC 27");
        alert->setTimeSinceUNIXEpoch(1798000000);
        alert->setAssetID(101);
        return alert;
    };
    // Kept from an earlier archive without its asset id, or missing a field.
    auto noAsset = valid();
    noAsset->setAssetID(std::nullopt);
    auto noText = valid();
    noText->setAlertText("");
    auto noTime = valid();
    // A publishing time of 0 counts as no time at all.
    noTime->setTimeSinceUNIXEpoch(0);
    // The last entry is a null pointer: asking for no alert must complete just like asking for an
    // incomplete one.
    for (auto const& alert : { noAsset, noText, noTime, std::shared_ptr<HVQBreakingNewsAlert>() }) {
        int completions = 0;
        // Starts as a real article, so the null expected below can only have been written by the
        // completion.
        std::shared_ptr<HVQArticle> answer = fetched;
        manager.fetchLatestArticleForBreakingNewsAlert(alert, [&](auto const& a, auto const&, auto) {
            ++completions;
            answer = a;
        });
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(answer);
    }
    // Checked before the good alert is served, as that one does raise the count.
    EXPECT_EQ(fetches, 0);

    auto served = valid();
    std::shared_ptr<HVQArticle> answer;
    manager.fetchLatestArticleForBreakingNewsAlert(served, [&](auto const& a, auto const&, auto) { answer = a; });
    EXPECT_EQ(fetches, 1);
    EXPECT_EQ(answer, fetched);
    EXPECT_EQ(served->article(), fetched);
    HVQBreakingNewsAlertManager::resetForTesting();
}

namespace {

// Builds a push payload in which only the publishing time varies. Alerts made from it therefore
// share the content id 101, which the test on duplicate alerts relies on.
core::Value payloadPublishedAt(double seconds)
{
    return core::Value::dictionary({ { "aps",
        core::Value::dictionary({ { "alert", core::Value::dictionary({ { "title", "Quake" }, { "body", "It hit." } }) },
            { "content_id", "101" }, { "pubDate", "dec 27" }, { "unixPubDate", seconds } }) } });
}

// Articles made here share one URL and differ only in their text, so they pass for successive
// versions of one story.
std::shared_ptr<HVQArticle> articleWith(std::string body, std::string headline = "Quake", std::string byline = "By A")
{
    auto article = std::make_shared<HVQArticle>();
    article->setUrl("http://127.0.0.1/quake.html");
    article->setBody(std::move(body));
    article->setHeadline(std::move(headline));
    article->setByline(std::move(byline));
    return article;
}

}

// Checks both limits at their edges. The display time excludes its end (600 seconds is too old for
// 10 minutes), while the length limit includes it (2000 units still fit).
TEST(BreakingNewsAlerts, AnAlertStaysWithinItsDisplayTimeAndItsArticleWithinTheLengthLimit)
{
    ui::testing::Harness harness;
    auto& defaults = core::UserDefaults::standard();
    double const now = 1798000000;
    // The clock is held still, as cases one second apart would be unreliable against a running
    // one.
    core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(now));
    struct TimeCase {
        std::optional<std::int64_t> minutes; // configured; none: the 10 minutes default
        double age;
        bool within;
    };
    // Thirty minutes are 1800 seconds, so an age of 1799 is within and 1800 is not. A configured 0
    // does not mean no display time, since 599.5 seconds still pass. An age of -60 is an alert
    // dated one minute ahead of the clock, which counts as fresh.
    for (auto const& c :
        { TimeCase { std::nullopt, 599, true }, TimeCase { std::nullopt, 600, false }, TimeCase { 0, 599.5, true },
            TimeCase { 30, 1799, true }, TimeCase { 30, 1800, false }, TimeCase { 30, -60, true } }) {
        // Without a configured value the key is removed, or the setting of the case before would
        // stand in for the default.
        if (c.minutes)
            defaults.set(HVQMaximumDisplayTimePerBreakingNewsAlertInMinutesKey, core::Value(*c.minutes));
        else
            defaults.remove(HVQMaximumDisplayTimePerBreakingNewsAlertInMinutesKey);
        // An age of 599 gives a publishing time of 1797999401.
        HVQBreakingNewsAlert alert(payloadPublishedAt(now - c.age));
        EXPECT_TRUE(alert.isActive()) << "a title and body dictionary is a whole alert";
        EXPECT_EQ(alert.ageIsWithinExpirationPeriod(), c.within) << c.minutes.value_or(-1) << " min, age " << c.age;
    }

    // Body length in UTF-16 units: "é" is one, the emoji two.
    struct LengthCase {
        std::optional<std::int64_t> limit;
        std::string body;
        bool within;
    };
    std::string const twoThousand(2000, 'a');
    // Three "é" take six bytes but three units, so they fit a limit of 3. "a" and the emoji make 1
    // + 2 = 3 and fit as well; "ab" and the emoji make 4 and do not. Counting bytes would refuse
    // the first two of these.
    for (auto const& c : { LengthCase { std::nullopt, twoThousand, true },
             LengthCase { std::nullopt, twoThousand + "a", false }, LengthCase { 3, "\xc3\xa9\xc3\xa9\xc3\xa9", true },
             LengthCase { 3, "a\xf0\x9f\x8c\x8a", true }, LengthCase { 3, "ab\xf0\x9f\x8c\x8a", false } }) {
        if (c.limit)
            defaults.set(HVQMaximumBreakingNewsAlertArticleLengthKey, core::Value(*c.limit));
        else
            defaults.remove(HVQMaximumBreakingNewsAlertArticleLengthKey);
        HVQBreakingNewsAlert alert(payloadPublishedAt(now));
        EXPECT_TRUE(alert.articleIsWithinLengthLimit()) << "no article yet";
        alert.setArticle(articleWith(c.body));
        EXPECT_EQ(alert.articleIsWithinLengthLimit(), c.within) << c.body.size() << " bytes";
    }
    defaults.remove(HVQMaximumBreakingNewsAlertArticleLengthKey);
    defaults.remove(HVQMaximumDisplayTimePerBreakingNewsAlertInMinutesKey);

    // Expired alerts still open for the actions that ask to read or share.
    for (auto const& [identifier, shown] : std::vector<std::pair<std::string, bool>> {
             { "Share", true }, { "ReadNow", true }, { "SaveForLater", false }, { "", false } }) {
        auto payload = payloadPublishedAt(now);
        // The action identifier sits at the top level of the payload, beside "aps" and not inside
        // it.
        payload.mutableDictionary().set(HVQBreakingNewsAlertActionIdentifierKey, core::Value(identifier));
        EXPECT_EQ(HVQBreakingNewsAlert(payload).shouldShowExpiredBreakingNewsAlert(), shown) << identifier;
    }
}

// Replaces the article an alert holds and checks two results: the changed flag and the read mark
// of the new article. Body, headline and byline are varied one at a time, since a difference in
// one of them is enough.
TEST(BreakingNewsAlerts, ANewerArticleIsMarkedChangedAndUnreadOnlyWhenItsTextChanged)
{
    ui::testing::Harness harness;
    // Read marks by URL, as the recently viewed records keep them.
    std::set<std::string> read;
    // The held article and its successor have the same URL and so share one mark. Marking the
    // first as read makes the next one read too, and for a changed text the alert has to clear
    // that mark itself.
    HVQModelHooks::install([&](HVQModelHooks& hooks) {
        hooks.articleIsRead = [&](HVQArticle const& a) { return read.contains(a.url()); };
        hooks.setArticleRead = [&](HVQArticle const& a, bool value) {
            if (value)
                read.insert(a.url());
            else
                read.erase(a.url());
        };
    });
    struct Case {
        char const* what;
        std::shared_ptr<HVQArticle> next;
        bool heldWasRead;
        bool changed;
    };
    std::vector<Case> const cases {
        { "the same text, read before", articleWith("It hit."), true, false },
        { "the same text, unread", articleWith("It hit."), false, false },
        { "a new body", articleWith("It hit hard."), true, true },
        { "a new headline", articleWith("It hit.", "Quake grows"), true, true },
        { "a new byline", articleWith("It hit.", "Quake", "By B"), false, true },
        { "no article any more", nullptr, true, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // The URL is the same in each case, so a mark left by the case before would carry over.
        read.clear();
        HVQBreakingNewsAlert alert(payloadPublishedAt(1798000000));
        auto first = articleWith("It hit.");
        alert.setArticle(first);
        EXPECT_FALSE(alert.articleChangedOnLatestFetch()) << "the first article never counts as changed";
        first->setRead(c.heldWasRead);
        // An unread article is enough to indicate an update, even though nothing has changed yet.
        EXPECT_EQ(alert.shouldIndicateUpdated(), !c.heldWasRead);

        alert.setArticle(c.next);
        EXPECT_EQ(alert.article(), c.next);
        EXPECT_EQ(alert.articleChangedOnLatestFetch(), c.changed);
        if (c.next) {
            // Same text, read before: true && !false, so it stays read. New body, read before:
            // true && !true, so it becomes unread.
            EXPECT_EQ(c.next->isRead(), c.heldWasRead && !c.changed);
        }
        // Losing the article counts as a change and is indicated too; the pointer test keeps the
        // null case from being asked for its read state.
        EXPECT_EQ(alert.shouldIndicateUpdated(), c.changed || (c.next && !c.next->isRead()));
    }
    // The hooks refer to the local set of read URLs and must be gone before it is.
    HVQModelHooks::resetForTesting();
}

// Follows one story along a 15 minute display time: fetched at minute 10, looked at again at
// minute 15, then fetched once more when it is over.
TEST(BreakingNewsAlerts, TheManagerKeepsAFetchedAlertWhileItIsFreshAndLetsItGoAfterTheDisplayTime)
{
    ui::testing::Harness harness;
    double const published = 1798000000;
    // Ten minutes is already too old under the default, so an alert that stays active proves that
    // the configured 15 are used.
    core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(published + 10 * 60));
    core::UserDefaults::standard().set(HVQMaximumDisplayTimePerBreakingNewsAlertInMinutesKey, core::Value(15));
    auto& manager = HVQBreakingNewsAlertManager::sharedManager();
    auto fetched = articleWith("It hit.");
    manager.setLatestArticleFetch([&](auto const&, auto done) { done(fetched, std::nullopt, nullptr); });

    // Two objects from one payload, as when the same push arrives twice. Both get the article, but
    // the manager keeps one of them.
    auto first = std::make_shared<HVQBreakingNewsAlert>(payloadPublishedAt(published));
    auto again = std::make_shared<HVQBreakingNewsAlert>(payloadPublishedAt(published));
    int updates = 0;
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        HVQBreakingNewsAlertArticleUpdateNotification, first.get(), [&](auto const&) { ++updates; });
    for (auto const& alert : { first, again })
        manager.fetchLatestArticleForBreakingNewsAlert(alert, nullptr);
    harness.runUntilIdle();
    // The fetch for the second alert must not post another update for the first.
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(first->isActive());
    EXPECT_TRUE(again->isActive());
    EXPECT_EQ(again->article(), fetched);
    EXPECT_TRUE(manager.hasActiveBreakingNews());
    EXPECT_EQ(manager.latestBreakingNewsAlert(), first) << "one member per asset id: the first stays";

    // Exactly 900 seconds have passed, the first moment that no longer counts as fresh. No event
    // loop runs before the checks, so asking the manager has to be enough to drop the alert and
    // switch it off.
    core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(published + 15 * 60));
    EXPECT_FALSE(manager.hasActiveBreakingNews());
    EXPECT_FALSE(manager.latestBreakingNewsAlert());
    EXPECT_FALSE(first->isActive());
    EXPECT_FALSE(manager.activeAlertForArticle(*fetched));

    // A fetch after the display time leaves it out.
    auto late = std::make_shared<HVQBreakingNewsAlert>(payloadPublishedAt(published));
    // An alert built from a payload starts out active, so the fetch itself must switch this one
    // off.
    manager.fetchLatestArticleForBreakingNewsAlert(late, nullptr);
    EXPECT_FALSE(late->isActive());
    EXPECT_FALSE(manager.hasActiveBreakingNews());
    core::UserDefaults::standard().remove(HVQMaximumDisplayTimePerBreakingNewsAlertInMinutesKey);
    HVQBreakingNewsAlertManager::resetForTesting();
}

// Retires an alert by the second route, its story showing up in top news, while its display time
// is still running.
TEST(BreakingNewsAlerts, AnAlertWhoseArticleReachedTopNewsIsNoLongerActive)
{
    ui::testing::Harness harness;
    double const published = 1798000000;
    // One minute is well within the default ten, so age cannot be what ends this alert.
    core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(published + 60));
    auto fetched = articleWith("It hit.");
    auto& manager = HVQBreakingNewsAlertManager::sharedManager();
    manager.setLatestArticleFetch([&](auto const&, auto done) { done(fetched, std::nullopt, nullptr); });
    auto alert = std::make_shared<HVQBreakingNewsAlert>(payloadPublishedAt(published));
    manager.fetchLatestArticleForBreakingNewsAlert(alert, nullptr);
    EXPECT_TRUE(manager.hasActiveBreakingNews());

    // The next feed check brings the story into the top-news section.
    auto top = std::make_shared<HVQSection>();
    top->setUniqueFeedName(std::string(HVQSection::topNewsFeedNameForCurrentEdition()));
    // A separate article object with the same URL, so the match with the alert's article cannot
    // rest on pointer identity.
    top->addArticle(articleWith("It hit."));
    HVQDataManager::sharedDataManager()->loadLocalFiles();
    // Waits with an empty block for work queued earlier, so that the local load is not still under
    // way when the section is added.
    HVQQueueManager::feedsReadQueue()->sync([] {});
    HVQDataManager::sharedDataManager()->addSectionToInternalSections(top);
    ASSERT_TRUE(HVQDataManager::sharedDataManager()->topNewsSectionForCurrentEdition());
    // The static check judges the alert by itself; the manager's answer after it must agree and
    // leave the alert switched off.
    EXPECT_FALSE(HVQBreakingNewsAlertManager::breakingNewsAlertShouldRemainActive(*alert));
    EXPECT_FALSE(manager.hasActiveBreakingNews());
    EXPECT_FALSE(alert->isActive());
    HVQBreakingNewsAlertManager::resetForTesting();
    HVQDataManager::resetForTesting();
}
