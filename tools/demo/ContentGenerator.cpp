/*
 * Generates a whole newspaper from a seed and an edition number: section feeds, the section list,
 * web pages, picture specifications and an index of assets by id and name. Builder::build walks
 * the section table; sectionFeed picks stories through window, and story creates each one on first
 * demand and caches it, adding its pages and pictures to the set as a side effect. Each story
 * draws from its own generator, seeded by seed, section and position, so it comes out the same in
 * every edition and in whatever order stories are made. The order of draws inside a story is
 * therefore part of its content: a draw added or moved changes what follows it. The section list
 * comes after the feeds because it carries their hashes.
 */
#include "demo/ContentGenerator.h"

#include "demo/JsonText.h"
#include "demo/OlderFeeds.h"
#include "demo/Random.h"
#include "demo/Text.h"

#include "demo/WebPages.h"
#include "platform/core/Strings.h"

#include <fmt/format.h>
#include <openssl/evp.h>

#include <algorithm>
#include <ctime>
#include <set>

namespace demo {

using core::Array;
using core::Dictionary;
using core::Value;

// Gives the digest as lower-case hexadecimal, two characters a byte, so the 16 bytes of MD5 become
// 32 characters. build() uses it to mark the state of a feed in the section list.
std::string md5Hex(std::string_view bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    std::string out;
    for (unsigned i = 0; i < length; ++i)
        out += fmt::format("{:02x}", digest[i]);
    return out;
}

// A name found in feeds hides the same name in olderFeeds. The pointer leads into the map, so it
// holds as long as that entry stays in the set; an unknown name gives null.
std::string const* ContentSet::feed(std::string_view name) const
{
    auto it = feeds.find(std::string(name));
    if (it != feeds.end())
        return &it->second;
    it = olderFeeds.find(std::string(name));
    return it == olderFeeds.end() ? nullptr : &it->second;
}

// Indexes an asset and then, by recursion, the media in its Top and Embedded regions and its
// promotional media. An asset without an integer data_id or a string data_type is skipped together
// with everything it carries.
void ContentSet::addAsset(Value const& asset)
{
    auto id = asset["data_id"].asInteger();
    if (!id || !asset["data_type"].isString())
        return;
    // emplace keeps an existing entry, so the first asset seen under an id stays and adding the
    // same one again does no harm. The name keys below follow the same rule: the first owner of a
    // shared name keeps it.
    assets.emplace(*id, asset);
    if (auto const* url = asset["url"].asString()) {
        assetKeys.emplace(*url, *id);
        // The name is the last part of the URL up to its first dot:
        // /2026/12/01/world/some-story.html is also found as some-story. Without a slash rfind
        // gives npos, and npos + 1 wraps to 0, so the whole string is taken.
        std::string last(url->substr(url->rfind('/') + 1));
        std::string stem = last.substr(0, last.find('.'));
        if (!stem.empty())
            assetKeys.emplace(stem, *id);
    }
    for (auto const* region : { "Top", "Embedded" }) {
        if (auto const* modules = asset["regions"][region]["modules"].asArray()) {
            for (auto const& module : *modules) {
                if (auto const* inner = module["modules"].asDictionary()) {
                    for (auto const& [key, media] : *inner)
                        addAsset(media);
                }
            }
        }
    }
    if (asset["promotional_media"].isDictionary())
        addAsset(asset["promotional_media"]);
}

std::optional<std::int64_t> ContentSet::assetIdForRequestString(std::string_view key) const
{
    // A key made of digits alone is read as an id and is not tried as a name afterwards;
    // everything else goes to the URL and name index. The empty key is excluded here because
    // all_of is true for an empty range.
    if (!key.empty() && std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        std::int64_t id = 0;
        for (char c : key) {
            // Tested before the multiplication, since signed overflow is undefined. The largest
            // value let through, 922337203685477579, still fits after being multiplied by ten and
            // increased by nine.
            if (id > (INT64_MAX - 9) / 10)
                return std::nullopt;
            id = id * 10 + (c - '0');
        }
        if (assets.contains(id))
            return id;
        return std::nullopt;
    }
    auto it = assetKeys.find(std::string(key));
    if (it == assetKeys.end())
        return std::nullopt;
    return it->second;
}

namespace {

    // The moment edition 0 begins; stories are 30 minutes apart.
    constexpr std::int64_t epoch = 1796083200; // 2026-12-01 00:00 UTC
    constexpr std::int64_t storySpacing = 1800;
    // Each edition moves every section window on by three stories, which at 30 minutes apart is an
    // hour and a half of news.
    constexpr int storiesPerEdition = 3;

    // Kind decides where a section's stories come from and which types they have; Front decides
    // what addSectionFront adds to the feed beside the plain list of assets.
    enum class Kind { Regular, TopNews, MostEmailed, Videos, Slideshows, Blog };
    enum class Front { None, Groups, Lede, PhotoSpot, LiveResults, Cover };

    // The table below fills these fields by position, so a new field belongs at the end, with a
    // default, or every row has to be changed.
    struct SectionDef {
        std::string name;
        std::string title;
        std::string beat;
        Kind kind;
        int window; // stories listed at once
        int rank;
        int topSectionRank; // -1: not in the top sections
        bool international = false;
        std::string localFeedName;
        std::string style;
        bool defaultSection = true;
        Front front = Front::None;
        std::string subsection;
        // Election results spanning the top of the section, beside its groups.
        bool liveResults = false;
    };

    // The position of a row goes into the seeds, ids and publishing times of its stories. A row
    // inserted in the middle therefore changes the content of all sections after it; one added at
    // the end leaves the others' own stories as they are.
    std::vector<SectionDef> const& sectionDefs()
    {
        static std::vector<SectionDef> const defs = {
            { "homepage", "Top Stories", "world", Kind::TopNews, 24, 1, 0, false, "", "HVQNewsStyle", true,
                Front::Groups },
            { "global-home", "International", "world", Kind::TopNews, 21, 2, 1, true, "homepage", "HVQNewsStyle", true,
                Front::Groups },
            { "world", "World", "world", Kind::Regular, 30, 3, 2, false, "", "HVQNewsStyle", true, Front::Groups,
                "Europe" },
            { "us", "U.S.", "us", Kind::Regular, 26, 4, 3, false, "", "HVQNewsStyle", true, Front::Groups, "", true },
            { "politics", "Politics", "politics", Kind::Regular, 24, 5, -1, false, "", "HVQNewsStyle", true,
                Front::LiveResults },
            { "business", "Business", "business", Kind::Regular, 28, 6, 4, false, "", "HVQNewsStyle", true, Front::Lede,
                "Economy" },
            { "technology", "Technology", "technology", Kind::Regular, 22, 7, -1, false, "", "HVQNewsStyle", true,
                Front::Lede },
            { "science", "Science", "science", Kind::Regular, 20, 8, -1, false, "", "HVQFeaturesStyle", true,
                Front::PhotoSpot },
            { "sports", "Sports", "sports", Kind::Regular, 25, 9, -1, false, "", "HVQNewsStyle", true, Front::Cover },
            { "arts", "Arts", "arts", Kind::Regular, 24, 10, -1, false, "", "HVQMagazineStyle", true, Front::Lede },
            { "opinion", "Opinion", "opinion", Kind::Regular, 20, 11, 5, false, "", "HVQOpinionStyle", true,
                Front::None },
            { "mostemailed", "Most Emailed", "world", Kind::MostEmailed, 20, 12, -1, false, "", "", false,
                Front::None },
            { "video.latestvideo", "Video", "world", Kind::Videos, 18, 13, -1, false, "", "", false, Front::None },
            { "feeds.slideshows", "Photos", "arts", Kind::Slideshows, 16, 14, -1, false, "", "HVQMagazineStyle", false,
                Front::None },
            { "thecircuit", "The Circuit", "technology", Kind::Blog, 18, -1, -1, false, "", "", false, Front::None },
            { "fieldnotes", "Field Notes", "living", Kind::Blog, 15, -1, -1, false, "", "", false, Front::None },
        };
        return defs;
    }

    // The kinds of the stories of an ordinary section, by position in its stream.
    enum class StoryKind { Article, Slideshow, Video, Interactive, Promo };

    // In an ordinary section, positions 3, 13 and so on are slideshows, 7 and 17 videos, 5 and 25
    // interactives, 15 and 35 promos. That leaves 14 articles in every 20 stories. The remainders
    // do not overlap, so the order of the tests does not matter.
    StoryKind storyKind(Kind section, int index)
    {
        switch (section) {
        case Kind::Videos:
            return StoryKind::Video;
        case Kind::Slideshows:
            return StoryKind::Slideshow;
        case Kind::Blog:
            return StoryKind::Article;
        default:
            break;
        }
        if (index % 10 == 3)
            return StoryKind::Slideshow;
        if (index % 10 == 7)
            return StoryKind::Video;
        if (index % 20 == 5)
            return StoryKind::Interactive;
        if (index % 20 == 15)
            return StoryKind::Promo;
        return StoryKind::Article;
    }

    std::string two(int n) { return fmt::format("{:02}", n); }

    struct Day {
        int year, month, day;
    };

    // Works in UTC, so the dates in story URLs do not depend on the time zone of the machine. The
    // struct counts years from 1900 and months from 0, hence the corrections.
    Day dayOf(std::int64_t seconds)
    {
        std::time_t t = static_cast<std::time_t>(seconds);
        std::tm tm {};
        gmtime_r(&t, &tm);
        return { tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday };
    }

    // Does the work of one generate() call. It keeps references to the options and the set, which
    // both have to outlive it, and fills the set while feeds and stories are being made.
    class Builder {
    public:
        Builder(GeneratorOptions const& options, ContentSet& set)
            : m_options(options)
            , m_set(set)
            , m_base(options.baseURL)
        {
            // URLs are made as m_base followed by a path with a leading slash, and path() cuts
            // m_base off again by its length. A trailing slash left here would give double slashes
            // in the addresses.
            while (!m_base.empty() && m_base.back() == '/')
                m_base.pop_back();
            // Each seed gets a range of a thousand million ids: seed 5 starts at 6,000,000,000.
            // Seeds that differ by a multiple of 997 share their ids, though not their texts,
            // which depend on the full seed.
            m_idBase = 1'000'000'000ll * static_cast<std::int64_t>(1 + options.seed % 997);
        }

        void build();

    private:
        struct Story {
            std::int64_t id = 0;
            StoryKind kind = StoryKind::Article;
            std::string headline;
            std::string url;
            std::string slug;
            std::int64_t published = 0;
            Value document;
        };

        // An unknown name gives 0, which is also the index of the homepage, so callers pass names
        // that stand in the table.
        int sectionIndex(std::string_view name) const
        {
            auto const& defs = sectionDefs();
            for (size_t i = 0; i < defs.size(); ++i) {
                if (defs[i].name == name)
                    return static_cast<int>(i);
            }
            return 0;
        }

        // Positions of stories start at 0. Negative ones are used for draws that belong to a
        // section but to no story: -1 for its front or its selection, -2 for the lead video.
        std::uint64_t storySeed(int section, int index) const
        {
            return Rng::mix(
                Rng::mix(m_options.seed, static_cast<std::uint64_t>(section) + 1), static_cast<std::uint64_t>(index));
        }

        // Stories are 100 ids apart to leave room for what belongs to them: + 1 is the promotional
        // image, + 3 and + 4 embedded images, + 10, + 20 and + 30 larger embedded media, + 40 on
        // the authors, + 50 a lead video, + 90 a cover. A section has room for 10,000 stories
        // before it reaches the next one's ids. With seed 0, section 2 and index 5 the id is
        // 1,002,000,500.
        std::int64_t storyId(int section, int index) const { return m_idBase + section * 1'000'000ll + index * 100ll; }
        // The offset of 97 seconds a section keeps stories at the same position from sharing a
        // time. For the last of the 16 sections it is 1455 seconds, still less than the 1800
        // between two stories.
        std::int64_t publishedAt(int section, int index) const { return epoch + index * storySpacing + section * 97; }

        Value imageCrops(std::int64_t id, std::uint64_t scene, bool portrait, bool png);
        Value imageDocument(std::int64_t id, Writer& w, Rng& rng, bool portrait, bool png);
        Value imageAsset(std::int64_t id, Writer& w, Rng& rng, bool portrait = false, bool png = false);
        Value authorImage(std::int64_t id, Rng& rng);
        Value sectionObject(SectionDef const& def) const;
        Value slideshowAsset(SectionDef const& def, std::int64_t id, Writer& w, Rng& rng, std::int64_t published);
        Value videoAsset(
            SectionDef const& def, std::int64_t id, Writer& w, Rng& rng, std::int64_t published, bool is360);
        Value interactiveAsset(SectionDef const& def, std::int64_t id, Writer& w, Rng& rng, bool embedded);
        Value promoAsset(SectionDef const& def, std::int64_t id, Writer& w, Rng& rng);
        Value articleAsset(SectionDef const& def, int section, int index, Story& story, Writer& w, Rng& rng);
        // Each embed is a media id and whether the text gets a marker for it. The html pointer may
        // be null; otherwise it receives the paragraphs as the web page shows them.
        Value body(int section, int index, Writer& w, Rng& rng,
            std::vector<std::pair<std::int64_t, bool>> const& embeds, std::vector<std::string>* html);

        // The reference stays good while further stories are created, because std::map does not
        // move its elements on insertion. window() and the callers that hold pointers rely on
        // that.
        Story const& story(int section, int index);
        std::string uniqueSlug(int section, int index, std::string const& headline) const;
        std::vector<Story const*> window(int section);
        std::string storyURL(
            SectionDef const& def, std::string_view kindPath, std::int64_t published, std::string const& slug) const;

        Value sectionFeed(SectionDef const& def, int section);
        void addSectionFront(Value& feed, SectionDef const& def, int section, std::vector<Story const*> const& stories);
        void addLiveResults(Dictionary& d, SectionDef const& def, int section);
        Value contentGroups(std::vector<Story const*> const& stories);
        Value leadVideo(SectionDef const& def, int section, Story const& lead);
        Value sectionList(std::map<std::string, std::string> const& hashes);
        Value remoteConfiguration() const;

        void addPage(std::string const& path, std::string title, std::string body);
        // Expects an address that starts with m_base and gives the key under which pages and
        // images are stored.
        std::string path(std::string const& url) const { return url.substr(m_base.size()); }

        GeneratorOptions const& m_options;
        ContentSet& m_set;
        std::string m_base;
        std::int64_t m_idBase = 0;
        std::map<std::pair<int, int>, Story> m_stories;
    };

    // A World story of 1 December 2026 is at /2026/12/01/world/slug.html, and a blog post at
    // /blogs/thecircuit/2026/12/01/slug.html. The video and slideshow sections have feed names
    // with a dot in them and use a folder name of their own instead.
    std::string Builder::storyURL(
        SectionDef const& def, std::string_view kindPath, std::int64_t published, std::string const& slug) const
    {
        Day d = dayOf(published);
        if (def.kind == Kind::Blog)
            return fmt::format(
                "{}/blogs/{}/{}/{}/{}/{}.html", m_base, def.name, d.year, two(d.month), two(d.day), slug);
        std::string folder = def.kind == Kind::Videos ? "video" : def.kind == Kind::Slideshows ? "arts" : def.name;
        return fmt::format(
            "{}{}/{}/{}/{}/{}/{}.html", m_base, kindPath, d.year, two(d.month), two(d.day), folder, slug);
    }

    // Takes plain text, not HTML, since title and text are escaped here. A second page at the same
    // path replaces the first.
    void Builder::addPage(std::string const& pagePath, std::string title, std::string text)
    {
        std::string html = fmt::format("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
                                       "content=\"width=device-width\">"
                                       "<title>{}</title></head>\n<body><h1>{}</h1>\n<p>{}</p>\n</body></html>\n",
            core::escapedForHTML(title), core::escapedForHTML(title), core::escapedForHTML(text));
        m_set.pages[pagePath] = Page { std::move(html), "text/html; charset=utf-8" };
    }

    // Registers one picture in every rendition and returns their addresses and sizes. All
    // renditions share the scene, so they show the same picture. Nothing is drawn here; the set
    // just records how each one is to be made.
    Value Builder::imageCrops(std::int64_t id, std::uint64_t scene, bool portrait, bool png)
    {
        Dictionary crops;
        for (auto const& crop : ContentGenerator::crops()) {
            int w = crop.width, h = crop.height;
            // Full-frame renditions keep the original's orientation.
            if (portrait && (crop.name == "jumbo" || crop.name == "superJumbo"))
                std::swap(w, h);
            std::string url = fmt::format("{}/images/{}/{}.{}", m_base, id, crop.name, png ? "png" : "jpg");
            // The specification and the document below both use w and h after the swap, so the
            // announced size matches the picture: a portrait jumbo is 683 by 1024 in both.
            m_set.images[path(url)] = ImageSpec { scene, w, h, png };
            crops.set(std::string(crop.name), Value::dictionary({ { "url", url }, { "width", w }, { "height", h } }));
        }
        return Value(std::move(crops));
    }

    Value Builder::imageDocument(std::int64_t id, Writer& w, Rng& rng, bool portrait, bool png)
    {
        std::string caption = w.caption();
        Dictionary captionObject {
            { "full", caption },
            { "html_full", fmt::format("<p>{}</p>", caption) },
            { "short", caption.substr(0, caption.find(',')) },
        };
        return Value::dictionary({
            { "image_crops", imageCrops(id, rng.next(), portrait, png) },
            { "credit", w.credit() },
            { "data_id", id },
            { "caption", Value(std::move(captionObject)) },
        });
    }

    // Wraps an image document as an asset of its own, with headline and summary taken from the
    // caption instead of being drawn, so the two cannot disagree.
    Value Builder::imageAsset(std::int64_t id, Writer& w, Rng& rng, bool portrait, bool png)
    {
        Value image = imageDocument(id, w, rng, portrait, png);
        std::string caption = std::string(*image["caption"]["full"].asString());
        return Value::dictionary({
            { "data_type", "image" },
            { "data_id", id },
            { "headline", caption.substr(0, caption.find(',')) },
            { "summary", caption },
            { "image", image },
        });
    }

    Value Builder::authorImage(std::int64_t id, Rng& rng)
    {
        Dictionary crops;
        for (auto const& crop : ContentGenerator::crops()) {
            // Of the renditions in crops() this leaves the squares of 168 and 252 pixels, the only
            // ones an author's portrait gets.
            if (crop.width != crop.height || crop.width > 252)
                continue;
            std::string url = fmt::format("{}/images/{}/{}.png", m_base, id, crop.name);
            m_set.images[path(url)] = ImageSpec { rng.next(), crop.width, crop.height, true };
            crops.set(std::string(crop.name),
                Value::dictionary({ { "url", url }, { "width", crop.width }, { "height", crop.height } }));
        }
        return Value::dictionary(
            { { "image", Value::dictionary({ { "image_crops", Value(std::move(crops)) }, { "data_id", id } }) } });
    }

    // A picture of an image asset for the web site: its large rendition and caption.
    std::optional<StoryPage::Picture> pictureOf(Value const& asset)
    {
        Value const& image = asset["image"];
        Value const& crop = image["image_crops"]["jumbo"];
        // The jumbo rendition is the one the web pages show. An asset without it, such as one that
        // is no image, gives no picture, and callers have to allow for that.
        if (!crop["url"].asString())
            return std::nullopt;
        return StoryPage::Picture { std::string(crop["url"].stringView()),
            std::string(image["caption"]["full"].stringView()), std::string(image["credit"].stringView()),
            static_cast<int>(crop["width"].integerValue()), static_cast<int>(crop["height"].integerValue()) };
    }

    // What the audience-data service is told of a page: its section and kind.
    Value kruxProperties(SectionDef const& def, std::string_view type)
    {
        return Value::dictionary(
            { { "section", def.name }, { "content_type", std::string(type) }, { "site", "hovaquin" } });
    }

    Value Builder::sectionObject(SectionDef const& def) const
    {
        return Value::dictionary({ { "content", def.name }, { "display_name", def.title } });
    }

    Value Builder::slideshowAsset(SectionDef const& def, std::int64_t id, Writer& w, Rng& rng, std::int64_t published)
    {
        std::string headline = w.headline();
        // The id at the end of the slug keeps slideshow addresses apart, so they need no
        // uniqueSlug; videos do the same.
        std::string url = storyURL(def, "/slideshow", published, slugify(headline) + "-" + std::to_string(id));
        Array slides;
        int count = rng.between(5, 9);
        // Slides are numbered from id + 2 because id + 1 belongs to the promotional image:
        // slideshow 500 has its cover at 501 and its slides from 502 on.
        for (int k = 0; k < count; ++k)
            slides.push_back(imageDocument(id + 2 + k, w, rng, rng.chance(0.25), false));
        addPage(path(url), headline, "A slideshow of " + std::to_string(count) + " photographs.");
        return Value::dictionary({
            { "data_type", "imageslideshow" },
            { "data_id", id },
            { "headline", headline },
            { "summary", w.summary() },
            { "kicker", "Slide Show" },
            { "url", url },
            { "short_url", fmt::format("{}/s/{}", m_base, id) },
            { "section", sectionObject(def) },
            { "promotional_media", imageAsset(id + 1, w, rng) },
            { "krux", kruxProperties(def, "slideshow") },
            { "imageslideshow", Value::dictionary({ { "slides", Value(std::move(slides)) } }) },
        });
    }

    Value Builder::videoAsset(
        SectionDef const& def, std::int64_t id, Writer& w, Rng& rng, std::int64_t published, bool is360)
    {
        std::string headline = w.headline();
        std::string url = storyURL(def, "/video", published, slugify(headline) + "-" + std::to_string(id));
        addPage(path(url), headline, "Video.");
        // The same video in a low and a high rendition. Just the addresses are written here; the
        // files are not put into the set.
        Array files {
            Value::dictionary(
                { { "type", "video_l_3g_mob" }, { "url", fmt::format("{}/video-files/{}/low.mp4", m_base, id) } }),
            Value::dictionary(
                { { "type", "video_xl_bb_mm" }, { "url", fmt::format("{}/video-files/{}/high.mp4", m_base, id) } }),
        };
        // The playlist id comes from the section, so all videos of a section are in the same
        // playlist: Technology, at index 6, gets 9006.
        int sectionIdx = sectionIndex(def.name);
        return Value::dictionary({
            { "data_type", "video" },
            { "data_id", id },
            { "headline", headline },
            { "summary", w.summary() },
            { "byline", "By " + w.personName() },
            { "kicker", "Video" },
            { "url", url },
            { "short_url", fmt::format("{}/s/{}", m_base, id) },
            { "first_published_timestamp", published },
            { "section", sectionObject(def) },
            { "promotional_media", imageAsset(id + 1, w, rng) },
            { "krux", kruxProperties(def, "video") },
            { "video",
                Value::dictionary({
                    { "is_360", is360 },
                    { "channel", Value::dictionary({ { "display_name", def.title } }) },
                    { "show", Value::dictionary({ { "display_name", "The Briefing" } }) },
                    { "playlists",
                        Value::array({ Value::dictionary(
                            { { "id", 9000 + sectionIdx }, { "headline", "Latest " + def.title + " Videos" } }) }) },
                    { "video_files", Value(std::move(files)) },
                }) },
        });
    }

    // Serves both as a story of its own and as media inside an article. The flag for the latter is
    // passed on in the document and adds the range of widths the graphic may take.
    Value Builder::interactiveAsset(SectionDef const& def, std::int64_t id, Writer& w, Rng& rng, bool embedded)
    {
        std::string headline = w.headline();
        std::string page = fmt::format("{}/interactive/{}/index.html", m_base, id);
        std::string mobile = fmt::format("{}/interactive/{}/mobile.html", m_base, id);
        // The same page at both addresses: it fills whatever width it is given.
        m_set.pages[path(page)] = Page { interactivePageHTML(headline, def.name, m_base), "text/html; charset=utf-8" };
        // Reading one entry while inserting another is fine with std::map: the insertion leaves
        // references to existing elements valid.
        m_set.pages[path(mobile)] = m_set.pages[path(page)];
        // The first name is drawn in a statement of its own because the operands of + have no
        // fixed order of evaluation. With both draws in one expression the names could change
        // places between compilers.
        std::string first = w.personName();
        std::string byline = "By " + first + " and " + w.personName();
        Dictionary inner { { "mobile",
            Value::dictionary(
                { { "url", mobile }, { "embedded", embedded }, { "include_in_compatible_apps", true } }) } };
        if (embedded) {
            inner.set("minimum_width", 300);
            inner.set("maximum_width", 720);
        }
        return Value::dictionary({
            { "data_type", "interactivegraphics" },
            { "data_id", id },
            { "headline", headline },
            { "summary", w.summary() },
            { "byline", byline },
            { "multimedia_label", "Interactive" },
            { "url", page },
            { "short_url", fmt::format("{}/s/{}", m_base, id) },
            { "section", sectionObject(def) },
            { "promotional_media", imageAsset(id + 1, w, rng, false, true) },
            { "krux", kruxProperties(def, "interactive") },
            { "interactivegraphics", Value(std::move(inner)) },
        });
    }

    Value Builder::promoAsset(SectionDef const& def, std::int64_t id, Writer& w, Rng& rng)
    {
        std::string title = w.headline();
        std::string page = fmt::format("{}/interactive/{}/promo.html", m_base, id);
        m_set.pages[path(page)] = Page { interactivePageHTML(title, def.name, m_base), "text/html; charset=utf-8" };
        // The promo's heights ride in its headline, as the service sends them.
        int tablet = rng.between(30, 50) * 10;
        // Both heights are multiples of ten. With draws of 42 and 25 the headline ends in ",
        // HeightTablet 420, HeightPhone 250", and story() cuts it at that first comma when it
        // needs the bare title.
        int phone = rng.between(18, 30) * 10;
        std::string headline = fmt::format("{}, HeightTablet {}, HeightPhone {}", title, tablet, phone);
        return Value::dictionary({
            { "data_type", "promo" },
            { "data_id", id },
            { "headline", headline },
            { "summary", w.summary() },
            { "url", page },
            { "url_embedded", true },
            { "section", sectionObject(def) },
        });
    }

    // The clean text with its tag records. Paragraphs are separated by one
    // space; positions count UTF-16 code units.
    class BodyText {
    public:
        // Appends one paragraph made of segments, each a text with either a null tag or a
        // dictionary describing an inline tag. The positions of inline tags are measured while the
        // text grows. The records wait in m_inline, as the length of the paragraph is known only
        // at the end and its own tag goes first.
        void paragraph(std::vector<std::pair<std::string, Value>> const& segments, std::string const& dataTag = {})
        {
            // The separating space is added before the start is noted, so it belongs to neither
            // paragraph. After "Hello." and "Bye." the text is "Hello. Bye.", and the second
            // paragraph has position 7 and length 4.
            if (!m_text.empty())
                append(" ");
            std::size_t start = m_units;
            std::string html;
            for (auto const& [text, tag] : segments) {
                std::size_t from = m_units;
                append(text);
                html += htmlOf(text, tag);
                if (tag.isDictionary()) {
                    // Works on a copy of the record, which the caller gave without a position.
                    Dictionary record = *tag.asDictionary();
                    record.set("tag_position", static_cast<long long>(from));
                    record.set("tag_length", static_cast<long long>(m_units - from));
                    m_inline.push_back(Value(std::move(record)));
                }
            }
            Dictionary p { { "tag_name", "p" }, { "tag_position", static_cast<long long>(start) },
                { "tag_length", static_cast<long long>(m_units - start) } };
            if (!dataTag.empty())
                p.set("tag_attributes", Value::dictionary({ { "data-tag", dataTag } }));
            m_tags.push_back(Value(std::move(p)));
            for (auto& record : m_inline)
                m_tags.push_back(std::move(record));
            // The records were moved from but are still in the list; without this the next
            // paragraph would add their remains again.
            m_inline.clear();
            m_paragraphStarts.push_back(start);
            m_paragraphLengths.push_back(m_units - start);
            m_html.push_back(dataTag == "subhead" ? "<h2>" + html + "</h2>" : "<p>" + html + "</p>");
        }

        // Puts a quote around the paragraph added last, as a second tag over the same range. At
        // least one paragraph has to exist, since back() of an empty vector is undefined.
        void blockquoteLast(std::string const& cssClass)
        {
            m_tags.push_back(Value::dictionary(
                { { "tag_name", "blockquote" }, { "tag_position", static_cast<long long>(m_paragraphStarts.back()) },
                    { "tag_length", static_cast<long long>(m_paragraphLengths.back()) },
                    { "tag_attributes", Value::dictionary({ { "class", cssClass } }) } }));
            m_html.back()
                = "<blockquote class=\"" + core::escapedForHTML(cssClass) + "\">" + m_html.back() + "</blockquote>";
        }

        // A marker at the start of the paragraph with the given index.
        void markAtParagraph(std::size_t index, Value record)
        {
            // An index past the end is taken as the last paragraph, so there has to be at least
            // one. Markers have length 0 and are appended behind all earlier tags, which means
            // that the tag list is not sorted by position.
            Dictionary d = *record.asDictionary();
            d.set("tag_position",
                static_cast<long long>(m_paragraphStarts[std::min(index, m_paragraphStarts.size() - 1)]));
            d.set("tag_length", 0);
            m_tags.push_back(Value(std::move(d)));
        }

        std::size_t paragraphs() const { return m_paragraphStarts.size(); }
        // The paragraphs as the web site writes them.
        std::vector<std::string> const& htmlParagraphs() const { return m_html; }

        Value content() const
        {
            return Value::dictionary({ { "clean_text", m_text }, { "parsed_tags", Value(m_tags) } });
        }

    private:
        // Links and emphasis are written as elements; text with another tag or none is just
        // escaped. The text is escaped before it is wrapped, so the markup added here stays
        // intact.
        static std::string htmlOf(std::string const& text, Value const& tag)
        {
            std::string escaped = core::escapedForHTML(text);
            auto name = tag["tag_name"].stringView();
            if (name == "a")
                return "<a href=\"" + core::escapedForHTML(std::string(tag["tag_attributes"]["href"].stringView()))
                    + "\">" + escaped + "</a>";
            if (name == "em" || name == "strong")
                return fmt::format("<{0}>{1}</{0}>", name, escaped);
            return escaped;
        }

        // The text grows here and nowhere else, which keeps m_units in step with it. The length in
        // bytes would not do: an em dash takes three bytes in UTF-8 but counts as one UTF-16 unit.
        void append(std::string const& s)
        {
            m_text += s;
            m_units += utf16Length(s);
        }

        std::string m_text;
        std::size_t m_units = 0;
        Array m_tags;
        Array m_inline;
        // These two and m_html get one entry for each paragraph and share their index.
        std::vector<std::size_t> m_paragraphStarts;
        std::vector<std::size_t> m_paragraphLengths;
        std::vector<std::string> m_html;
    };

    // The null tag of ordinary text; paragraph() recognises it by its not being a dictionary.
    Value plain() { return Value(); }
    Value tagged(std::string_view name) { return Value::dictionary({ { "tag_name", name } }); }

}

// Writes the text of an article: ordinary paragraphs, at most one subhead and one pull quote, then
// markers for embedded media and for hvqad. The markers come last because they refer to paragraphs
// by index, and those have to exist first.
Value Builder::body(int section, int index, Writer& w, Rng& rng,
    std::vector<std::pair<std::int64_t, bool>> const& embeds, std::vector<std::string>* html)
{
    BodyText text;
    int paragraphs = rng.between(9, 16);
    // With 12 paragraphs the subhead takes the place of number 6. With ten or fewer the value is
    // -1, which no paragraph has, so there is none.
    int subheadAt = paragraphs > 10 ? paragraphs / 2 : -1;
    int quoteAt = rng.between(3, paragraphs - 2);
    for (int p = 0; p < paragraphs; ++p) {
        // Tested before the pull quote: when both fall on the same paragraph the subhead wins and
        // the story has no pull quote.
        if (p == subheadAt) {
            text.paragraph({ { w.subhead(), plain() } }, "subhead");
            continue;
        }
        if (p == quoteAt) {
            text.paragraph({ { w.pullQuote(), plain() } });
            text.blockquoteLast("pullquote");
            continue;
        }
        std::vector<std::pair<std::string, Value>> segments;
        segments.push_back({ w.sentence(), plain() });
        int sentences = rng.between(1, 3);
        for (int s = 0; s < sentences; ++s) {
            segments.push_back({ " ", plain() });
            // Each branch makes its own draw after the ones before it failed, so the later odds
            // apply to what is left. In the link branch the draw comes before the index test and
            // is made for the first story of a section as well.
            if (rng.chance(0.3)) {
                segments.push_back({ w.quoteSentence(rng.chance(0.12)), plain() });
            } else if (rng.chance(0.15) && index > 0) {
                // A link to an earlier story of the same section.
                Story const& earlier = story(section, static_cast<int>(rng.below(static_cast<std::uint64_t>(index))));
                Dictionary link { { "tag_name", "a" },
                    { "tag_attributes", Value::dictionary({ { "href", earlier.url } }) } };
                segments.push_back({ "As reported earlier, ", plain() });
                segments.push_back({ earlier.headline, Value(std::move(link)) });
                segments.push_back({ " — a story that is still unfolding.", plain() });
            } else if (rng.chance(0.15)) {
                segments.push_back({ "This was, ", plain() });
                segments.push_back(
                    { rng.chance(0.5) ? "by any measure" : "unmistakably", tagged(rng.chance(0.5) ? "em" : "strong") });
                segments.push_back({ ", a turning point.", plain() });
            } else {
                segments.push_back({ w.sentence(), plain() });
            }
        }
        text.paragraph(segments);
    }

    // Embedded media sit at paragraph starts, from the third paragraph on.
    std::size_t at = 2;
    // Media go to paragraphs 2, 5, 8 and so on, and one without a marker uses up its place too.
    // Inside the loop the name tagged means the flag and hides the function used further down.
    for (auto const& [id, tagged] : embeds) {
        if (tagged)
            text.markAtParagraph(at,
                Value::dictionary({ { "tag_name", "embeddedmedia" },
                    { "tag_attributes", Value::dictionary({ { "embedded_id", std::to_string(id) } }) } }));
        at += 3;
    }
    text.markAtParagraph(3, tagged("hvqad"));
    // Without this test markAtParagraph would move the marker of a shorter text to its last
    // paragraph.
    if (text.paragraphs() > 9)
        text.markAtParagraph(9, tagged("hvqad"));
    if (html)
        *html = text.htmlParagraphs();
    return text.content();
}

// Builds the document of an article or blog post and, from the same draws, its page on the web
// site. The story has to carry its id, headline, slug, URL and time already. Media embedded in it
// add their own pages and pictures to the set while they are made.
Value Builder::articleAsset(SectionDef const& def, int section, int index, Story& s, Writer& w, Rng& rng)
{
    std::int64_t id = s.id;
    bool blog = def.kind == Kind::Blog;
    std::string byline;
    Array authors;
    int authorCount = def.name == "opinion" ? 1 : rng.between(1, 2);
    std::vector<std::string> names;
    for (int a = 0; a < authorCount; ++a) {
        // Names are kept as a list because the first one is needed again below, for the column,
        // the byline and the page about the writer.
        names.push_back(w.personName());
        Dictionary author { { "title_case_name", names.back() } };
        if (def.name == "opinion")
            author.set("image", authorImage(id + 40 + a, rng));
        authors.push_back(Value(std::move(author)));
    }
    byline = "By " + names[0] + (names.size() > 1 ? " and " + names[1] : "");

    bool portraitPromo = rng.chance(0.15);
    bool pngPromo = rng.chance(0.1);
    // The promotional image has the id right after the story's own. The wide lede in
    // addSectionFront counts on that when it names the image as lead->id + 1.
    Value promo = imageAsset(id + 1, w, rng, portraitPromo, pngPromo);

    // Media inside the story: one or two images, sometimes a slideshow, a
    // video or an interactive; the last of them has no position in the text.
    std::vector<std::pair<std::int64_t, Value>> embedded;
    // This image is added without a condition, so the list of embedded media is not empty.
    embedded.push_back({ id + 3, imageAsset(id + 3, w, rng, rng.chance(0.3), false) });
    if (rng.chance(0.5))
        embedded.push_back({ id + 4, imageAsset(id + 4, w, rng, false, rng.chance(0.2)) });
    // For a blog post the test stops before the draw, so posts carry images alone and use fewer
    // random numbers than articles do.
    if (!blog && rng.chance(0.3))
        embedded.push_back({ id + 10, slideshowAsset(def, id + 10, w, rng, s.published) });
    if (!blog && rng.chance(0.3))
        embedded.push_back({ id + 20, videoAsset(def, id + 20, w, rng, s.published, false) });
    if (!blog && rng.chance(0.25))
        embedded.push_back({ id + 30, interactiveAsset(def, id + 30, w, rng, true) });
    std::vector<std::pair<std::int64_t, bool>> embeds;
    // A single item gets its marker. Of several, all but the last do: three items give true, true,
    // false.
    for (size_t k = 0; k < embedded.size(); ++k)
        embeds.push_back({ embedded[k].first, embedded.size() == 1 || k + 1 < embedded.size() });

    std::vector<std::string> paragraphsHTML;
    Value content = body(section, index, w, rng, embeds, &paragraphsHTML);

    Dictionary embeddedModules;
    // The keys are the ids as text, the form in which the markers in the body name them as
    // embedded_id.
    for (auto const& [mid, asset] : embedded)
        embeddedModules.set(std::to_string(mid), asset);
    // The nesting of region, modules, a list and modules again is the one ContentSet::addAsset
    // walks to index the media inside a story.
    Dictionary regions {
        { "Top",
            Value::dictionary({ { "modules",
                Value::array({ Value::dictionary(
                    { { "modules", Value::dictionary({ { std::to_string(id + 1), promo } }) } }) }) } }) },
        { "Embedded",
            Value::dictionary({ { "modules",
                Value::array({ Value::dictionary({ { "modules", Value(std::move(embeddedModules)) } }) }) } }) },
    };

    std::string summary = w.summary();
    std::string kicker = w.kicker();
    // The values drawn inside this list are drawn in the order of its keys, after the body,
    // summary and kicker.
    Dictionary doc {
        { "data_type", blog ? "blogpost" : "article" },
        { "data_id", id },
        { "url", s.url },
        { "headline", s.headline },
        { "seo_headline", s.headline },
        { "summary", summary },
        { "byline", byline },
        { "kicker", kicker },
        { "show_timestamp", true },
        { "comments_enabled", rng.chance(0.7) },
        { "advertising_sensitivity", rng.chance(0.08) ? "noads" : "" },
        { "data_name", s.slug },
        { "first_published_timestamp", s.published },
        { "last_major_modification_timestamp", s.published + rng.between(0, 36) * 300 },
        { "section", sectionObject(def) },
        { "short_url", fmt::format("{}/s/{}", m_base, id) },
        { "krux", kruxProperties(def, blog ? "blogpost" : "article") },
    };
    if (rng.chance(0.5))
        doc.set("sub_headline", w.subHeadline());
    if (!def.subsection.empty())
        doc.set("subsection", Value::dictionary({ { "content", def.subsection } }));
    if (def.name == "opinion")
        doc.set("column", Value::dictionary({ { "display_name", names[0] } }));
    doc.set("authors", Value(std::move(authors)));
    doc.set("promotional_media", promo);
    doc.set("regions", Value(std::move(regions)));
    // Posts and articles keep the same kind of body in different places: blogpost.post_content for
    // the one, article.body for the other.
    if (blog) {
        doc.set("blogpost",
            Value::dictionary({
                { "post_content", content },
                { "live_blog_flag", index % 7 == 0 },
                { "url", s.url },
                { "post_excerpt", summary },
                { "kicker", kicker },
            }));
    } else {
        Dictionary inner { { "body", content } };
        if (rng.chance(0.4)) {
            // The page is addressed by the writer's name, so stories by writers of the same name
            // share it and write the same content again.
            std::string writerPage = fmt::format("{}/by/{}.html", m_base, slugify(names[0]));
            addPage(path(writerPage), names[0], "Stories by " + names[0] + ".");
            inner.set("extended_author_or_article_information",
                fmt::format("<p>{} reported from {}. <a href=\"{}\">More from this writer</a>.</p>", names[0],
                    w.place(), writerPage));
        }
        doc.set("article", Value(std::move(inner)));
    }
    // The web site's page of the story: what a browser shows at its address.
    StoryPage page;
    page.headline = s.headline;
    page.byline = byline;
    page.kicker = kicker;
    page.summary = summary;
    page.lead = pictureOf(promo);
    page.live = blog && index % 7 == 0;
    page.storyID = id;
    for (auto const& html : paragraphsHTML)
        page.paragraphs.push_back({ html, {} });
    // The pictures stand where the text places its media, the last one after the text.
    std::size_t at = 2;
    // Starts at 2 and moves by 3 as body() does, so that pictures and markers meet at the same
    // paragraphs. In a short text the index is held to the last one.
    for (auto const& [mid, asset] : embedded) {
        // A slideshow, video or interactive has no image of its own, so its promotional image
        // stands in for it on the page.
        auto picture
            = asset["data_type"].stringView() == "image" ? pictureOf(asset) : pictureOf(asset["promotional_media"]);
        if (picture && !page.paragraphs.empty())
            page.paragraphs[std::min(at, page.paragraphs.size() - 1)].before.push_back(*picture);
        at += 3;
    }
    m_set.pages[path(s.url)] = Page { storyPageHTML(page), "text/html; charset=utf-8" };
    return Value(std::move(doc));
}

// Two stories of a day may share a headline; the later one gets its
// position in the stream appended. Decided from the stories' own seeds, so
// a story keeps its URL in every edition.
std::string Builder::uniqueSlug(int section, int index, std::string const& headline) const
{
    SectionDef const& def = sectionDefs()[static_cast<size_t>(section)];
    std::string slug = slugify(headline);
    Day day = dayOf(publishedAt(section, index));
    // Times grow with the position, so going backwards the stories of the same day come first and
    // the search can stop at the first other day.
    for (int j = index - 1; j >= 0; --j) {
        Day other = dayOf(publishedAt(section, j));
        if (other.day != day.day || other.month != day.month || other.year != day.year)
            break;
        // Slideshows, videos and interactives have their id in the address and cannot collide with
        // an article.
        if (storyKind(def.kind, j) != StoryKind::Article)
            continue;
        // Repeats the start of story() for the other position: same seed, same beat, headline
        // drawn first. That gives its headline without creating the story. If story() drew
        // something before the headline, this would have to follow. When positions 4, 9 and 12
        // share a headline, they get slug, slug-9 and slug-12.
        Rng rng(storySeed(section, j));
        Writer w(def.beat, rng);
        if (slugify(w.headline()) == slug)
            return slug + "-" + std::to_string(index);
    }
    return slug;
}

// Returns the story at a position, creating it the first time. Creation is where pages and
// pictures enter the set, so the cache also keeps that from happening twice.
Builder::Story const& Builder::story(int section, int index)
{
    auto key = std::make_pair(section, index);
    if (auto it = m_stories.find(key); it != m_stories.end())
        return it->second;
    SectionDef const& def = sectionDefs()[static_cast<size_t>(section)];
    Rng rng(storySeed(section, index));
    Writer w(def.beat, rng);
    Story s;
    s.id = storyId(section, index);
    s.kind = storyKind(def.kind, index);
    s.published = publishedAt(section, index);
    // Insert a placeholder first: an article may link to earlier stories.
    switch (s.kind) {
    case StoryKind::Article: {
        s.headline = w.headline();
        s.slug = uniqueSlug(section, index, s.headline);
        s.url = storyURL(def, "", s.published, s.slug);
        // What a link needs, headline and URL, is complete at this point; the document follows.
        // Links go to lower positions only, so no story asks for itself while it is being written.
        Story& stored = m_stories[key] = s;
        Value doc = articleAsset(def, section, index, stored, w, rng);
        // Looked up again after the call, which may have added earlier stories to the map.
        m_stories[key].document = std::move(doc);
        break;
    }
    case StoryKind::Slideshow:
        s.document = slideshowAsset(def, s.id, w, rng, s.published);
        break;
    case StoryKind::Video:
        // Spherical videos occur in the video section alone, at positions 4, 13, 22 and so on.
        s.document = videoAsset(def, s.id, w, rng, s.published, def.kind == Kind::Videos && index % 9 == 4);
        break;
    case StoryKind::Interactive:
        s.document = interactiveAsset(def, s.id, w, rng, false);
        break;
    case StoryKind::Promo:
        s.document = promoAsset(def, s.id, w, rng);
        break;
    }
    Story& stored = m_stories[key];
    // The other kinds draw their headline while the document is made, so headline and URL are read
    // back from it. Their slug stays empty; the one reader of a slug outside articles, the cover,
    // picks its lead from articles.
    if (s.kind != StoryKind::Article) {
        s.headline
            = s.document["headline"].asString() ? std::string(*s.document["headline"].asString()) : std::string();
        // Links name a promo by its title, without the heights its headline carries.
        if (auto heights = s.headline.find(", HeightTablet"); heights != std::string::npos)
            s.headline.erase(heights);
        s.url = s.document["url"].asString() ? std::string(*s.document["url"].asString()) : std::string();
        stored = std::move(s);
    }
    return stored;
}

// Lists the newest story first. World shows 30: positions 29 down to 0 in edition 0, and 35 down
// to 6 in edition 2. A negative edition counts as 0.
std::vector<Builder::Story const*> Builder::window(int section)
{
    SectionDef const& def = sectionDefs()[static_cast<size_t>(section)];
    int first = std::max(0, m_options.edition) * storiesPerEdition;
    std::vector<Story const*> out;
    for (int i = first + def.window - 1; i >= first; --i)
        out.push_back(&story(section, i));
    return out;
}

// Adds the layout of a section's front page to its feed. The stories have to be the ones listed in
// the feed, in the same order, because the layout refers to them by id.
void Builder::addSectionFront(Value& feed, SectionDef const& def, int section, std::vector<Story const*> const& stories)
{
    Dictionary& d = feed.mutableDictionary();
    std::vector<Story const*> articles;
    for (auto const* s : stories) {
        if (s->kind == StoryKind::Article)
            articles.push_back(s);
    }
    // The edition is part of this seed, so a cover can change its scene from one edition to the
    // next while the stories keep their content.
    Rng rng(Rng::mix(storySeed(section, -1), static_cast<std::uint64_t>(m_options.edition)));
    switch (def.front) {
    case Front::None:
        break;
    case Front::Groups: {
        struct GroupDef {
            std::string id, type, status, title;
            size_t count;
        };
        // The last group has room for all stories, so none is left out: the homepage's 24 are
        // split into 5, 8 and 11. A front of top news is marked as breaking in odd editions.
        std::vector<GroupDef> groups = {
            { "top", "NEWS", def.kind == Kind::TopNews && m_options.edition % 2 == 1 ? "BREAKING" : "STANDARD",
                "Top Stories", 5 },
            { "more", "NEWS", "STANDARD", "More Headlines", 8 },
            { "features", "FEATURE", "STANDARD", "Features", stories.size() },
        };
        Array out;
        // Runs on across the groups, which is what keeps a story from appearing in two of them.
        size_t next = 0;
        for (auto const& g : groups) {
            Array assets;
            for (size_t k = 0; k < g.count && next < stories.size(); ++k, ++next) {
                Story const* s = stories[next];
                // An entry normally holds just the id and how to show the story. In the second
                // group, pictures are hidden from the fourth story on.
                Dictionary a {
                    { "data_id", s->id },
                    { "promotional_media_size", k == 0 ? "LARGE" : "SMALL" },
                    { "promotional_media_hidden", g.id == "more" && k > 2 },
                    { "headline_hidden", false },
                    { "summary_hidden", g.id == "more" },
                    { "kicker_hidden", g.id != "top" },
                    { "playlist_hidden", true },
                };
                // The very first story also gets texts and media of its own for the front, which
                // the other entries do without.
                if (g.id == "top" && k == 0) {
                    a.set("headline", s->headline);
                    a.set("sub_headline", "Latest updates through the day");
                    if (s->document["summary"].isString()) {
                        a.set("summary", s->document["summary"]);
                        a.set("html_summary", fmt::format("<p>{}</p>", *s->document["summary"].asString()));
                    }
                    a.set("kicker", "Developing");
                    if (def.name == "homepage")
                        a.set("promotional_media", leadVideo(def, section, *s));
                    else if (s->document["promotional_media"].isDictionary())
                        a.set("promotional_media", s->document["promotional_media"]);
                }
                assets.push_back(Value(std::move(a)));
            }
            // Leaves the loop over the groups once the stories have run out, so no empty group is
            // written.
            if (assets.empty())
                break;
            out.push_back(Value::dictionary({
                { "id", def.name + "-" + g.id },
                { "type", g.type },
                { "sub_type", "STANDARD" },
                { "status", g.status },
                { "title", g.title },
                { "assets", Value(std::move(assets)) },
            }));
        }
        d.set("section_front_groups", Value(std::move(out)));
        break;
    }
    case Front::Lede:
    case Front::PhotoSpot: {
        // The package names three articles. With fewer the feed goes without a groups entry.
        if (articles.size() < 3)
            break;
        Story const* lead = articles[0];
        bool lede = def.front == Front::Lede;
        Dictionary package {
            { "enhancedLedeMultimedia",
                Value::dictionary({ { "id", lead->id + 1 }, { "relatedAssetId", lead->id }, { "type", "image" },
                    { "aspect", lede ? "wide" : "standard" } }) },
            { "assetIds", Value::array({ lead->id, articles[1]->id, articles[2]->id }) },
        };
        if (lede)
            package.set("hasBanner", m_options.edition % 3 == 0);
        d.set("groups", Value::dictionary({ { lede ? "Lede" : "PhotoSpot", Value(std::move(package)) } }));
        break;
    }
    case Front::LiveResults:
        addLiveResults(d, def, section);
        break;
    case Front::Cover: {
        if (articles.empty())
            break;
        Story const* lead = articles[0];
        // The cover gets an id of its own within the lead story's hundred, so its pictures have
        // addresses apart from the story's images.
        std::int64_t id = lead->id + 90;
        std::uint64_t scene = rng.next();
        Dictionary cover { { "cover_image_url", lead->slug } };
        struct CoverCrop {
            std::string_view key;
            int w, h;
        };
        for (auto const& c :
            { CoverCrop { "cover_image_portrait", 768, 1024 }, CoverCrop { "cover_image_landscape", 1024, 768 },
                CoverCrop { "cover_image_iphone", 640, 960 }, CoverCrop { "cover_image_iphone6", 750, 1334 } }) {
            std::string url = fmt::format("{}/images/{}/{}.jpg", m_base, id, c.key);
            // One scene for all four formats, so the cover shows the same picture on every device.
            m_set.images[path(url)] = ImageSpec { scene, c.w, c.h, false };
            cover.set(std::string(c.key), url);
            // Sizes go out as text here, unlike the numbers in image crops.
            cover.set(std::string(c.key) + "_width", std::to_string(c.w));
            cover.set(std::string(c.key) + "_height", std::to_string(c.h));
        }
        d.set("liveResults", Value::array({ Value(std::move(cover)) }));
        break;
    }
    }
    // The cover writes to the same liveResults key and would be replaced, and the LiveResults
    // front has added its results already.
    if (def.liveResults && def.front != Front::LiveResults && def.front != Front::Cover)
        addLiveResults(d, def, section);
}

// The section's spanning results interactive: a page at the tablet's width and one for phones.
void Builder::addLiveResults(Dictionary& d, SectionDef const& def, int section)
{
    // Uses position 0 whatever the edition, so the results keep their address. Just the id is
    // calculated; no story is created for it.
    std::int64_t id = storyId(section, 0) + 99;
    std::string tablet = fmt::format("{}/interactive/{}/results.html", m_base, id);
    std::string phone = fmt::format("{}/interactive/{}/results-phone.html", m_base, id);
    m_set.pages[path(tablet)]
        = Page { interactivePageHTML("Live Results", def.name, m_base), "text/html; charset=utf-8" };
    m_set.pages[path(phone)] = m_set.pages[path(tablet)];
    d.set("liveResults",
        Value::array({ Value::dictionary({
            { "span_embed_url", tablet },
            { "span_embed_portrait_height", "420" },
            { "span_embed_landscape_height", "360" },
            { "IOS_IPHONE_URL", phone },
            { "IOS_IPHONE_HEIGHT", "250" },
            { "NAME", "Live Results" },
            { "DESCRIPTION", "Results from every district, updated as votes are counted." },
            { "data_type", "interactivegraphics" },
        }) }));
}

// Makes the video that leads the homepage. It depends on the section and the lead story alone, so
// the two calls, from sectionFeed and from addSectionFront, give the same video in both places.
Value Builder::leadVideo(SectionDef const& def, int section, Story const& lead)
{
    Rng rng(Rng::mix(storySeed(section, -2), static_cast<std::uint64_t>(lead.id)));
    Writer w(def.beat, rng);
    Value video = videoAsset(def, lead.id + 50, w, rng, lead.published, false);
    // The video service finds it by id like every other video.
    m_set.addAsset(video);
    return video;
}

// Builds the extra clusters of the homepage. The documents are written out in full, so a reader of
// this feed needs no other feed to show them.
Value Builder::contentGroups(std::vector<Story const*> const& stories)
{
    // The carousel takes features from the softer sections; "mostviewed"
    // takes the first stories of the harder ones.
    Array carouselAssets, carouselIds;
    for (auto const* name : { "arts", "science", "technology" }) {
        int idx = sectionIndex(name);
        int taken = 0;
        // Windows come newest first, so these are the three newest articles of each section.
        for (auto const* s : window(idx)) {
            if (s->kind != StoryKind::Article || taken == 3)
                continue;
            carouselAssets.push_back(s->document);
            carouselIds.push_back(s->id);
            ++taken;
        }
    }
    Array viewed;
    // The stories are those of the homepage in its order; at most eight are taken.
    for (size_t k = 0; k < stories.size() && viewed.size() < 8; ++k) {
        if (stories[k]->kind == StoryKind::Article)
            viewed.push_back(stories[k]->document);
    }
    return Value::dictionary({
        { "feeds.features",
            Value::dictionary({
                { "groups",
                    Value::dictionary({ { "Carousel",
                        Value::dictionary({
                            { "display_name", "Features" },
                            { "associated_feed", "arts" },
                            { "prefix", "More in" },
                            { "Min", "3" },
                            { "Max", "8" },
                            { "assetIds", Value(std::move(carouselIds)) },
                        }) } }) },
                { "assets", Value(std::move(carouselAssets)) },
            }) },
        { "mostviewed", Value::dictionary({ { "assets", Value(std::move(viewed)) } }) },
    });
}

// Puts together the complete feed of a section. Ordinary sections, videos, slideshows and blogs
// have streams of their own, while top news and most e-mailed pick from the others and have no
// stories under their own index.
Value Builder::sectionFeed(SectionDef const& def, int section)
{
    std::vector<Story const*> stories;
    auto const& defs = sectionDefs();
    switch (def.kind) {
    case Kind::Regular:
    case Kind::Videos:
    case Kind::Slideshows:
    case Kind::Blog:
        stories = window(section);
        break;
    case Kind::TopNews: {
        // The newest articles of the news sections, three from each.
        std::vector<std::string> sources = def.international
            ? std::vector<std::string> { "world", "business", "technology", "science", "sports", "arts", "opinion" }
            : std::vector<std::string> { "us", "world", "politics", "business", "technology", "science", "sports",
                  "arts" };
        for (auto const& name : sources) {
            int taken = 0;
            for (auto const* s : window(sectionIndex(name))) {
                // Eight sources of three fill the homepage's 24, and seven fill the 21 of the
                // international front. The window test matters when a source is added without
                // widening the window.
                if (s->kind == StoryKind::Article && taken < 3 && static_cast<int>(stories.size()) < def.window) {
                    stories.push_back(s);
                    ++taken;
                }
            }
        }
        break;
    }
    case Kind::MostEmailed: {
        std::vector<Story const*> pool;
        for (size_t i = 0; i < defs.size(); ++i) {
            if (defs[i].kind != Kind::Regular)
                continue;
            for (auto const* s : window(static_cast<int>(i))) {
                if (s->kind == StoryKind::Article)
                    pool.push_back(s);
            }
        }
        Rng rng(Rng::mix(storySeed(section, -1), static_cast<std::uint64_t>(m_options.edition)));
        std::set<size_t> chosen;
        // The set drops positions drawn twice, so drawing goes on until enough different ones are
        // found. The limit by the pool's size lets that end when there are fewer articles than
        // places, and an empty pool draws nothing.
        while (static_cast<int>(chosen.size()) < std::min(def.window, static_cast<int>(pool.size())))
            chosen.insert(rng.below(pool.size()));
        // The set is sorted, so the chosen stories stand in the order of the pool, section by
        // section, not in the order they were drawn.
        for (size_t k : chosen)
            stories.push_back(pool[k]);
        break;
    }
    }

    Array assets;
    for (auto const* s : stories)
        assets.push_back(s->document);
    // The homepage's top story leads with a video there (its own section
    // keeps the picture), so the front's first screen plays one inline.
    if (def.name == "homepage" && !assets.empty())
        assets.front().mutableDictionary().set("promotional_media", leadVideo(def, section, *stories.front()));
    Value feed = Value::dictionary({ { "assets", Value(std::move(assets)) } });
    // Comes after the assets are in place, as it adds its keys to the same dictionary.
    addSectionFront(feed, def, section, stories);
    if (def.name == "homepage")
        feed.mutableDictionary().set("clusters", contentGroups(stories));
    if (def.kind != Kind::Blog)
        feed.mutableDictionary().set("section", def.title);
    feed.mutableDictionary().set("krux", kruxProperties(def, "section_front"));
    if (!def.subsection.empty())
        feed.mutableDictionary().set("subsection", def.subsection);
    return feed;
}

Value Builder::remoteConfiguration() const
{
    Dictionary webToMobile;
    // Every regular section is translated to its own name, so a section added to the table is
    // covered without a change here.
    for (auto const& def : sectionDefs()) {
        if (def.kind == Kind::Regular)
            webToMobile.set(def.name, def.name);
    }
    return Value::dictionary({
        { "International Enabled", true },
        { "HVQDefaultsFeedExpirationSeconds", 900 },
        { "HVQDefaultsFeedUpdateMinInterval", 15 },
        { "HVQDefaultsFeedMinimalUpdateMinInterval", 900 },
        { "HVQDefaultsUpdateReadingListInBackground", true },
        { "HVQDefaultsKeyMaxAdsPerArticle", 2 },
        { "MaximumInterstitialAdsPerSession", 2 },
        { "HVQDefaultsMarketsDisabled", false },
        { "HVQDefaultsHTMLStripperDisabled", false },
        { "HVQDefaultsWebToMobileFeedTranslation", Value(std::move(webToMobile)) },
        { "HVQDefaultsEndUserLicenseAgreementURL", m_base + "/help/terms.html" },
        { "HVQDefaultsPrivacyPolicyURL", m_base + "/help/privacy.html" },
        { "versions", Value::dictionary({ { "current", "1.0" } }) },
        { "mandatoryUpdates", Value::array({}) },
        { "disableEventTracker", false },
        { "ABTestingDisabled", false },
    });
}

// Builds the entry point of the content: which sections and blogs exist, in what order, and the
// hash of each feed. It needs a hash for every row of the table, since at() throws for a missing
// one.
Value Builder::sectionList(std::map<std::string, std::string> const& hashes)
{
    Array sections, blogs;
    Dictionary config;
    Array circuit, field;
    for (auto const& def : sectionDefs()) {
        std::string const& hash = hashes.at(def.name);
        if (def.kind == Kind::Blog) {
            blogs.push_back(Value::dictionary({
                { "blogName", def.name },
                { "blogHash", hash },
                { "title", def.title },
                { "defaultSection", false },
                { "inTopSections", false },
            }));
            (def.beat == "technology" ? circuit : field).push_back(def.name);
            continue;
        }
        Dictionary entry {
            { "sectionName", def.name },
            { "sectionHash", hash },
            { "title", def.title },
            { "rank", def.rank },
            { "defaultSection", def.defaultSection },
            { "inTopSections", def.topSectionRank >= 0 },
            { "international", def.international },
            { "premier", def.name == "homepage" },
        };
        // The rank, like the two keys after it, is left out when a section has none, instead of
        // being sent as -1 or as empty text.
        if (def.topSectionRank >= 0)
            entry.set("topSectionRank", def.topSectionRank);
        if (!def.localFeedName.empty())
            entry.set("localFeedName", def.localFeedName);
        if (!def.style.empty())
            entry.set("style", Value::dictionary({ { "name", def.style } }));
        sections.push_back(Value(std::move(entry)));
        config.set(def.name, Value(Dictionary {}));
    }
    Value list = Value::dictionary({
        { "sections", Value(std::move(sections)) },
        { "sectionConfig", Value(std::move(config)) },
        { "blogs", Value(std::move(blogs)) },
        { "blog-categories",
            Value::array({
                Value::dictionary({ { "section name", "Technology" }, { "blogs", Value(std::move(circuit)) } }),
                Value::dictionary({ { "section name", "Living" }, { "blogs", Value(std::move(field)) } }),
            }) },
    });
    Value remote = remoteConfiguration();
    // The configuration is spread over the top level of the same object, so its keys have to
    // differ from those of the list.
    for (auto const& [key, value] : *remote.asDictionary())
        list.mutableDictionary().set(key, value);
    return list;
}

// Runs the steps in the order they depend on each other: feeds, section list, then the index over
// all stories the feeds have brought into being.
void Builder::build()
{
    m_set.baseURL = m_base;
    auto const& defs = sectionDefs();
    std::map<std::string, std::string> hashes;
    for (size_t i = 0; i < defs.size(); ++i) {
        SectionDef const& def = defs[i];
        // The hash is taken from the very bytes that are stored, before they are moved away.
        // Serialising a second time for it would risk a hash that does not match the feed.
        std::string bytes = toJSON(sectionFeed(def, static_cast<int>(i)));
        hashes[def.name] = md5Hex(bytes);
        // Blog feeds are stored as blogs/name.json and the others as name.json, the two places
        // where ContentSet::loadFolder looks for feeds.
        m_set.feeds[(def.kind == Kind::Blog ? "blogs/" : "") + def.name + ".json"] = std::move(bytes);
    }
    m_set.feeds[std::string(sectionListFileName)] = toJSON(sectionList(hashes));
    addOlderFormatFeeds(m_set, m_options);

    // Every story generated on the way, with the media it carries, can be
    // asked for by id; stories also by URL and by story name.
    for (auto const& [key, s] : m_stories)
        m_set.addAsset(s.document);

    for (auto const& [name, title] :
        { std::pair { "terms", "Terms of Service" }, std::pair { "privacy", "Privacy Policy" } })
        addPage(fmt::format("/help/{}.html", name), title, "The demo service’s placeholder page.");
    // The pages of the site that the About screen links to, at the paths of its addresses.
    m_set.pages["/interactive/masthead"]
        = Page { sitePageHTML("The Masthead", "The editors and managers who make the paper every day.",
                     { "Mara Quillen, Executive Editor", "Tobin Vasquez, Managing Editor",
                         "Ilse Marchetti, Deputy Managing Editor", "Ravi Okonkwo, Editorial Page Editor",
                         "Helene Brandt, Publisher", "Joaquim Fenwick, Chief Executive" }),
              "text/html; charset=utf-8" };
    m_set.pages["/careers"] = Page { sitePageHTML("Careers", "Work with the newsroom and the teams around it.",
                                         { "Reporters", "Editors", "Photographers", "Engineers", "Designers" }),
        "text/html; charset=utf-8" };
}

ContentGenerator::ContentGenerator(GeneratorOptions options)
    : m_options(std::move(options))
{
}

// Each call builds a new set, and equal options give equal content. The builder refers to the
// local set and is finished with it before it is returned.
ContentSet ContentGenerator::generate() const
{
    ContentSet set;
    Builder builder(m_options, set);
    builder.build();
    // The texts are written by growing buffers and then kept for the
    // server's life: a feed's spare capacity is up to its own size again.
    for (auto* texts : { &set.feeds, &set.olderFeeds })
        for (auto& [name, text] : *texts)
            text.shrink_to_fit();
    for (auto& [path, page] : set.pages)
        page.body.shrink_to_fit();
    return set;
}

// Lists the names and titles from the table without generating anything.
std::vector<SectionInfo> ContentGenerator::sections()
{
    std::vector<SectionInfo> out;
    for (auto const& def : sectionDefs())
        out.push_back({ def.name, def.title, def.kind == Kind::Blog });
    return out;
}

// The names are used elsewhere too: jumbo for the pictures on web pages, jumbo and superJumbo for
// turning portraits. Every picture of a story is registered in all ten sizes, so an entry added
// here adds to each of them.
std::vector<ContentGenerator::Crop> const& ContentGenerator::crops()
{
    static std::vector<Crop> const list = {
        { "smallSquare168", 168, 168 },
        { "smallSquare252", 252, 252 },
        { "square320", 320, 320 },
        { "square640", 640, 640 },
        { "mediumThreeByTwo252", 252, 168 },
        { "mediumThreeByTwo378", 378, 252 },
        { "videoLarge", 768, 512 },
        { "videoSixteenByNine1050", 1050, 591 },
        { "jumbo", 1024, 683 },
        { "superJumbo", 2048, 1365 },
    };
    return list;
}

}
