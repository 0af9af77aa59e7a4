/*
 * Builds the JSON feeds of two sections in an older document format and files them in a
 * ContentSet. addOlderFormatFeeds() runs one OlderBuilder over the section table; feed() asks
 * story() for sixteen consecutive numbers, and story() returns an article, a blog post, an
 * interactive or a video. While a document is built, its pictures and some pages are registered in
 * the set under the path part of their addresses. Random content is seeded from the options' seed,
 * the section name and the story number; the edition just moves the window of numbers.
 */
#include "demo/OlderFeeds.h"

#include "demo/JsonText.h"
#include "demo/Random.h"
#include "demo/Text.h"

#include <fmt/format.h>

#include <ctime>

namespace demo {

using core::Array;
using core::Dictionary;
using core::Value;

namespace {

    constexpr std::int64_t epoch = 1796083200; // 2026-12-01 00:00 UTC, as the generator's
    // Seconds between neighbouring story numbers, so 48 numbers make a day.
    constexpr std::int64_t storySpacing = 1800;
    // An edition moves the window by three and a feed lists sixteen, so neighbouring editions
    // share thirteen stories.
    constexpr int storiesPerEdition = 3;
    constexpr int storiesListed = 16;

    // An empty subsection leaves that key out of the documents. The idBase values lie 10,000,000
    // apart and stories take ids in steps of ten, which keeps the two sections' ids apart for
    // numbers below 1,000,000.
    struct OlderSection {
        std::string_view name;
        std::string_view title;
        std::string_view beat;
        std::string_view subsection;
        std::int64_t idBase;
    };

    // Two sections the content service does not list: their feeds still
    // come from the older content system.
    constexpr OlderSection olderSections[] = {
        { "books", "Books", "arts", "Book Review", 910000000 },
        { "travel", "Travel", "living", "", 920000000 },
    };

    // The renditions the older system offers for every picture.
    struct OlderCrop {
        std::string_view name;
        int width;
        int height;
    };
    // A crop's name is both its key in "crops" and the file name in its address, so renaming one
    // changes both.
    constexpr OlderCrop olderCrops[] = {
        { "thumbnail", 75, 75 },
        { "thumbStandard", 75, 75 },
        { "thumbLarge", 150, 150 },
        { "smallSquare168", 168, 168 },
        { "smallSquare252", 252, 252 },
        { "mediumThreeByTwo252", 252, 168 },
        { "mediumThreeByTwo378", 378, 252 },
        { "large3x2", 600, 400 },
        { "jumbo", 1024, 683 },
        { "superJumbo", 2048, 1365 },
    };

    // Works in UTC, so the path does not depend on the machine's time zone. tm counts years from
    // 1900 and months from 0, hence the additions; story 48 gives "2026/12/02".
    std::string datePath(std::int64_t seconds)
    {
        std::time_t t = static_cast<std::time_t>(seconds);
        std::tm tm {};
        gmtime_r(&t, &tm);
        return fmt::format("{:04}/{:02}/{:02}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    }

    // Keeps references to the set and the options, so both must outlive the builder. Building a
    // document also fills the set, as a side effect.
    class OlderBuilder {
    public:
        OlderBuilder(ContentSet& set, GeneratorOptions const& options)
            : m_set(set)
            , m_options(options)
            , m_base(options.baseURL)
        {
            // Addresses are the base plus a path that starts with a slash, so a slash left here
            // would double it. The trimmed length is also what substr() cuts off to get a
            // registration key.
            while (!m_base.empty() && m_base.back() == '/')
                m_base.pop_back();
        }

        Value image(std::int64_t id, Writer& w, Rng& rng)
        {
            Dictionary crops;
            // Drawn once, before the loop, so that all crops of this picture show one scene.
            std::uint64_t const scene = rng.next();
            for (auto const& crop : olderCrops) {
                std::string url = fmt::format("{}/images/{}/{}.jpg", m_base, id, crop.name);
                // For id 910000001 the jumbo crop is filed under "/images/910000001/jumbo.jpg".
                // The false asks for JPEG, which matches the extension. An entry already under
                // that key is replaced.
                m_set.images[url.substr(m_base.size())] = ImageSpec { scene, crop.width, crop.height, false };
                crops.set(std::string(crop.name),
                    Value::dictionary({ { "url", url }, { "width", crop.width }, { "height", crop.height } }));
            }
            // Braced lists are evaluated left to right, so the writer is asked for the credit
            // before the caption. Moving the entries changes the order of those calls.
            return Value::dictionary({
                { "id", id },
                { "type", "image" },
                { "crops", Value(std::move(crops)) },
                { "credit", fmt::format("<span>{}</span>", w.credit()) },
                { "caption", w.caption() },
            });
        }

        Value story(OlderSection const& section, int number)
        {
            // The edition is not part of the seed, so a story keeps its text when a later edition
            // lists it again.
            Rng rng(Rng::mix(Rng::hashString(section.name), static_cast<std::uint64_t>(number) + m_options.seed));
            Writer w(section.beat, rng);
            // Steps of ten leave room for the story's pictures at id + 1 and id + 2. Number 14 of
            // the books section gets 910000140.
            std::int64_t const id = section.idBase + number * 10;
            std::int64_t const published = epoch + number * storySpacing;
            std::string const headline = w.headline();
            // Headlines of one beat can repeat; the story number keeps URLs apart.
            std::string const url = fmt::format(
                "{}/{}/{}/{}-{}.html", m_base, datePath(published), section.name, slugify(headline), number);
            std::string const author = w.personName();

            // The remainder by 8 picks the kind: 7 makes an interactive in books and a video
            // elsewhere, 5 a blog post, the rest articles. Number 15 leaves 7, number 13 leaves 5.
            if (number % 8 == 7 && section.name == "books")
                return interactive(section, id, url, headline, w, rng, published);
            if (number % 8 == 7)
                return video(section, id, headline, w, rng, published);

            std::string body;
            // The paragraph count is drawn once, in the loop's initialiser, and not again on each
            // pass.
            for (int p = 0, paragraphs = rng.between(4, 8); p < paragraphs; ++p)
                body += fmt::format("<p>{} {}</p>\n", w.sentence(), w.sentence());
            Value top = image(id + 1, w, rng);
            top.mutableDictionary().set("placementType", "top");
            top.mutableDictionary().set("displaySize", rng.chance(0.3) ? "large" : "");
            // The top picture has to come first, because feed() takes relatedAssets[0] as the
            // lede's picture.
            Array related { top };
            if (rng.chance(0.4)) {
                Value more = image(id + 2, w, rng);
                more.mutableDictionary().set("placementType", "related");
                related.push_back(more);
            }
            // Both dates are in seconds; updatedDate lies ten minutes after publication.
            Dictionary document {
                { "id", id },
                { "type", number % 8 == 5 ? "blog" : "article" },
                { "url", url },
                { "title", headline },
                { "seoHeadline", headline },
                { "summary", w.summary() },
                { "kicker", w.kicker() },
                { "byline", fmt::format("By <a href=\"{}/by/{}\">{}</a>", m_base, slugify(author), author) },
                { "authors", Value::array({ author }) },
                { "section", section.title },
                { "tone", "news" },
                { "firstPublishedTs", published },
                { "updatedDate", published + 600 },
                { "showTimestamp", rng.chance(0.5) },
                { "adSensitivity", rng.chance(0.1) ? "Tragedy" : "No Sensitivity" },
                { "body", body },
                { "relatedAssets", Value(std::move(related)) },
                { "promotionalMedia", Value::array({ image(id + 1, w, rng) }) },
            };
            if (!section.subsection.empty())
                document.set("subsection", std::string(section.subsection));
            return Value(std::move(document));
        }

        Value interactive(OlderSection const& section, std::int64_t id, std::string const& url,
            std::string const& headline, Writer& w, Rng& rng, std::int64_t published)
        {
            // Files a page under the path of the document's own address, so that following "url"
            // leads to it. The document itself carries an empty body.
            addPage(url.substr(m_base.size()), headline);
            return Value::dictionary({
                { "id", id },
                { "type", "interactive" },
                { "url", url },
                { "title", headline },
                { "summary", w.summary() },
                { "kicker", w.kicker() },
                { "multimediaLabel", "Interactive Feature" },
                { "tinyShareUrl", fmt::format("{}/s/{}", m_base, id) },
                { "section", std::string(section.title) },
                { "firstPublishedTs", published },
                { "body", "" },
                { "promotionalMedia", Value::array({ image(id + 1, w, rng) }) },
            });
        }

        // Number 7 of the travel section gives the path "/video/travel/920000070", to which the
        // page and the two encodings add their endings. Both stills share one scene, so the small
        // one looks like a crop of the large one.
        Value video(OlderSection const& section, std::int64_t id, std::string const& headline, Writer& w, Rng& rng,
            std::int64_t published)
        {
            std::string const path = fmt::format("/video/{}/{}", section.name, id);
            Dictionary stills;
            std::uint64_t const scene = rng.next();
            for (auto const& still : { OlderCrop { "thumbStandard", 75, 75 }, OlderCrop { "videoLarge", 768, 432 } }) {
                // Stills use the video's own id, whereas an article's pictures use the ids after
                // it.
                std::string stillURL = fmt::format("{}/images/{}/{}.jpg", m_base, id, still.name);
                m_set.images[stillURL.substr(m_base.size())] = ImageSpec { scene, still.width, still.height, false };
                stills.set(std::string(still.name),
                    Value::dictionary({ { "url", stillURL }, { "width", still.width }, { "height", still.height } }));
            }
            return Value::dictionary({
                { "id", id },
                { "type", "video" },
                { "url", m_base + path + ".html" },
                { "title", headline },
                { "caption", w.summary() },
                { "credit", w.credit() },
                { "kicker", std::string(section.title) },
                { "channel", std::string(section.title) },
                { "show", "Field Guide" },
                { "adSensitivity", "No Sensitivity" },
                { "tinyUrl", fmt::format("{}/v/{}", m_base, id) },
                { "pubDate", published },
                { "stills", Value(std::move(stills)) },
                { "encodings",
                    Value::dictionary({
                        { "video_l_3g_mob", Value::dictionary({ { "url", m_base + path + "-low.mp4" } }) },
                        { "video_xl_bb_mm", Value::dictionary({ { "url", m_base + path + "-high.mp4" } }) },
                    }) },
                { "is_360", false },
            });
        }

        // path is the address without the base, starting with its slash. A page already filed
        // there is replaced. The escaped title goes in twice, through {0}.
        void addPage(std::string const& path, std::string const& title)
        {
            m_set.pages[path]
                = Page { fmt::format("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>{0}</title></head>\n"
                                     "<body><h1>{0}</h1></body></html>\n",
                             escapeText(title)),
                      "text/html; charset=utf-8" };
        }

        // Each input character is looked at once, so the ampersands written here are not escaped
        // again: "A & <B>" becomes "A &amp; &lt;B&gt;". Quotes pass through, which suits the
        // element text in addPage() but would not suit an attribute.
        static std::string escapeText(std::string_view text)
        {
            std::string out;
            for (char c : text) {
                if (c == '<')
                    out += "&lt;";
                else if (c == '>')
                    out += "&gt;";
                else if (c == '&')
                    out += "&amp;";
                else
                    out += c;
            }
            return out;
        }

        Value feed(OlderSection const& section)
        {
            // Edition 0 lists the numbers 15 down to 0, edition 1 the numbers 18 down to 3.
            int const newest = m_options.edition * storiesPerEdition + storiesListed - 1;
            Array assets;
            for (int number = newest; number > newest - storiesListed; --number)
                assets.push_back(story(section, number));
            // assets is passed without a move, because the lede loop still reads it afterwards.
            Dictionary feed { { "assets", Value(assets) }, { "section", std::string(section.title) } };
            if (!section.subsection.empty())
                feed.set("subsection", std::string(section.subsection));
            if (section.name == "books") {
                // The lede: the first article with its top picture, then the two after it.
                Array ids;
                // Points into assets, which must not change until the group is built. Sixteen
                // consecutive numbers hold two of remainder 5 and two of remainder 7, which leaves
                // twelve articles, so the pointer is set before it is dereferenced.
                Value const* lede = nullptr;
                for (auto const& asset : assets) {
                    // The dereference relies on each kind of story setting "type" to a string.
                    if (*asset["type"].asString() != "article")
                        continue;
                    if (!lede)
                        lede = &asset;
                    // In edition 0, number 15 is an interactive and 13 a blog post, so the ids are
                    // 910000140, 910000120 and 910000110, and the lede's picture is 910000141.
                    if (ids.size() < 3)
                        ids.push_back(asset["id"]);
                }
                feed.set("groups",
                    Value::array({ Value::dictionary({
                        { "name", "Lede" },
                        { "hasBanner", false },
                        { "enhancedLedeMultimedia",
                            Value::dictionary({
                                { "id", (*lede)["relatedAssets"][0]["id"] },
                                { "relatedAssetId", (*lede)["id"] },
                                { "type", "image" },
                                { "aspect", "wide" },
                            }) },
                        { "assetIds", Value(std::move(ids)) },
                    }) }));
            } else {
                // One path serves both the page's registration and the address in the feed, so the
                // two cannot drift apart.
                std::string const path = "/interactive/travel/advisories.html";
                addPage(path, "Travel Advisories");
                feed.set("liveResults",
                    Value::array({ Value::dictionary({
                        { "NAME", "Travel Advisories" },
                        { "DESCRIPTION", "Where the borders are open this week." },
                        { "IOS_IPAD_URL", m_base + path },
                        { "IOS_IPHONE_HEIGHT", 180 },
                        { "type", "interactive" },
                    }) }));
            }
            return Value(std::move(feed));
        }

    private:
        ContentSet& m_set;
        GeneratorOptions const& m_options;
        std::string m_base;
    };

}

// Reads the same table as addOlderFormatFeeds(), so each section named here also gets a feed.
std::vector<SectionInfo> olderFormatSections()
{
    std::vector<SectionInfo> out;
    for (auto const& section : olderSections)
        out.push_back({ std::string(section.name), std::string(section.title), false });
    return out;
}

// Feeds are keyed by file name, such as "books.json"; one already there under that name is
// replaced, and other entries stay.
void addOlderFormatFeeds(ContentSet& set, GeneratorOptions const& options)
{
    OlderBuilder builder(set, options);
    for (auto const& section : olderSections)
        set.olderFeeds[std::string(section.name) + ".json"] = toJSON(builder.feed(section));
}

}
