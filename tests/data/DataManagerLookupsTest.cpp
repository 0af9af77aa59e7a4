/*
 * Tests what the section store answers once it is filled: lookups by name, URL and edition, ranks,
 * masks, blog categories, image URLs, clients and counters. Tests that need sections start from
 * emptyStore(), which has been through the launch load, and then put sections in; before that load
 * additions would be ignored. Others write the hash list, defaults or archives that the calls
 * read. The edition, the idiom, the network status and the flavour are state outside the store, so
 * they are set just before the calls that depend on them.
 */
#include "DataTestSupport.h"

#include "foundation/HVQNetworkActivityIndicator.h"

#include "config/HVQConfiguration.h"
#include "network/HVQNetworkClient.h"

#include "platform/core/OperationQueue.h"

#include <fmt/format.h>

#include <thread>

#include "platform/core/URL.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/net/URLSession.h"

using namespace hvq::testing;

namespace {

class DataManagerLookupsTest : public DataManagerTestBase {
protected:
    // Builds a section, puts it in the store and returns the same object, so that a test can
    // change it in place and compare pointers. A non-empty USFeedName makes it an international
    // section and links it to its US counterpart by that name.
    std::shared_ptr<HVQSection> add(
        std::string const& name, bool selected, int articles = 0, bool top = false, std::string USFeedName = {})
    {
        auto section = makeSection(name, articles);
        section->setUserSelected(selected);
        section->setInTopSections(top);
        if (!USFeedName.empty()) {
            section->setInternational(true);
            section->setUSFeedName(USFeedName);
        }
        store()->addSectionToInternalSections(section);
        return section;
    }

    // Keeps the order given, because the order is part of what the sorting and masking tests
    // check.
    static std::vector<std::string> names(HVQDataManager::Sections const& sections)
    {
        std::vector<std::string> result;
        for (auto const& section : sections)
            result.push_back(section->uniqueFeedName());
        return result;
    }
};

}

TEST_F(DataManagerLookupsTest, LookUpsByNameAndURL)
{
    auto manager = emptyStore();
    auto world = add("world", true);
    EXPECT_FALSE(manager->sectionByFeedName(""));
    EXPECT_FALSE(manager->sectionByFeedName("sports"));
    EXPECT_EQ(manager->sectionByFeedName("world"), world);

    struct Case {
        char const* url;
        bool found;
    };
    // The lookup goes by the hvqsection parameter; the scheme and the other parameters don't
    // matter. An empty value, a missing parameter and a section that is not loaded give null.
    Case const cases[] = {
        { "hvqinteractive://open?hvqsection=world", true },
        { "https://news.example/i.html?x=1&hvqsection=world", true },
        { "https://news.example/i.html?hvqsection=", false },
        { "https://news.example/i.html?other=world", false },
        { "https://news.example/i.html?hvqsection=sports", false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.url);
        auto url = core::URL::parse(c.url);
        ASSERT_TRUE(url);
        EXPECT_EQ(manager->requestedSectionForInteractiveURL(*url) != nullptr, c.found);
    }

    EXPECT_FALSE(manager->lastViewedSection());
    manager->setLastViewedSection(world);
    EXPECT_EQ(manager->lastViewedSectionName(), "world");
    EXPECT_EQ(manager->lastViewedSection(), world);
    manager->setLastViewedSection(nullptr);
    EXPECT_FALSE(manager->lastViewedSectionName());
}

TEST_F(DataManagerLookupsTest, SortingUsesUserRankThenFeedRankThenZero)
{
    auto manager = emptyStore();
    // Only the three sections: drop the local ones made by the launch.
    manager->removeSectionWithFeedNameFromInternalSections("reading-list");
    manager->removeSectionWithFeedNameFromInternalSections("hvq-history");
    // The sort keys come out as 2 from the user rank of first, 1 from the feed rank of second and
    // 0 for third, which has neither. Ascending order is therefore third, second, first.
    auto first = add("first", true);
    first->setHvqRank(std::nullopt);
    first->setUserRank(2);
    auto second = add("second", true);
    second->setHvqRank(1);
    auto third = add("third", true);
    third->setHvqRank(std::nullopt);
    EXPECT_EQ(
        names(manager->sectionsSortedByRankAscending(true)), (std::vector<std::string> { "third", "second", "first" }));
    EXPECT_EQ(names(manager->sectionsSortedByRankAscending(false)),
        (std::vector<std::string> { "first", "second", "third" }));
    drain();
}

TEST_F(DataManagerLookupsTest, RerankingSkipsTopNewsAndCarriesCounterparts)
{
    auto manager = emptyStore();
    auto home = add("homepage", true);
    home->setUserRank(7);
    auto world = add("world", true);
    auto politics = add("politics", true);
    auto internationalWorld = add("world-intl", true, 0, false, "world");
    // The new user rank is the position in the array: world at 1, politics at 2. homepage at 0 is
    // skipped and keeps its 7. world-intl isn't in the array but follows its counterpart world to
    // 1.
    manager->rerankSectionsBasedOnUserRankedSectionArray({ home, world, politics });
    drain();
    EXPECT_EQ(home->userRank(), 7);
    EXPECT_EQ(world->userRank(), 1);
    EXPECT_EQ(politics->userRank(), 2);
    EXPECT_EQ(internationalWorld->userRank(), 1);
    auto list = *manager->sectionsInfoDictionary();
    EXPECT_EQ(list["politics"]["userRank"].integerValue(), 2);
    EXPECT_EQ(list["world-intl"]["userRank"].integerValue(), 1);
    EXPECT_TRUE(exists(HVQDataManager::archivePathForFeedName("world-intl")));

    int posted = 0;
    auto observer = core::NotificationCenter::defaultCenter().addObserver(
        HVQSectionUpdatedNotification, nullptr, [&](core::Notification const&) { ++posted; });
    manager->resetSectionDefaultRanks();
    drain();
    // The whole reset posts one notification, however many sections it changes.
    EXPECT_EQ(posted, 1);
    auto loaded = manager->sections().value_or(HVQDataManager::Sections());
    for (auto const& section : loaded)
        EXPECT_EQ(section->userRank(), section->hvqRank()) << section->uniqueFeedName();

    // The two ranks are moved away from the defaults first, so that the reset has something to
    // undo. Naming the US section is enough to reset its international counterpart.
    world->setUserRank(40);
    internationalWorld->setUserRank(41);
    manager->resetDefaultRankForSection(world);
    EXPECT_EQ(world->userRank(), world->hvqRank());
    EXPECT_EQ(internationalWorld->userRank(), internationalWorld->hvqRank());
}

TEST_F(DataManagerLookupsTest, TopNewsAndCounterpartsFollowTheEdition)
{
    auto manager = emptyStore();
    auto home = add("homepage", true);
    EXPECT_EQ(manager->topNewsSectionForCurrentEdition(), home);
    HVQDefaults::setCurrentEdition(1);
    // With edition 1 homepage doesn't serve as a fallback: until global-home is in the store there
    // is no top news section.
    EXPECT_FALSE(manager->topNewsSectionForCurrentEdition());
    auto globalHome = add("global-home", true, 0, false, "homepage");
    EXPECT_EQ(manager->topNewsSectionForCurrentEdition(), globalHome);

    // The static form picks from the two sections passed to it. Given homepage twice it returns
    // null, even though homepage is the right one for edition 0.
    EXPECT_EQ(HVQDataManager::topNewsSectionForEdition(1, home, globalHome), globalHome);
    EXPECT_EQ(HVQDataManager::topNewsSectionForEdition(0, home, globalHome), home);
    EXPECT_FALSE(HVQDataManager::topNewsSectionForEdition(0, home, home));

    // The name of the counterpart is set on the international section only. These two lookups take
    // one kind of section each and give null for the other.
    EXPECT_EQ(manager->USSectionCorrespondingToInternationalSection(globalHome), home);
    EXPECT_FALSE(manager->USSectionCorrespondingToInternationalSection(home));
    EXPECT_EQ(manager->internationalSectionCorrespondingToUSSection(home), globalHome);
    EXPECT_FALSE(manager->internationalSectionCorrespondingToUSSection(globalHome));
    // Edition 1 is still set. The call answers with the counterpart whichever of the two is
    // passed, so global-home yields the US section here.
    EXPECT_EQ(manager->sectionCorrespondingToSectionInCurrentEdition(home), globalHome);
    EXPECT_EQ(manager->sectionCorrespondingToSectionInCurrentEdition(globalHome), home);
}

TEST_F(DataManagerLookupsTest, InternationalSectionsComeLoadedArchivedOrAsPlaceholders)
{
    auto loadedInfo = info("loaded-intl", 1, true);
    auto archivedInfo = info("archived-intl", 2, true);
    auto placeholderInfo = info("placeholder-intl", 3, true);
    for (auto* entry : { &loadedInfo, &archivedInfo, &placeholderInfo }) {
        entry->mutableDictionary().set("international", core::Value(true));
        entry->mutableDictionary().set("localMatchingFeedName", core::Value("us"));
    }
    auto manager = emptyStore();
    // Written after the launch load, so that load can't bring these entries into the store. Only
    // loaded-intl is added by hand; archived-intl has just a file and an entry, placeholder-intl
    // just its entry.
    writeHashList({ loadedInfo, archivedInfo, placeholderInfo, info("us", 4, true) });
    auto loaded = add("loaded-intl", true, 1, false, "us");
    writeArchive(makeSection("archived-intl", 2));

    auto sections = manager->internationalSections();
    // The result follows the rank in the list, 1 to 3, and leaves out us, which isn't
    // international.
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0], loaded);
    EXPECT_EQ(sections[1]->articleSet().size(), 2u);
    EXPECT_EQ(sections[2]->uniqueFeedName(), "placeholder-intl");
    EXPECT_FALSE(sections[2]->hasContent());
}

TEST_F(DataManagerLookupsTest, ChangingTheEditionCancelsAndStartsAnUpdate)
{
    auto manager = emptyStore();
    // Puts the store in the middle of an update: flags set, counters at 3 and 2, network indicator
    // on. Selecting an edition must clear all of this and ask for one new update.
    manager->setUpdatingAllSections(true);
    manager->setAllSectionsCurrentlyBeingParsed(true);
    manager->setSectionsDownloaded(3);
    manager->setSectionsParsed(2);
    HVQNetworkActivityIndicator::show();
    HVQDefaults::postEditionSelected(1);
    drain();
    EXPECT_EQ(hooks.updateAllSections, 1);
    EXPECT_FALSE(HVQNetworkActivityIndicator::isVisible());
    EXPECT_FALSE(manager->isUpdatingAllSections());
    EXPECT_FALSE(manager->allSectionsCurrentlyBeingParsed());
    EXPECT_EQ(manager->sectionsDownloaded(), 0);
    EXPECT_EQ(manager->sectionsParsed(), 0);

    manager->cancelAllUpdates();
    EXPECT_FALSE(manager->isUpdatingAllSections());
    EXPECT_EQ(manager->sectionsParsed(), 0);
}

TEST_F(DataManagerLookupsTest, MasksFilterByTable)
{
    auto manager = emptyStore();
    add("homepage", true, 2, true);
    add("global-home", true, 2, false, "homepage");
    // The launch has already made sections with this name and the next. Adding them again replaces
    // those, since the store keeps one section per feed name.
    auto saved = add("reading-list", true, 0, true);
    auto history = add("hvq-history", true, 0);
    add("politics", true, 2);
    add("sports", false, 2);
    add("world", true, 0);
    add("world-intl", true, 1, false, "world");
    HVQDataManager::Sections list;
    for (auto name :
        { "homepage", "global-home", "reading-list", "hvq-history", "politics", "sports", "world", "world-intl" })
        list.push_back(manager->sectionByFeedName(name));

    struct Case {
        int mask;
        bool offline;
        int edition;
        bool historyHasArticles;
        bool demo;
        std::vector<std::string> kept;
    };
    // Mask 1 drops sports, which is unselected, and hvq-history while it has no articles or the
    // flavour is demo. Mask 2 offline also drops world, which is empty, but keeps the empty
    // reading-list. Mask 9 keeps unselected and empty sections and filters by edition: edition 1
    // swaps homepage and world for global-home and world-intl, while politics, without a
    // counterpart, stays.
    std::vector<Case> const cases = {
        { 1, false, 0, false, false, { "homepage", "reading-list", "politics", "world" } },
        { 1, false, 0, true, false, { "homepage", "reading-list", "hvq-history", "politics", "world" } },
        { 1, false, 0, true, true, { "homepage", "reading-list", "politics", "world" } },
        { 2, false, 0, false, false, { "homepage", "reading-list", "politics", "world" } },
        { 2, true, 0, false, false, { "homepage", "reading-list", "politics" } },
        { 3, false, 0, false, false, { "hvq-history", "politics", "sports", "world" } },
        { 4, false, 0, false, false, { "homepage", "reading-list", "politics", "world" } },
        { 5, false, 0, false, false, { "politics", "sports", "world" } },
        { 6, false, 0, false, false, { "homepage", "reading-list" } },
        { 9, false, 0, false, false, { "homepage", "reading-list", "hvq-history", "politics", "sports", "world" } },
        { 9, false, 1, false, false,
            { "global-home", "reading-list", "hvq-history", "politics", "sports", "world-intl" } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(::testing::Message()
            << "mask " << c.mask << (c.offline ? " offline" : "") << " edition " << c.edition
            << (c.historyHasArticles ? " read" : "") << (c.demo ? " demo" : ""));
        net::Reachability::shared().setStatusForTesting(
            c.offline ? net::NetworkStatus::NotReachable : net::NetworkStatus::ReachableViaWiFi);
        HVQDefaults::setCurrentEdition(c.edition);
        HVQConfiguration::setFlavourForTesting(
            c.demo ? HVQConfiguration::Flavour::Demo : HVQConfiguration::Flavour::Debug);
        // Changes the section object that is already in the list, so the list needn't be built
        // again for each case.
        history->setArticleSet(
            c.historyHasArticles ? makeSection("h", 1)->articleSet() : std::vector<std::shared_ptr<HVQArticle>>());
        EXPECT_EQ(names(manager->maskedSectionsFromSections(list, c.mask)), c.kept);
    }
    HVQConfiguration::resetForTesting();
    (void)saved;
}

TEST_F(DataManagerLookupsTest, BlogCategoriesFollowTheConfiguration)
{
    auto blog = info("wellblog", 5, false);
    blog.mutableDictionary().set("isBlog", core::Value(true));
    writeHashList({ blog, info("world", 1, true) });
    core::UserDefaults::standard().set(HVQDefaultsBlogConfigurationKey,
        core::Value::dictionary({ { "blog-categories",
            core::Value::array(
                { core::Value::dictionary({ { "section name", core::Value("Health") },
                      { "blogs", core::Value::array({ core::Value("missing"), core::Value("wellblog") }) } }),
                    core::Value::dictionary({ { "section name", core::Value("Empty one") },
                        { "blogs", core::Value::array({ core::Value("gone") }) } }) }) } }));
    // No load is started here: the calls below answer from the hash list on disk and the stored
    // configuration.
    auto manager = store();
    // The blogs of a category are looked up in the hash list: missing and gone have no entry and
    // are left out. A category remains even when this empties it, and its name is put in capitals.
    auto categories = manager->allBlogsPlaceholdersSortedByRank();
    ASSERT_EQ(categories.size(), 2u);
    EXPECT_EQ(categories[0]->categoryName(), "HEALTH");
    ASSERT_EQ(categories[0]->blogs().size(), 1u);
    EXPECT_EQ(categories[0]->blogs()[0]->uniqueFeedName(), "wellblog");
    EXPECT_EQ(categories[1]->categoryName(), "EMPTY ONE");
    EXPECT_TRUE(categories[1]->blogs().empty());

    // Blogs are kept out of the general list. The lookup by names takes blogs and others alike,
    // skips unknown names and follows the order asked for, not the rank: wellblog (5) comes before
    // world (1).
    EXPECT_EQ(names(manager->allSectionsPlaceholdersSortedByRank()), std::vector<std::string> { "world" });
    EXPECT_EQ(names(manager->blogPlaceholdersForBlogFeedNames({ "gone", "wellblog", "world" })),
        (std::vector<std::string> { "wellblog", "world" }));
    // The first call removes the list and reports true; the second finds none and reports false.
    EXPECT_TRUE(manager->killSectionHashList());
    EXPECT_FALSE(manager->killSectionHashList());
}

TEST_F(DataManagerLookupsTest, BackgroundImageURLsFollowIdiomAndSection)
{
    auto manager = emptyStore();
    auto withImages = [](std::string const& name) {
        auto section = makeSection(name, 1);
        auto article = section->articleSet()[0];
        // The article gets five images, of which only the last is a thumbnail. The counts below
        // are out of these five.
        for (int index = 0; index < 5; ++index) {
            auto image = std::make_shared<HVQImage>();
            image->setUrl(fmt::format("https://img.example/{}/{}.jpg", name, index));
            image->setRank(index);
            image->setIsThumbnail(index == 4);
            article->addMultimedia(image);
        }
        return section;
    };
    auto home = withImages("homepage");
    auto politics = withImages("politics");

    struct Case {
        bool pad;
        std::shared_ptr<HVQSection> section;
        bool provides;
        std::size_t urls;
    };
    // On the phone politics provides nothing as a section, yet the call for a single article still
    // returns five URLs: the rule for sections is not applied there.
    Case const cases[] = {
        { true, politics, true, 2 },
        { true, home, true, 4 },
        { false, politics, false, 5 },
        { false, home, true, 5 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.pad ? "tablet " : "phone ") << c.section->uniqueFeedName());
        setPad(c.pad);
        EXPECT_EQ(manager->shouldProvideBackgroundDownloadUrlsForImagesInSection(*c.section), c.provides);
        EXPECT_EQ(manager->backgroundDownloadableURLsForImagesInArticle(*c.section->articleSet()[0], *c.section).size(),
            c.urls);
    }
    setPad(true);
    manager->addSectionsToInternalSections({ home, politics });
    // On the tablet 2 URLs from politics and 4 from homepage make 6.
    EXPECT_EQ(manager->getImageURLsInFeeds().size(), 6u);
}

TEST_F(DataManagerLookupsTest, SwitchingAndTheLocalInternationalHome)
{
    auto manager = emptyStore();
    auto world = add("world", true);
    std::vector<std::string> switched;
    auto observer = core::NotificationCenter::defaultCenter().addObserver(
        HVQShouldSwitchToSectionNotification, nullptr, [&](core::Notification const& notification) {
            switched.push_back(notification.payloadAs<HVQSection>()->uniqueFeedName());
        });
    manager->postSwitchToSection(world);
    // The phone post is dropped at the call, not at delivery: the idiom is back to tablet before
    // drain() runs, and still only one switch arrives.
    setPad(false);
    manager->postSwitchToSection(world);
    setPad(true);
    drain();
    EXPECT_EQ(switched, std::vector<std::string> { "world" });

    EXPECT_FALSE(manager->globalHomeSectionExistsLocally());
    // An empty section is enough, since the answer depends on the archive and not on a section in
    // the store.
    writeArchive(makeSection("global-home", 0));
    EXPECT_TRUE(manager->globalHomeSectionExistsLocally());
}

TEST_F(DataManagerLookupsTest, TheStoreOwnsABackgroundClientForFeeds)
{
    auto manager = store();
    EXPECT_EQ(manager->networkClient(), HVQNetworkClient::sharedClient());
    auto client = manager->backgroundNetworkClient();
    ASSERT_TRUE(client);
    // Feeds get a client apart from the shared one. Asking again returns the same client, so a
    // second one isn't made for each call.
    EXPECT_NE(client, HVQNetworkClient::sharedClient());
    EXPECT_EQ(client, manager->backgroundNetworkClient());
    EXPECT_EQ(client->delegate().get(), static_cast<HVQBackgroundDownloadDelegate*>(manager.get()));
    EXPECT_EQ(client->operationQueue()->maxConcurrentOperationCount(), 15);
    ASSERT_TRUE(client->backgroundSession());
    EXPECT_EQ(client->backgroundSession()->configuration().identifier(),
        "HVQNewsFeedDownloaderBackgroundDownloadsSessionIdentifier");
}

TEST_F(DataManagerLookupsTest, CountersCountEveryStepFromEveryThread)
{
    auto manager = store();
    constexpr int threads = 8;
    constexpr int steps = 2000;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < steps; ++i) {
                manager->incrementSectionsParsed();
                manager->incrementSectionsDownloaded();
            }
        });
    }
    for (auto& worker : workers)
        worker.join();
    // 8 threads with 2000 steps make 16000. If an increment were a separate read and write, two
    // threads could read the same value and the total would fall short.
    EXPECT_EQ(manager->sectionsParsed(), threads * steps);
    EXPECT_EQ(manager->sectionsDownloaded(), threads * steps);
}
