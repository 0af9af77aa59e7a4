/*
 * Tests turn section records into a latest-feeds dictionary with HVQKAPISectionMetadataTranslator,
 * or build one by hand, and pass it with stored section dictionaries to HVQLatestFeedsParser. The
 * parser compares the listed hash of a section with the stored one and hands its completion two
 * lists: sections to download, and stored sections that are listed without info. Order matters in
 * the checks, with sections before blogs. The values of the returned sections then show what was
 * taken from the list and what stayed as the reader left it.
 */
#include "parsing/HVQKAPISectionMetadataTranslator.h"
#include "parsing/HVQLatestFeedsParser.h"

#include "platform/core/NotificationCenter.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using core::Value;

// Title, rank, style and the remaining flags stay at the record's defaults, which some checks rely
// on: a rank that is never set is listed as -1.
std::shared_ptr<HVQSectionMetadata> record(std::string name, std::string hash, bool blog = false)
{
    auto r = std::make_shared<HVQSectionMetadata>();
    r->setUniqueFeedName(std::move(name));
    r->setSectionHash(std::move(hash));
    r->setBlogSection(blog);
    return r;
}

// Forces the names it is given, and counts the questions.
class Forcing : public HVQSectionLocalMetadataControlling {
public:
    explicit Forcing(std::set<std::string> forced = {})
        : m_forced(std::move(forced))
    {
    }
    bool shouldForceFeedUpdateForUniqueFeedName(std::string const& name) override
    {
        // Noted before the answer is given, so a test sees the order of the questions and that
        // changed sections are asked about too.
        asked.push_back(name);
        return m_forced.count(name) > 0;
    }
    std::vector<std::string> asked;

private:
    std::set<std::string> m_forced;
};

std::vector<std::string> names(HVQSectionArray const& sections)
{
    std::vector<std::string> result;
    for (auto const& section : sections)
        result.push_back(section->uniqueFeedName());
    return result;
}

// A stored section's info dictionary, as the data manager keeps it.
Value stored(std::string const& name, std::string const& hash, bool selected = false, std::int64_t userRank = 99)
{
    HVQSection section;
    section.setUniqueFeedName(name);
    section.setCurrentUniqueID(hash);
    section.setUserSelected(selected);
    // The stored ranks, 99 by default here and 50 below, match no rank the tests list, so a check
    // can tell a value that was kept from one copied from the list.
    section.setUserRank(userRank);
    section.setHvqRank(50);
    section.setInTopSections(false);
    section.setSectionStyleString("HVQOpinionStyle");
    return section.metadataDictionary();
}

class LatestFeedsTest : public ::testing::Test {
protected:
    // Clears the shared notification center after each test, so nothing left there reaches the
    // next one.
    ~LatestFeedsTest() override { core::NotificationCenter::resetForTesting(); }

    struct Result {
        HVQSectionArray toUpdate;
        HVQSectionArray listedWithoutInfo;
    };
    static Result placeholders(std::optional<core::Dictionary> const& latest, core::Array const& local,
        HVQSectionArray const& updating = {}, HVQSectionLocalMetadataControlling* controller = nullptr)
    {
        Result result;
        int calls = 0;
        // The lambda writes to locals by reference, which works only because the parser runs its
        // completion before returning. Counting the calls catches a completion that never runs,
        // which would otherwise look like two empty lists, and one that runs twice.
        HVQLatestFeedsParser::placeholderSectionsToUpdateFromLatestFeedsDictionary(
            latest, local, updating, controller, [&](HVQSectionArray const& first, HVQSectionArray const& second) {
                result = { first, second };
                ++calls;
            });
        EXPECT_EQ(calls, 1) << "the completion runs once, before the call returns";
        return result;
    }
};

// Five records go in. Info for world and bits lands under the general key, global-home under
// premier and asia under international. The entries are split differently: world, global-home and
// asia stay together in input order, and bits goes to the blogs list.
TEST_F(LatestFeedsTest, TheDictionarySortsInfoByKindAndKeepsEntriesInOrder)
{
    auto world = record("world", "h1");
    world->setTitle("World");
    world->setRank(2);
    world->setDefaultSection(true);
    world->setLocalFeedName("us-world");
    world->setStyle(2);
    world->setInTopSections(true);
    auto global = record("global-home", "h2");
    global->setInternational(true);
    global->setPremierSection(true);
    // The empty hash and the unset title are left out of the entry for asia, while the unset rank
    // is still written as -1.
    auto asia = record("asia", "");
    asia->setInternational(true);
    asia->setInTopSections(true);
    auto blog = record("bits", "h4", true);
    blog->setTitle("Bits");
    blog->setRank(20001);
    auto nameless = record("", "h5");

    HVQKAPISectionMetadataTranslator translator;
    auto latest = translator.latestFeedDictionaryForSectionMetadataArray({ world, global, asia, blog, nameless });
    ASSERT_TRUE(latest);
    auto const& info = (*latest)[HVQLatestFeedSectionInfoKey];
    EXPECT_EQ(info.size(), 2u);
    // Being a top section brings the rank key along, here as -1 because no top rank was set.
    EXPECT_EQ(info["world"],
        Value::dictionary({ { "hvqselected_v2", true }, { "international", false },
            { "localMatchingFeedName", "us-world" }, { "style", Value::dictionary({ { "name", "HVQNewsStyle" } }) },
            { "inTopSections", true }, { "topSectionRank", -1 } }));
    // The selected and international flags are written even when false; the style, local name and
    // top-section keys appear only when there is something to say.
    EXPECT_EQ(info["bits"], Value::dictionary({ { "hvqselected_v2", false }, { "international", false } }));
    // Premier wins over international; the info still says international.
    EXPECT_EQ((*latest)[HVQLatestFeedPremierSectionInfoKey].size(), 1u);
    EXPECT_EQ((*latest)[HVQLatestFeedPremierSectionInfoKey]["global-home"]["international"], Value(true));
    EXPECT_EQ((*latest)[HVQLatestFeedInternationalSectionInfoKey].size(), 1u);
    EXPECT_EQ((*latest)[HVQLatestFeedInternationalSectionInfoKey]["asia"]["topSectionRank"], Value(-1));

    auto const& sections = (*latest)[HVQLatestFeedSectionsKey];
    ASSERT_EQ(sections.size(), 3u) << "the nameless record is left out";
    EXPECT_EQ(sections[0],
        Value::dictionary({ { "sectionName", "world" }, { "sectionHash", "h1" }, { "title", "World" }, { "rank", 2 },
            { "fullfeed", "world.json" } }));
    EXPECT_EQ(
        sections[2], Value::dictionary({ { "sectionName", "asia" }, { "rank", -1 }, { "fullfeed", "asia.json" } }));
    auto const& blogs = (*latest)[HVQLatestFeedBlogsKey];
    ASSERT_EQ(blogs.size(), 1u);
    EXPECT_EQ(blogs[0],
        Value::dictionary(
            { { "blogName", "bits" }, { "blogHash", "h4" }, { "title", "Bits" }, { "fullfeed", "blogs/bits.json" } }));

    // An empty input gives no dictionary at all rather than an empty one, so callers must be ready
    // for a missing result.
    EXPECT_FALSE(translator.latestFeedDictionaryForSectionMetadataArray({}));
    // Style 4 has a name but 0 and 5 have none, so a style number outside the known ones yields no
    // name instead of a default.
    EXPECT_EQ(translator.styleNameForStyle(4), std::optional<std::string_view>("HVQOpinionStyle"));
    EXPECT_FALSE(translator.styleNameForStyle(0));
    EXPECT_FALSE(translator.styleNameForStyle(5));
}

TEST_F(LatestFeedsTest, NewChangedAndUnchangedHashesDecideWhatIsDownloaded)
{
    auto selected = record("selected", "new-a");
    selected->setDefaultSection(true);
    selected->setRank(4);
    selected->setInTopSections(true);
    selected->setTopSectionRank(1);
    auto latest = HVQKAPISectionMetadataTranslator().latestFeedDictionaryForSectionMetadataArray({
        record("unchanged", "same"),
        record("changed", "new-b"),
        record("nohash", "h"),
        selected,
        record("fresh", "h-fresh"),
    });
    // Against the list, "unchanged" has equal hashes and drops out, "changed" and "selected"
    // differ, and "nohash" has an empty stored hash, which counts as changed. "fresh" is not
    // stored at all and is therefore new.
    core::Array local = { stored("unchanged", "same", true), stored("changed", "old-b", true),
        stored("nohash", "", false), stored("selected", "old-a", false) };

    auto result = placeholders(latest, local);
    EXPECT_EQ(names(result.toUpdate), (std::vector<std::string> { "changed", "nohash", "selected", "fresh" }));
    EXPECT_TRUE(result.listedWithoutInfo.empty());

    std::map<std::string, std::shared_ptr<HVQSection>> byName;
    for (auto const& section : result.toUpdate)
        byName[section->uniqueFeedName()] = section;
    // A stored section keeps the reader's choices; the new hash only when selected.
    EXPECT_TRUE(byName["changed"]->userSelected());
    EXPECT_EQ(byName["changed"]->currentUniqueID(), "new-b");
    EXPECT_EQ(byName["changed"]->userRank(), 99);
    EXPECT_FALSE(byName["selected"]->userSelected()) << "the reader unselected it";
    EXPECT_EQ(byName["selected"]->currentUniqueID(), "old-a");
    // Listed values are copied over the stored ones.
    EXPECT_EQ(byName["selected"]->hvqRank(), 4);
    // The record never set a rank, yet its -1 replaces the stored 50: a listed rank is copied even
    // when it is only the default.
    EXPECT_EQ(byName["changed"]->hvqRank(), -1);
    EXPECT_EQ(byName["changed"]->sectionStyleString(), "HVQOpinionStyle") << "no style listed keeps the stored one";
    // A new section takes the reader's values from the list.
    auto const& fresh = byName["fresh"];
    EXPECT_FALSE(fresh->userSelected());
    // The listed hash "h-fresh" is not taken over because the section is not selected. An empty
    // hash differs from the listed one, so the section still counts as due for download.
    EXPECT_EQ(fresh->currentUniqueID(), "");
    EXPECT_FALSE(fresh->sectionIsBlog());

    // The same list with a new, selected, top section.
    auto placeholder = placeholders(
        HVQKAPISectionMetadataTranslator().latestFeedDictionaryForSectionMetadataArray({ selected }), {});
    // With nothing stored, the default-section flag makes the section selected, and being selected
    // lets it take the listed hash at once. Its user rank is the top-section rank 1, not the plain
    // rank 4.
    ASSERT_EQ(placeholder.toUpdate.size(), 1u);
    auto const& made = placeholder.toUpdate.front();
    EXPECT_TRUE(made->userSelected());
    EXPECT_TRUE(made->isInTopSections());
    EXPECT_EQ(made->userRank(), 1) << "the top-section rank";
    EXPECT_EQ(made->currentUniqueID(), "new-a");
}

TEST_F(LatestFeedsTest, NamedSectionsAndForcedUpdatesNarrowAndWidenTheChoice)
{
    auto latest = HVQKAPISectionMetadataTranslator().latestFeedDictionaryForSectionMetadataArray({
        record("a", "new"),
        record("b", "new"),
        record("c", "same"),
    });
    core::Array local = { stored("a", "old"), stored("b", "old"), stored("c", "same") };

    auto named = std::make_shared<HVQSection>();
    named->setUniqueFeedName("a");
    // The third argument is a filter by name. When it is empty, as in the next call, no section is
    // held back by it.
    auto result = placeholders(latest, local, { named });
    EXPECT_EQ(names(result.toUpdate), (std::vector<std::string> { "a" })) << "b changed but was not asked for";

    Forcing forcing({ "c" });
    // Forcing adds c, whose hashes are equal, and leaves the order of the list as it is.
    result = placeholders(latest, local, {}, &forcing);
    EXPECT_EQ(names(result.toUpdate), (std::vector<std::string> { "a", "b", "c" })) << "c is forced though unchanged";
    EXPECT_EQ(forcing.asked, (std::vector<std::string> { "a", "b", "c" }));

    Forcing none;
    // A controller that forces nothing leaves the filter in force, so b stays out although its
    // hash changed.
    result = placeholders(latest, local, { named }, &none);
    EXPECT_EQ(names(result.toUpdate), (std::vector<std::string> { "a" }));
}

TEST_F(LatestFeedsTest, ListedSectionsWithoutInfoAndBlogsComeAfterSections)
{
    core::Dictionary latest;
    // Built by hand because the blogs inside info, the additional sections and the blog categories
    // do not come from the translator in these tests.
    latest.set("section info",
        Value::dictionary({ { "world", Value::dictionary({ { "hvqselected_v2", true } }) },
            { "techblog",
                Value::dictionary({ { "hvqselected_v2", true }, { "blogs", Value::array({ "x", 3, "y" }) } }) },
            { "late", Value::dictionary({}) } }));
    latest.set("additionalSectionsToDownload", Value::dictionary({ { "extra", Value::dictionary({}) } }));
    // Info may come from either info dictionary: world has it in "section info", extra in the
    // additional sections. The names gone, unknown and ../escape have none.
    latest.set("sections",
        Value::array({ Value::dictionary({ { "sectionName", "world" }, { "sectionHash", "w" }, { "rank", 1 } }),
            Value::dictionary({ { "sectionName", "gone" }, { "sectionHash", "g" } }),
            Value::dictionary({ { "sectionName", "unknown" } }),
            Value::dictionary({ { "sectionName", "extra" }, { "sectionHash", "e" } }),
            Value::dictionary({ { "sectionName", "../escape" }, { "sectionHash", "e" } }) }));
    latest.set("blogs",
        Value::array({ Value::dictionary({ { "blogName", "techblog" }, { "blogHash", "t" } }),
            Value::dictionary({ { "blogName", "late" }, { "blogHash", "l" } }) }));
    // A blog's rank is 20000 plus its place among the category elements, counted from one. The
    // number 7 is no name but takes a place, so "other" gets 20001 and "late" 20003.
    latest.set(
        "blog-categories", Value::array({ Value::dictionary({ { "blogs", Value::array({ "other", 7, "late" }) } }) }));
    core::Array local = { stored("gone", "g"), stored("late", "l-old") };

    auto result = placeholders(latest, local);
    EXPECT_EQ(names(result.toUpdate), (std::vector<std::string> { "world", "extra", "techblog", "late" }));
    // Of the three names without info only "gone" is stored, so only it is reported. The other two
    // land in neither list, and no section is made for them.
    EXPECT_EQ(names(result.listedWithoutInfo), (std::vector<std::string> { "gone" }));

    auto const& techblog = result.toUpdate[2];
    EXPECT_TRUE(techblog->sectionIsBlog());
    // Here the number 3 is dropped from the names, unlike the number in the categories, which
    // still counts for the rank.
    EXPECT_EQ(techblog->blogUniqueFeedNames(), (std::vector<std::string> { "x", "y" }));
    EXPECT_EQ(techblog->hvqRank(), 20003) << "every listed element counts; the name is not listed";
    EXPECT_EQ(techblog->userRank(), 20003) << "a new blog's rank";
    auto const& late = result.toUpdate[3];
    EXPECT_EQ(late->hvqRank(), 20003);
    EXPECT_EQ(late->userRank(), 99) << "a stored blog keeps the reader's rank";

    EXPECT_EQ(HVQLatestFeedsParser::blogRankForBlogName("other", latest), 20001);
    EXPECT_EQ(HVQLatestFeedsParser::blogRankForBlogName("late", latest), 20003);
    // Without categories nothing is counted, and the base 20000 is left.
    EXPECT_EQ(HVQLatestFeedsParser::blogRankForBlogName("x", core::Dictionary {}), 20000);
}

TEST_F(LatestFeedsTest, TheTranslatorsBlogsRankFromTheCategoriesOrTheBase)
{
    auto latest = HVQKAPISectionMetadataTranslator().latestFeedDictionaryForSectionMetadataArray(
        { record("bits", "h", true), record("world", "w") });
    auto result = placeholders(latest, {});
    // The blog was given first but comes last, since sections are gone through before blogs.
    ASSERT_EQ(names(result.toUpdate), (std::vector<std::string> { "world", "bits" }));
    EXPECT_EQ(result.toUpdate[1]->hvqRank(), 20000) << "no categories in the dictionary";
}

TEST_F(LatestFeedsTest, PremierAndInternationalInfoIsMerged)
{
    auto premier = record("homepage", "h");
    premier->setPremierSection(true);
    premier->setInternational(true);
    premier->setLocalFeedName("us-home");
    auto latest = HVQKAPISectionMetadataTranslator().latestFeedDictionaryForSectionMetadataArray({ premier });
    auto result = placeholders(latest, {});
    ASSERT_EQ(result.toUpdate.size(), 1u);
    // The translator files this record under premier only, so the international flag must travel
    // inside that info. The parser has to look there too, or the section would have no info and
    // would not be returned.
    EXPECT_TRUE(result.toUpdate[0]->isPremierSection());
    EXPECT_TRUE(result.toUpdate[0]->isInternational());
    EXPECT_EQ(result.toUpdate[0]->USFeedName(), "us-home");
}

TEST_F(LatestFeedsTest, NoDictionaryGivesTwoEmptyListsAndNoCompletionDoesNothing)
{
    // The completion still runs for a missing dictionary; the helper checks that it does.
    auto result = placeholders(std::nullopt, { stored("a", "x") });
    EXPECT_TRUE(result.toUpdate.empty());
    EXPECT_TRUE(result.listedWithoutInfo.empty());
    // The last argument is a null completion, which the parser must not try to call.
    HVQLatestFeedsParser::placeholderSectionsToUpdateFromLatestFeedsDictionary(
        core::Dictionary {}, {}, {}, nullptr, nullptr);

    // The first stored section of a name is found; a new one is made otherwise.
    auto sections = HVQLatestFeedsParser::localSectionsFromLocalSectionDictionaries(
        core::Array { stored("a", "1"), stored("a", "2"), stored("b", "3") });
    // Two stored sections share the name "a", with hashes "1" and "2"; the earlier one wins.
    EXPECT_EQ(HVQLatestFeedsParser::localSectionForSectionFeedName("a", sections)->currentUniqueID(), "1");
    EXPECT_FALSE(HVQLatestFeedsParser::localSectionForSectionFeedName("c", sections));
    // Starts as false so that a callback that never runs fails the check below.
    bool isNew = false;
    HVQLatestFeedsParser::findOrCreateSectionForFeedName(
        "c", sections, [&](std::shared_ptr<HVQSection> const&, bool created) { isNew = created; });
    EXPECT_TRUE(isNew);
}

}
