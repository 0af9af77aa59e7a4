// The generated newspaper over HTTP, checked against the content service's
// formats: what keys, types and nesting the app's readers rely on.

#include "DemoTestSupport.h"
#include "demo/VideoService.h"

#include <unicode/unistr.h>

#include <openssl/evp.h>

#include <fmt/format.h>

#include <functional>
#include <map>
#include <set>

using core::Value;
using demotest::BackendTest;

namespace {

// Tag positions in the feeds count UTF-16 units while std::string counts bytes: "é" is two bytes
// but one unit, an emoji four bytes and two units.
size_t utf16Units(std::string const& utf8) { return static_cast<size_t>(icu::UnicodeString::fromUTF8(utf8).length()); }

// Gives lower-case hex, 32 characters for MD5's 16 bytes, the form in which the section list
// carries its hashes. The 02 in the format keeps a leading zero: byte 10 becomes "0a", not "a".
std::string md5(std::string const& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    for (unsigned i = 0; i < length; ++i)
        hex += fmt::format("{:02x}", digest[i]);
    return hex;
}

// The empty string is refused explicitly, because find_first_not_of reports npos for it just as it
// does for "123".
bool isDigits(std::string const& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

// The crops that promotional images and slides have to carry. Author pictures are let off through
// the everyCrop argument.
std::vector<std::string> const allCrops = { "smallSquare168", "smallSquare252", "square320", "square640",
    "mediumThreeByTwo252", "mediumThreeByTwo378", "videoLarge", "videoSixteenByNine1050", "jumbo", "superJumbo" };

// Walks asset documents as the readers would, and collects what a test
// wants to look at afterwards.
struct Checker {
    std::map<std::string, demotest::Size> imageSizes; // URL -> the size the document gives
    // Counts by data_type, nested stories and media included. Pictures checked through imageAsset
    // directly are not counted.
    std::map<std::string, int> kinds;
    std::set<std::int64_t> ids;
    std::map<std::string, std::int64_t> urlOwners; // story URL -> the one asset id it names
    // Totals over the prose of all bodies and author names that were walked. They prove nothing
    // for a single story; a test reads them at the end to see that the content as a whole
    // exercises the text code.
    size_t emoji = 0, curlyQuotes = 0, emDashes = 0, accented = 0, links = 0, subheads = 0, blockquotes = 0,
           embeddedTags = 0, adTags = 0;

    // Checks one set of crops and records the size given for each URL, which a later test compares
    // with the decoded picture. A failed ASSERT leaves this method only, so the walk goes on with
    // the next asset. A URL met twice keeps the size seen last.
    void imageDocument(Value const& doc, std::string const& where, bool everyCrop)
    {
        ASSERT_TRUE(doc.isDictionary()) << where;
        ASSERT_TRUE(doc["image_crops"].isDictionary()) << where;
        EXPECT_TRUE(doc["data_id"].isInteger()) << where;
        for (auto const& [name, crop] : *doc["image_crops"].asDictionary()) {
            ASSERT_TRUE(crop["url"].isString()) << where << " " << name;
            ASSERT_TRUE(crop["width"].isInteger() && crop["height"].isInteger()) << where << " " << name;
            EXPECT_GT(crop["width"].integerValue(), 0);
            imageSizes[std::string(*crop["url"].asString())]
                = { static_cast<int>(crop["width"].integerValue()), static_cast<int>(crop["height"].integerValue()) };
        }
        if (everyCrop) {
            for (auto const& name : allCrops)
                EXPECT_TRUE(doc["image_crops"][name].isDictionary()) << where << " lacks " << name;
        }
        // A caption may be absent, but one that is present needs both the plain and the HTML form.
        if (doc["caption"].isDictionary()) {
            EXPECT_TRUE(doc["caption"]["full"].isString()) << where;
            EXPECT_TRUE(doc["caption"]["html_full"].isString()) << where;
        }
    }

    // An image asset wraps an image document, and both levels have to carry the same id.
    void imageAsset(Value const& asset, std::string const& where)
    {
        ASSERT_TRUE(asset["data_type"].asString() && *asset["data_type"].asString() == "image") << where;
        imageDocument(asset["image"], where, true);
        EXPECT_EQ(asset["data_id"], asset["image"]["data_id"]) << where;
    }

    // Checks the text of an article or blog post together with its tags. regions is passed along
    // because embedded media are tagged in the body but stored in the story's Embedded region.
    void body(Value const& content, Value const& regions, std::string const& where)
    {
        ASSERT_TRUE(content["clean_text"].isString()) << where;
        std::string const text(*content["clean_text"].asString());
        ASSERT_FALSE(text.empty()) << where;
        size_t units = utf16Units(text);
        ASSERT_TRUE(content["parsed_tags"].isArray()) << where;
        size_t paragraphs = 0;
        // Holds the ids of all media in the Embedded region, gathered before the tags are walked
        // so that each embeddedmedia tag can be looked up. A story without that region leaves it
        // empty, and any such tag then fails.
        std::set<std::string> embeddedKeys;
        if (auto const* modules = regions["Embedded"]["modules"].asArray()) {
            for (auto const& m : *modules) {
                for (auto const& [key, a] : *m["modules"].asDictionary())
                    embeddedKeys.insert(std::string(key));
            }
        }
        for (auto const& tag : *content["parsed_tags"].asArray()) {
            ASSERT_TRUE(tag["tag_name"].isString()) << where;
            ASSERT_TRUE(tag["tag_position"].isInteger()) << where;
            std::string const name(*tag["tag_name"].asString());
            std::int64_t position = tag["tag_position"].integerValue();
            std::int64_t length = tag["tag_length"].integerValue();
            EXPECT_GE(position, 0);
            EXPECT_GE(length, 0);
            // The end of a tag may equal the text's length but not pass it. "Hi 👋" has 5 units, so
            // a tag at 3 with length 2 just fits. A negative sum turns into a huge number in the
            // cast and fails here as well.
            EXPECT_LE(static_cast<size_t>(position + length), units) << where << " " << name;
            if (name == "p") {
                ++paragraphs;
                // A subhead is a p tag with a data-tag attribute, so it counts as a paragraph as
                // well.
                if (tag["tag_attributes"]["data-tag"].asString())
                    ++subheads;
            } else if (name == "a") {
                ++links;
                EXPECT_TRUE(tag["tag_attributes"]["href"].isString()) << where;
            } else if (name == "blockquote") {
                ++blockquotes;
                EXPECT_TRUE(tag["tag_attributes"]["class"].isString()) << where;
            } else if (name == "embeddedmedia") {
                ++embeddedTags;
                // The tag holds the id as text. It has to be plain decimal, since it is matched
                // against the region's keys character by character.
                auto const* id = tag["tag_attributes"]["embedded_id"].asString();
                ASSERT_TRUE(id && isDigits(std::string(*id))) << where;
                EXPECT_TRUE(embeddedKeys.contains(std::string(*id)))
                    << where << " tags media " << *id << " that its Embedded region lacks";
            } else if (name == "hvqad") {
                ++adTags;
            }
        }
        EXPECT_GE(paragraphs, 8u) << where;
        for (size_t i = 0; i < text.size(); ++i) {
            auto c = static_cast<unsigned char>(text[i]);
            // In UTF-8 a byte of 0xF0 or more starts a four-byte character, and continuation bytes
            // stay below 0xC0, so each such character counts once: 👋 is F0 9F 91 8B and adds one.
            if (c >= 0xF0)
                ++emoji;
        }
        // Counts the opening double quote and the apostrophe; closing double quotes are left out.
        // Going on from at + 1 lands inside the three-byte mark, where no match can begin, so
        // nothing is counted twice.
        for (std::string_view mark : { "“", "’" }) {
            for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1))
                ++curlyQuotes;
        }
        for (size_t at = text.find("—"); at != std::string::npos; at = text.find("—", at + 1))
            ++emDashes;
    }

    // Hands each module back to asset, which calls this method again for stories, so a story
    // inside a story is checked in full. Both regions have to be present, though their module
    // arrays may be empty.
    void regions(Value const& regions, std::string const& where, int depth)
    {
        for (auto const* region : { "Top", "Embedded" }) {
            auto const* modules = regions[region]["modules"].asArray();
            ASSERT_TRUE(modules) << where << " " << region;
            for (auto const& module : *modules) {
                ASSERT_TRUE(module["modules"].isDictionary()) << where;
                for (auto const& [key, inner] : *module["modules"].asDictionary()) {
                    // The key is the asset id in decimal, or the reader skips it.
                    EXPECT_EQ(std::string_view(key), std::to_string(inner["data_id"].integerValue())) << where;
                    // The label grows with the nesting, as in "world[0]/Embedded/123", so a
                    // failure message shows the way to the asset.
                    asset(inner, where + "/" + region + "/" + std::string(key), depth + 1);
                }
            }
        }
    }

    // The entry point for any asset: checks what all kinds share, then picks the checks for its
    // data_type. Images return early because they need neither a URL nor a headline.
    void asset(Value const& a, std::string const& where, int depth = 0)
    {
        ASSERT_TRUE(a.isDictionary()) << where;
        ASSERT_TRUE(a["data_type"].isString()) << where;
        ASSERT_TRUE(a["data_id"].isInteger()) << where;
        std::string const type(*a["data_type"].asString());
        ++kinds[type];
        ids.insert(a["data_id"].integerValue());
        if (type == "image") {
            imageAsset(a, where);
            return;
        }
        EXPECT_TRUE(a["url"].isString()) << where;
        EXPECT_TRUE(a["headline"].isString()) << where;
        if (auto const* url = a["url"].asString()) {
            // emplace leaves an existing entry alone and returns it. The same story met again
            // therefore passes, while a second id at the same URL is compared with the first owner
            // and fails.
            auto [it, fresh] = urlOwners.emplace(*url, a["data_id"].integerValue());
            EXPECT_EQ(it->second, a["data_id"].integerValue()) << where << ": two stories share " << *url;
        }
        if (type == "article" || type == "blogpost") {
            EXPECT_TRUE(a["byline"].isString()) << where;
            EXPECT_TRUE(a["summary"].isString()) << where;
            EXPECT_TRUE(a["first_published_timestamp"].isNumber()) << where;
            EXPECT_TRUE(a["section"]["content"].isString()) << where;
            ASSERT_TRUE(a["authors"].isArray()) << where;
            for (auto const& author : *a["authors"].asArray()) {
                ASSERT_TRUE(author["title_case_name"].isString()) << where;
                std::string const name(*author["title_case_name"].asString());
                // The two lengths differ only when the name has characters beyond ASCII: "José" is
                // 5 bytes but 4 units, "Jose" is 4 of each.
                if (utf16Units(name) != name.size())
                    ++accented;
                // An author need not have a picture, and one that is there need not offer every
                // crop.
                if (author["image"].isDictionary())
                    imageDocument(author["image"]["image"], where + " author", false);
            }
            // A story may lead with a video where a front plays it inline.
            if (a["promotional_media"]["data_type"] == Value("video"))
                asset(a["promotional_media"], where + " promotional", depth + 1);
            else
                imageAsset(a["promotional_media"], where + " promotional");
            regions(a["regions"], where, depth);
            // The two kinds keep their text in different places but in the same form, so one
            // method checks both.
            if (type == "article")
                body(a["article"]["body"], a["regions"], where);
            else
                body(a["blogpost"]["post_content"], a["regions"], where);
        } else if (type == "imageslideshow") {
            imageAsset(a["promotional_media"], where + " promotional");
            auto const* slides = a["imageslideshow"]["slides"].asArray();
            // A slideshow without slides fails. Each slide is itself an image document and needs
            // the full set of crops.
            ASSERT_TRUE(slides && !slides->empty()) << where;
            for (auto const& slide : *slides)
                imageDocument(slide, where + " slide", true);
        } else if (type == "video") {
            imageAsset(a["promotional_media"], where + " promotional");
            std::set<std::string> files;
            // Without a video_files array the loop runs over an empty one, so the check below
            // reports the lack instead of a null pointer being followed. A file without a type is
            // entered as an empty string, which matches neither name.
            for (auto const& f :
                a["video"]["video_files"].asArray() ? *a["video"]["video_files"].asArray() : core::Array {})
                files.insert(f["type"].asString() ? std::string(*f["type"].asString()) : std::string());
            EXPECT_TRUE(files.contains("video_l_3g_mob") && files.contains("video_xl_bb_mm")) << where;
            EXPECT_TRUE(a["video"]["is_360"].isBoolean()) << where;
        } else if (type == "interactivegraphics") {
            imageAsset(a["promotional_media"], where + " promotional");
            EXPECT_TRUE(a["interactivegraphics"]["mobile"]["url"].isString()) << where;
        } else if (type == "promo") {
            EXPECT_TRUE(a["url_embedded"].isBoolean()) << where;
            EXPECT_NE(a["headline"].asString()->find("HeightTablet"), std::string::npos) << where;
        } else {
            // A kind not handled above fails the test, so a new one in the feeds needs a branch
            // here before this suite passes.
            ADD_FAILURE() << where << " has the unknown kind " << type;
        }
    }
};

// Every absolute URL inside a document.
void collectURLs(Value const& v, std::string const& base, std::set<std::string>& out)
{
    // Takes a string only when it begins with base, so a link in the middle of a longer text is
    // not collected. Arrays and dictionaries are descended into; dictionary keys are not looked
    // at.
    if (auto const* s = v.asString()) {
        if (s->rfind(base, 0) == 0)
            out.insert(std::string(*s));
    } else if (auto const* a = v.asArray()) {
        for (auto const& item : *a)
            collectURLs(item, base, out);
    } else if (auto const* d = v.asDictionary()) {
        for (auto const& [key, item] : *d)
            collectURLs(item, base, out);
    }
}

class FeedFormatTest : public BackendTest {
protected:
    void SetUp() override { startBackend(); }

    // One fetched feed. bytes is kept beside the parsed document because the hash covers the exact
    // text, which writing the document out again need not reproduce.
    struct Feed {
        std::string name;
        bool blog = false;
        std::string hash;
        Value document;
        std::string bytes;
    };

    // Fetches the section list and then each feed it names, sections before blogs and in the
    // list's order. Tests rely on that order when they take feeds[0] as the first listed section.
    std::vector<Feed> fetchAllFeeds()
    {
        Value list = getJSON(feedPath("latestfeed.json"));
        std::vector<Feed> feeds;
        for (auto const* key : { "sections", "blogs" }) {
            // Decides both the field names to read and the folder to ask: a section "world" is
            // world.json, a blog "fieldnotes" is blogs/fieldnotes.json.
            bool blog = std::string(key) == "blogs";
            for (auto const& entry : *list[key].asArray()) {
                Feed f;
                f.blog = blog;
                f.name = *entry[blog ? "blogName" : "sectionName"].asString();
                f.hash = *entry[blog ? "blogHash" : "sectionHash"].asString();
                auto res = get(feedPath((blog ? "blogs/" : "") + f.name + ".json"));
                EXPECT_TRUE(res && res->status == 200) << f.name;
                // A feed that got no answer is left out, so the number of feeds returned drops
                // too. One that does not parse stays in, with an empty document.
                if (!res)
                    continue;
                EXPECT_EQ(res->get_header_value("Content-Type"), "application/json");
                f.bytes = res->body;
                auto parsed = core::Json::parse(res->body);
                EXPECT_TRUE(parsed.ok()) << f.name;
                if (parsed.ok())
                    f.document = parsed.value();
                feeds.push_back(std::move(f));
            }
        }
        return feeds;
    }

    // Groups and packages name stories by id alone, and this index is how tests resolve them. If
    // an id occurs twice, the first asset is kept.
    static std::map<std::int64_t, Value> assetsById(Value const& feed)
    {
        std::map<std::int64_t, Value> byId;
        for (auto const& a : *feed["assets"].asArray())
            byId.emplace(a["data_id"].integerValue(), a);
        return byId;
    }
};

}

TEST_F(FeedFormatTest, SectionListCarriesSectionsBlogsAndTheRemoteConfiguration)
{
    Value list = getJSON(feedPath("latestfeed.json"));
    ASSERT_TRUE(list.isDictionary());
    ASSERT_TRUE(list["sections"].isArray());
    ASSERT_TRUE(list["sectionConfig"].isDictionary());
    std::set<std::string> names;
    for (auto const& entry : *list["sections"].asArray()) {
        ASSERT_TRUE(entry["sectionName"].isString());
        std::string const name(*entry["sectionName"].asString());
        names.insert(name);
        EXPECT_TRUE(list["sectionConfig"].asDictionary()->contains(name)) << name << " would be dropped by the reader";
        ASSERT_TRUE(entry["sectionHash"].isString());
        // The length of an MD5 in hex. Whether the hash fits the feed is checked by the test that
        // fetches all of them.
        EXPECT_EQ(entry["sectionHash"].asString()->size(), 32u);
        EXPECT_TRUE(entry["title"].isString());
        EXPECT_TRUE(entry["rank"].isInteger());
        EXPECT_TRUE(entry["defaultSection"].isBoolean());
        EXPECT_TRUE(entry["inTopSections"].isBoolean());
        EXPECT_TRUE(entry["international"].isBoolean());
        // The rank among top sections is only required of a section that is one.
        if (entry["inTopSections"].boolValue()) {
            EXPECT_TRUE(entry["topSectionRank"].isInteger()) << name;
        }
        // A section may do without a style. A style that lacks a name gives an empty string here
        // and fails, as it is none of the four.
        if (!entry["style"].isNull()) {
            std::string style
                = entry["style"]["name"].asString() ? std::string(*entry["style"]["name"].asString()) : std::string();
            EXPECT_TRUE(style == "HVQMagazineStyle" || style == "HVQNewsStyle" || style == "HVQFeaturesStyle"
                || style == "HVQOpinionStyle")
                << name << ": " << style;
        }
    }
    for (auto const* needed : { "homepage", "global-home", "mostemailed", "video.latestvideo", "feeds.slideshows" })
        EXPECT_TRUE(names.contains(needed)) << needed;
    EXPECT_GE(names.size(), 12u);

    Value const& global = *std::find_if(list["sections"].asArray()->begin(), list["sections"].asArray()->end(),
        [](Value const& e) { return e["sectionName"] == Value("global-home"); });
    EXPECT_TRUE(global["international"].boolValue());
    EXPECT_EQ(global["localFeedName"], Value("homepage"));

    ASSERT_TRUE(list["blogs"].isArray());
    ASSERT_EQ(list["blogs"].size(), 2u);
    // Blogs in the list and blogs named by the categories are gathered separately and have to be
    // equal: no blog without a category, and no category naming an unknown blog.
    std::set<std::string> blogs, categorized;
    for (auto const& blog : *list["blogs"].asArray()) {
        ASSERT_TRUE(blog["blogName"].isString());
        EXPECT_TRUE(blog["blogHash"].isString());
        blogs.insert(std::string(*blog["blogName"].asString()));
    }
    for (auto const& category : *list["blog-categories"].asArray()) {
        EXPECT_TRUE(category["section name"].isString());
        for (auto const& b : *category["blogs"].asArray())
            categorized.insert(std::string(*b.asString()));
    }
    EXPECT_EQ(blogs, categorized);

    // The remote configuration rides at the top level.
    EXPECT_TRUE(list["International Enabled"].isBoolean());
    EXPECT_TRUE(list["HVQDefaultsFeedExpirationSeconds"].isInteger());
    EXPECT_TRUE(list["HVQDefaultsWebToMobileFeedTranslation"].isDictionary());
    EXPECT_TRUE(list["versions"]["current"].isString());
    EXPECT_TRUE(list["mandatoryUpdates"].isArray());
}

TEST_F(FeedFormatTest, EveryFeedMatchesItsHashAndTheAssetFormats)
{
    auto feeds = fetchAllFeeds();
    // sections() includes the blogs, so this covers both lists, and a feed that could not be
    // fetched shows up as a wrong count.
    ASSERT_EQ(feeds.size(), demo::ContentGenerator::sections().size());
    // Each asset is walked twice. This checker runs through all feeds, so it finds a URL used by
    // two stories in different feeds and sums up the prose; the one inside the loop starts fresh,
    // so its counts belong to a single feed.
    Checker all;
    for (auto const& feed : feeds) {
        // The hash has to be taken over the body as served, which includes the absolute URLs with
        // this run's port.
        EXPECT_EQ(md5(feed.bytes), feed.hash) << feed.name;
        ASSERT_TRUE(feed.document["assets"].isArray()) << feed.name;
        size_t count = feed.document["assets"].size();
        EXPECT_GE(count, 15u) << feed.name;
        EXPECT_LE(count, 40u) << feed.name;
        Checker one;
        for (size_t i = 0; i < count; ++i)
            one.asset(feed.document["assets"][i], fmt::format("{}[{}]", feed.name, i));
        for (size_t i = 0; i < count; ++i)
            all.asset(feed.document["assets"][i], feed.name);
        if (feed.name == "video.latestvideo") {
            // Equality means that each top-level asset is a video: the pictures that come with a
            // video are checked without being counted as assets, so nothing nested blurs the
            // number.
            EXPECT_EQ(one.kinds["video"], static_cast<int>(count));
        } else if (feed.name == "feeds.slideshows") {
            EXPECT_EQ(one.kinds["imageslideshow"], static_cast<int>(count));
        } else if (feed.blog) {
            EXPECT_EQ(one.kinds["blogpost"], static_cast<int>(count));
        } else if (feed.name == "world" || feed.name == "business" || feed.name == "sports") {
            // A mixed section has to offer each of these kinds. Nested media count here too, so an
            // embedded video is enough for "video".
            for (auto const* kind : { "article", "imageslideshow", "video", "interactivegraphics", "promo" })
                EXPECT_GT(one.kinds[kind], 0) << feed.name << " has no " << kind;
        }
    }
    // The prose carries what the text code must handle.
    EXPECT_GT(all.emoji, 0u);
    // These are sums over all feeds, and a story that runs in two feeds adds to them twice.
    EXPECT_GT(all.curlyQuotes, 100u);
    EXPECT_GT(all.emDashes, 20u);
    EXPECT_GT(all.accented, 20u);
    EXPECT_GT(all.links, 0u);
    EXPECT_GT(all.subheads, 0u);
    EXPECT_GT(all.blockquotes, 0u);
    EXPECT_GT(all.embeddedTags, 0u);
    EXPECT_GT(all.adTags, 0u);
}

TEST_F(FeedFormatTest, EveryReferencedURLResolves)
{
    auto feeds = fetchAllFeeds();
    // The backend's own content is asked for each URL, which spares an HTTP request apiece; a few
    // are then fetched for real below.
    auto content = backend->content();
    std::string base = backend->baseURL();
    std::set<std::string> urls;
    for (auto const& feed : feeds)
        collectURLs(feed.document, base, urls);
    // Guards the loop below, which would pass without checking anything if no string began with
    // base.
    ASSERT_GT(urls.size(), 1000u);
    for (auto const& url : urls) {
        std::string path = demotest::pathOf(url, base);
        // Story names are folded to plain ASCII: no URL needs escaping.
        EXPECT_EQ(path.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-"),
            std::string::npos)
            << url;
        // A URL may lead to an image, a page or a short link. For the last, substr(3) drops the
        // "/s/", so "/s/abc" is looked up as "abc".
        bool known = content->images.contains(path) || content->pages.contains(path)
            || (path.rfind("/s/", 0) == 0 && content->assetIdForRequestString(path.substr(3)));
        // Video streams are not served: the player plays on a simulated clock.
        if (path.rfind("/video-files/", 0) == 0)
            continue;
        EXPECT_TRUE(known) << url;
    }
    // A sample over HTTP: pages, short links and one of each file kind.
    auto page = get(demotest::pathOf(std::string(*feeds[0].document["assets"][0]["url"].asString()), base));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->get_header_value("Content-Type").find("text/html"), std::string::npos);
    auto shortLink = get(demotest::pathOf(std::string(*feeds[0].document["assets"][0]["short_url"].asString()), base));
    ASSERT_TRUE(shortLink);
    // The client does not follow redirects unless told to, so the 301 and its Location are seen as
    // sent.
    EXPECT_EQ(shortLink->status, 301);
    EXPECT_EQ(
        shortLink->get_header_value("Location"), std::string_view(*feeds[0].document["assets"][0]["url"].asString()));
}

TEST_F(FeedFormatTest, ImagesDecodeAtTheSizesTheFeedsGive)
{
    auto feeds = fetchAllFeeds();
    // Used here for its imageSizes: walking all feeds records the size promised for each picture
    // URL.
    Checker checker;
    for (auto const& feed : feeds) {
        for (auto const& a : *feed.document["assets"].asArray())
            checker.asset(a, feed.name);
    }
    std::string base = backend->baseURL();
    // Every crop of the first promotional image (the homepage's second
    // story: its first leads with a video), and the first PNG, portrait and
    // author picture met.
    Value const& first = feeds[0].document["assets"][1]["promotional_media"]["image"]["image_crops"];
    std::vector<std::string> sample;
    for (auto const& [name, crop] : *first.asDictionary())
        sample.emplace_back(*crop["url"].asString());
    bool png = false, portrait = false, square = false;
    // The map is ordered by URL, so the picks follow from the paths and not from the order of the
    // feeds. The else-if chain lets a URL fill one slot at most.
    for (auto const& [url, size] : checker.imageSizes) {
        if (!png && url.ends_with(".png") && size.width > 600) {
            png = true;
            sample.push_back(url);
        } else if (!portrait && url.find("/jumbo.") != std::string::npos && size.height > size.width) {
            portrait = true;
            sample.push_back(url);
        } else if (!square && url.ends_with("smallSquare168.png")) {
            square = true;
            sample.push_back(url);
        }
    }
    // If one of the three were not found, the sample would just be smaller and the loop below
    // would still pass, so each is required here.
    EXPECT_TRUE(png && portrait && square);
    for (auto const& url : sample) {
        auto res = get(demotest::pathOf(url, base));
        ASSERT_TRUE(res) << url;
        ASSERT_EQ(res->status, 200) << url;
        // The extension decides both the expected Content-Type and the decoder. A picture sent in
        // the other format fails to decode.
        bool isPNG = url.ends_with(".png");
        EXPECT_EQ(res->get_header_value("Content-Type"), isPNG ? "image/png" : "image/jpeg") << url;
        auto size = isPNG ? demotest::decodePNG(res->body) : demotest::decodeJPEG(res->body);
        ASSERT_TRUE(size) << url;
        // The size comes from decoded pixels, so a feed that promises 600 by 400 for a picture of
        // 600 by 399 fails.
        EXPECT_EQ(*size, checker.imageSizes.at(url)) << url;
    }
}

TEST_F(FeedFormatTest, SectionFrontsResolveTheirStories)
{
    auto feeds = fetchAllFeeds();
    std::map<std::string, Value> byName;
    for (auto const& f : feeds)
        byName[f.name] = f.document;
    std::string base = backend->baseURL();

    // These four are laid out by section_front_groups. A group's entries carry a story's id plus
    // display flags, and the story itself has to be among the assets of the same feed.
    for (auto const* name : { "homepage", "global-home", "world", "us" }) {
        Value const& feed = byName[name];
        auto assets = assetsById(feed);
        ASSERT_TRUE(feed["section_front_groups"].isArray()) << name;
        ASSERT_GT(feed["section_front_groups"].size(), 1u) << name;
        for (auto const& group : *feed["section_front_groups"].asArray()) {
            for (auto const* key : { "id", "type", "sub_type", "status", "title" })
                EXPECT_TRUE(group[key].isString()) << name << " " << key;
            ASSERT_TRUE(group["assets"].isArray() && group["assets"].size() > 0) << name;
            for (auto const& entry : *group["assets"].asArray()) {
                ASSERT_TRUE(entry["data_id"].isInteger()) << name;
                EXPECT_TRUE(assets.contains(entry["data_id"].integerValue())) << name;
                for (auto const* flag : { "promotional_media_hidden", "headline_hidden", "summary_hidden",
                         "kicker_hidden", "playlist_hidden" })
                    EXPECT_TRUE(entry[flag].isBoolean()) << name << " " << flag;
            }
        }
    }

    // These four have a package under "groups" in place of section_front_groups: three with a
    // Lede, and science with a PhotoSpot.
    for (auto const& [name, kind] : std::vector<std::pair<std::string, std::string>> {
             { "business", "Lede" }, { "technology", "Lede" }, { "arts", "Lede" }, { "science", "PhotoSpot" } }) {
        Value const& feed = byName[name];
        auto assets = assetsById(feed);
        Value const& package = feed["groups"][kind];
        ASSERT_TRUE(package.isDictionary()) << name;
        EXPECT_FALSE(feed.asDictionary()->contains("section_front_groups"))
            << name << ": groups would hide the package";
        ASSERT_TRUE(package["assetIds"].isArray());
        for (auto const& id : *package["assetIds"].asArray())
            EXPECT_TRUE(assets.contains(id.integerValue())) << name;
        Value const& lede = package["enhancedLedeMultimedia"];
        ASSERT_TRUE(lede["id"].isInteger() && lede["relatedAssetId"].isInteger()) << name;
        // Asserted before the lookup below, where operator[] would quietly insert an empty value
        // for an unknown id.
        ASSERT_TRUE(assets.contains(lede["relatedAssetId"].integerValue())) << name;
        Value const& related = assets[lede["relatedAssetId"].integerValue()];
        // The lede names a picture by id and a story by relatedAssetId, and the two have to belong
        // together: the picture is that story's promotional image.
        EXPECT_EQ(related["promotional_media"]["data_id"], lede["id"]) << name;
        EXPECT_EQ(lede["type"], Value("image"));
        if (kind == "Lede") {
            EXPECT_TRUE(package["hasBanner"].isBoolean());
        }
    }

    // Politics and the U.S. section, on the reader's first front, carry results beside their groups.
    for (auto const* name : { "politics", "us" }) {
        Value const& live = byName[name]["liveResults"][0];
        ASSERT_TRUE(live["span_embed_url"].isString()) << name;
        EXPECT_TRUE(
            backend->content()->pages.contains(demotest::pathOf(std::string(*live["span_embed_url"].asString()), base)))
            << name;
        // The heights are strings. atof gives 0 for text that is no number, so one comparison
        // refuses both "0" and "auto" while "320" passes.
        EXPECT_GT(std::atof(live["span_embed_portrait_height"].asString()->c_str()), 0) << name;
        EXPECT_GT(std::atof(live["IOS_IPHONE_HEIGHT"].asString()->c_str()), 0) << name;
    }
    EXPECT_TRUE(byName["us"]["section_front_groups"].isArray());

    Value const& cover = byName["sports"]["liveResults"][0];
    // In spite of its name this value is matched against story URLs, not pictures: some article of
    // the sports feed has to contain it in its url. The picture itself is cover_image_landscape,
    // fetched below.
    ASSERT_TRUE(cover["cover_image_url"].isString());
    bool leads = false;
    for (auto const& a : *byName["sports"]["assets"].asArray())
        leads = leads
            || (a["data_type"] == Value("article")
                && a["url"].asString()->find(*cover["cover_image_url"].asString()) != std::string::npos);
    EXPECT_TRUE(leads);
    auto image = get(demotest::pathOf(std::string(*cover["cover_image_landscape"].asString()), base));
    ASSERT_TRUE(image && image->status == 200);
    auto size = demotest::decodeJPEG(image->body);
    ASSERT_TRUE(size);
    // The feed gives width and height as strings, so the decoded numbers are turned into text for
    // the comparison.
    EXPECT_EQ(std::to_string(size->width), cover["cover_image_landscape_width"].stringView());
    EXPECT_EQ(std::to_string(size->height), cover["cover_image_landscape_height"].stringView());

    // The homepage's top story leads with a video there, in the feed and in
    // its group, which the video service knows; its own section keeps the
    // picture.
    {
        Value const& homepage = byName["homepage"];
        Value const& lead = homepage["assets"][0];
        Value const& video = lead["promotional_media"];
        ASSERT_EQ(video["data_type"], Value("video"));
        EXPECT_EQ(homepage["section_front_groups"][0]["assets"][0]["data_id"], lead["data_id"]);
        // The group entry repeats the video in full, not just its id, and the whole values are
        // compared, so the two copies cannot drift apart.
        EXPECT_EQ(homepage["section_front_groups"][0]["assets"][0]["promotional_media"], video);
        // "video/" is appended without a slash in front, unlike the article API paths, where the
        // tests add the slash themselves.
        auto document
            = get(std::string(demo::videoServicePath) + "video/" + std::to_string(video["data_id"].integerValue()));
        ASSERT_TRUE(document);
        EXPECT_EQ(document->status, 200);
        // Searches the other feeds for the same story id. The homepage is skipped, as its copy is
        // the one with the video.
        bool ownSectionHasPicture = false;
        for (auto const& [name, feed] : byName) {
            if (name == "homepage" || !feed["assets"].isArray())
                continue;
            for (auto const& a : *feed["assets"].asArray()) {
                if (a["data_id"] == lead["data_id"])
                    ownSectionHasPicture = a["promotional_media"]["data_type"] == Value("image");
            }
        }
        EXPECT_TRUE(ownSectionHasPicture);
    }

    // A cluster is a small feed inside the homepage, with groups and assets of its own.
    Value const& features = byName["homepage"]["clusters"]["feeds.features"];
    Value const& carousel = features["groups"]["Carousel"];
    EXPECT_TRUE(carousel["display_name"].isString());
    ASSERT_TRUE(carousel["Min"].isString() && carousel["Max"].isString());
    auto clusterAssets = assetsById(features);
    // Min is a number written as a string: "3" asks for at least three ids. Max is only checked
    // for being a string.
    ASSERT_GE(carousel["assetIds"].size(), static_cast<size_t>(std::atoi(carousel["Min"].asString()->c_str())));
    for (auto const& id : *carousel["assetIds"].asArray()) {
        // The ids are resolved among the cluster's own assets, so a story found only in the
        // homepage's main list would fail.
        ASSERT_TRUE(clusterAssets.contains(id.integerValue()));
        EXPECT_TRUE(
            clusterAssets[id.integerValue()]["promotional_media"]["image"]["image_crops"]["videoLarge"].isDictionary());
    }
    EXPECT_GT(byName["homepage"]["clusters"]["mostviewed"]["assets"].size(), 0u);
    EXPECT_FALSE(byName["global-home"].asDictionary()->contains("clusters"));
}

TEST_F(FeedFormatTest, FeedsComeGzippedWhenAskedAndAsGzipFiles)
{
    std::string path = feedPath("world.json");
    // The uncompressed body is the reference for the gzip answers and the phone's copy below.
    auto plain = get(path);
    ASSERT_TRUE(plain && plain->status == 200);
    EXPECT_FALSE(plain->has_header("Content-Encoding"));

    auto encoded = get(path, { { "Accept-Encoding", "gzip" } });
    ASSERT_TRUE(encoded && encoded->status == 200);
    // Compression in transit: the type stays JSON and the encoding says gzip. For the .gz file
    // below it is the other way round, with gzip as the type and no encoding, because there the
    // file itself is compressed.
    EXPECT_EQ(encoded->get_header_value("Content-Encoding"), "gzip");
    EXPECT_EQ(encoded->get_header_value("Content-Type"), "application/json");
    EXPECT_LT(encoded->body.size(), plain->body.size());
    EXPECT_EQ(demotest::gunzip(encoded->body), plain->body);

    auto file = get(feedPath("world.json.gz"));
    ASSERT_TRUE(file && file->status == 200);
    EXPECT_EQ(file->get_header_value("Content-Type"), "application/x-gzip");
    EXPECT_FALSE(file->has_header("Content-Encoding"));
    EXPECT_EQ(demotest::gunzip(file->body), plain->body);

    // Both device folders serve the same documents; other folders nothing.
    auto phone = get(feedPath("world.json", "iphone"));
    ASSERT_TRUE(phone);
    EXPECT_EQ(phone->body, plain->body);
    // A device folder that does not exist gives a 404 whose body is still JSON, so a reader can
    // parse it.
    auto other = get(feedPath("world.json", "watch"));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 404);
    EXPECT_TRUE(core::Json::parse(other->body).ok());
    auto missing = get(feedPath("nosuchsection.json"));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

TEST_F(FeedFormatTest, ArticleAPIAnswersBatchesByIdURLAndStoryName)
{
    Value world = getJSON(feedPath("world.json"));
    std::vector<std::int64_t> ids;
    for (auto const& a : *world["assets"].asArray()) {
        // Twelve stories are two more than one batch holds, which forces a second one.
        if (a["data_type"] == Value("article") && ids.size() < 12)
            ids.push_back(a["data_id"].integerValue());
    }
    ASSERT_EQ(ids.size(), 12u);
    std::string items;
    // Each id is followed by a comma, the last one included, giving a list like "101,102,".
    for (auto id : ids)
        items += std::to_string(id) + ",";
    std::string base = std::string(demo::articleAPIServicePath) + "/batch/publish/";
    Value first = getJSON(base + items);
    ASSERT_EQ(first["assets"].size(), 10u);
    // The answer keeps the order in which the ids were asked for.
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(first["assets"][i]["data_id"].integerValue(), ids[i]);
    ASSERT_TRUE(first["next_batch"].isString());

    // The next path as the app derives it.
    std::string next = std::string(*first["next_batch"].asString());
    // next_batch has to be cleaned before it can be appended to base: the service prefix is cut
    // out wherever it occurs, then each "%2F" becomes a slash, so "a%2Fb" turns into "a/b".
    std::string servicePrefix = std::string(demo::articleAPIServicePath) + "/";
    for (size_t at = next.find(servicePrefix); at != std::string::npos; at = next.find(servicePrefix))
        next.erase(at, servicePrefix.size());
    for (size_t at = next.find("%2F"); at != std::string::npos; at = next.find("%2F"))
        next.replace(at, 3, "/");
    Value second = getJSON(base + next);
    ASSERT_EQ(second["assets"].size(), 2u);
    // Index 1 of the second batch is the twelfth id, which shows that the paging neither skips nor
    // repeats a story at the seam.
    EXPECT_EQ(second["assets"][1]["data_id"].integerValue(), ids[11]);
    // A missing next_batch is how the last batch is told apart, so the key has to be absent
    // altogether.
    EXPECT_FALSE(second.asDictionary()->contains("next_batch"));

    // By article URL (the whole URL, or the story name of an ".app.html" URL)
    // and on the preview environment.
    Value const& article = world["assets"][0];
    std::string url = std::string(*article["url"].asString());
    // Takes what follows the last slash, then cuts at the first dot: ".../rain-again.app.html"
    // gives "rain-again".
    std::string last = url.substr(url.rfind('/') + 1);
    std::string story = last.substr(0, last.find('.'));
    // Three items are asked for and two come back. The URL and the story name both lead to the
    // same article, which is therefore returned twice, and 123 is left out without failing the
    // batch.
    Value byURL = getJSON(std::string(demo::articleAPIServicePath) + "/batch/preview/" + url + "," + story + ",123,");
    ASSERT_EQ(byURL["assets"].size(), 2u);
    EXPECT_EQ(byURL["assets"][0]["data_id"], article["data_id"]);
    EXPECT_EQ(byURL["assets"][1]["data_id"], article["data_id"]);

    // Media inside a story are assets of the API too.
    std::string mediaId = std::to_string(article["promotional_media"]["data_id"].integerValue());
    // The picture is nested in an article, yet it can be fetched by its own id like a story.
    Value media = getJSON(base + mediaId + ",");
    ASSERT_EQ(media["assets"].size(), 1u);
    EXPECT_EQ(media["assets"][0]["data_type"], Value("image"));

    auto gz = get(base + items, { { "Accept-Encoding", "gzip" } });
    ASSERT_TRUE(gz);
    EXPECT_EQ(gz->get_header_value("Content-Encoding"), "gzip");
    auto inflated = demotest::gunzip(gz->body);
    ASSERT_TRUE(inflated);
    EXPECT_TRUE(core::Json::parse(*inflated).ok());
}

TEST_F(FeedFormatTest, FeedLocatorAnswersTheFeedBaseURL)
{
    for (auto const* device : { "ipad", "iphone" }) {
        auto res = get(demotest::pathOf(backend->feedLocatorURL(device), backend->baseURL()));
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        // The answer is the bare base URL followed by a newline, not JSON, so a client has to
        // strip the line end before adding a file name.
        EXPECT_EQ(res->body, backend->feedBaseURL(device) + "\n");
    }
    auto list = get(demotest::pathOf(backend->sectionListURL(), backend->baseURL()));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->status, 200);
    EXPECT_TRUE(list->has_header("Date"));
}
