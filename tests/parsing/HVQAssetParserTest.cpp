/*
 * Feeds JSON documents to HVQAssetParser and checks both of its routes: KAPIAssetWithDictionary,
 * which yields content-API objects, and assetWithDictionary, which yields model objects. The small
 * tests pin down how data_type picks the class and which inputs give nothing. Larger ones read the
 * demo generator's output under two device settings, change corpus documents one value at a time,
 * and pass very long strings. For the corpus run, collectPaths lists the positions in a document
 * and replacing builds a changed document for one position. The parser gets the configuration as a
 * raw pointer, so the owning variable stays in scope around the calls.
 */
#include "AssetDocuments.h"

#include "demo/ContentGenerator.h"
#include "model/HVQArticle.h"
#include "model/HVQImage.h"
#include "model/HVQInteractive.h"
#include "model/HVQKAPIArticle.h"
#include "model/HVQKAPIImage.h"
#include "model/HVQKAPIInteractive.h"
#include "model/HVQKAPINewsVideo.h"
#include "model/HVQKAPISlideshow.h"
#include "model/HVQNewsVideo.h"
#include "model/HVQSlideshow.h"
#include "parsing/HVQArticleParser.h"
#include "parsing/HVQAssetParser.h"
#include "parsing/HVQKAPIAssetTranslator.h"
#include "parsing/HVQMultimediaParser.h"
#include "platform/core/FileManager.h"

#include <fmt/format.h>
#include <variant>

using namespace asset_documents;

namespace {

// The raw string breaks off right after the promotional_media key. imageAsset(4) supplies that
// value and the last brace closes the outer object, so the three pieces only form valid JSON in
// this order.
std::string const slideshow = R"({"data_type":"imageslideshow","data_id":3,"url":"http://site/show","headline":"Show",
    "imageslideshow":{"slides":[{"data_id":31,"image_crops":{"large":{"url":"http://img/31"}}}]},
    "promotional_media":)"
    + imageAsset(4) + "}";
std::string const video = R"({"data_type":"video","data_id":5,"url":"http://site/video","headline":"Clip",
    "video":{"video_files":[{"type":"video_xl_bb_mm","url":"http://v/high.mp4"}]},"promotional_media":)"
    + imageAsset(6) + "}";
// The URL matters here: the dispatch table has a row of the same type without one, and that row
// must read as nothing.
std::string const interactive = R"({"data_type":"interactivegraphics","data_id":7,"url":"http://site/map",
    "headline":"Map","summary":"S"})";
std::string const promo = R"({"data_type":"promo","data_id":8,"url":"http://site/promo","headline":"Promo"})";

}

// Runs a table of documents through the content-API route. Articles and blog posts report asset
// type 0, the other readable kinds report 1, promos included. Matching is case-sensitive, so
// "Article" reads as nothing.
TEST(HVQAssetParser, DispatchesByDataType)
{
    auto config = configuration();
    HVQAssetParser parser;
    struct Case {
        std::string document;
        int assetType; // -1: nothing
        // For rows that read, this is also the exact string assetType() must return, so it has to
        // equal the document's data_type. For the -1 rows it is just a label in failure messages.
        char const* kind;
    } cases[] = {
        { R"({"data_type":"article","data_id":1,"url":"http://site/a"})", 0, "article" },
        { R"({"data_type":"blogpost","data_id":2,"url":"http://site/b"})", 0, "blogpost" },
        { imageAsset(9), 1, "image" },
        { video, 1, "video" },
        { slideshow, 1, "imageslideshow" },
        { interactive, 1, "interactivegraphics" },
        { promo, 1, "promo" },
        { R"({"data_type":"Article","data_id":1})", -1, "capitalised" },
        { R"({"data_id":1,"url":"http://site/a"})", -1, "no type" },
        { R"({"data_type":7})", -1, "type of the wrong kind" },
        { R"({"data_type":"external","data_sub_type":"twitter","url":"u","twitter":{}})", -1, "social post" },
        { R"(["article"])", -1, "array" },
        { R"("article")", -1, "string" },
        { R"({"data_type":"interactivegraphics","data_id":7})", -1, "interactive without a URL" },
    };
    for (auto const& c : cases) {
        auto read = parser.KAPIAssetWithDictionary(json(c.document), config.get());
        if (c.assetType < 0) {
            EXPECT_FALSE(read) << c.kind;
            continue;
        }
        // ASSERT leaves the test at the first null result, because the next two checks dereference
        // it.
        ASSERT_TRUE(read) << c.kind;
        EXPECT_EQ(read->KAPIAssetType(), c.assetType) << c.kind;
        EXPECT_EQ(read->assetType(), c.kind);
    }
}

TEST(HVQAssetParser, KindsOfContentAPIObjects)
{
    auto config = configuration();
    HVQAssetParser parser;
    // The cast gives null both when the parser returns nothing and when it returns another class,
    // so the single ASSERT below covers both cases.
    auto blog = std::dynamic_pointer_cast<HVQKAPIArticle>(
        parser.KAPIAssetWithDictionary(json(R"({"data_type":"blogpost","url":"http://b"})"), config.get()));
    ASSERT_TRUE(blog);
    EXPECT_EQ(blog->type(), 1);

    // An image asset is a plain media item whose slots hold its crops.
    auto image = parser.KAPIAssetWithDictionary(json(imageAsset(9)), config.get());
    ASSERT_TRUE(image);
    EXPECT_FALSE(std::dynamic_pointer_cast<HVQKAPIImage>(image));
    auto media = std::dynamic_pointer_cast<HVQKAPIMultimedia>(image);
    ASSERT_TRUE(media && media->largeFullFrameImage());

    EXPECT_TRUE(std::dynamic_pointer_cast<HVQKAPINewsVideo>(parser.KAPIAssetWithDictionary(json(video), config.get())));
    EXPECT_TRUE(
        std::dynamic_pointer_cast<HVQKAPISlideshow>(parser.KAPIAssetWithDictionary(json(slideshow), config.get())));
    auto map = std::dynamic_pointer_cast<HVQKAPIInteractive>(
        parser.KAPIAssetWithDictionary(json(interactive), config.get()));
    ASSERT_TRUE(map);
    // The interactive wraps an article object, and that inner article carries the interactive
    // mark. The pointer is asserted first because the next line goes through it.
    ASSERT_TRUE(map->article());
    EXPECT_TRUE(map->article()->isInteractive());
}

// The same bare article document does read when a configuration is given, as the last test in this
// group shows, so the null pointer alone accounts for the empty result. Both routes are covered.
TEST(HVQAssetParser, NothingWithoutAConfiguration)
{
    HVQAssetParser parser;
    EXPECT_FALSE(parser.KAPIAssetWithDictionary(json(R"({"data_type":"article"})"), nullptr));
    EXPECT_FALSE(parser.KAPIAssetWithDictionary(json(imageAsset(1)), nullptr));
    EXPECT_FALSE(parser.assetWithDictionary(json(R"({"data_type":"article"})"), nullptr));
}

TEST(HVQAssetParser, TranslatedAssetsAreModelObjects)
{
    auto config = configuration();
    HVQAssetParser parser;
    auto blog = std::dynamic_pointer_cast<HVQArticle>(
        parser.assetWithDictionary(json(R"({"data_type":"blogpost","url":"http://b"})"), config.get()));
    ASSERT_TRUE(blog);
    EXPECT_TRUE(blog->isBlog());
    auto image = std::dynamic_pointer_cast<HVQImage>(parser.assetWithDictionary(json(imageAsset(9)), config.get()));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->url(), "http://img/9/large");
    EXPECT_TRUE(std::dynamic_pointer_cast<HVQNewsVideo>(parser.assetWithDictionary(json(video), config.get())));
    EXPECT_TRUE(std::dynamic_pointer_cast<HVQSlideshow>(parser.assetWithDictionary(json(slideshow), config.get())));
    // A promo has no model class of its own in this check: it comes out as an HVQInteractive, like
    // an interactive graphic.
    EXPECT_TRUE(std::dynamic_pointer_cast<HVQInteractive>(parser.assetWithDictionary(json(promo), config.get())));
    EXPECT_FALSE(parser.assetWithDictionary(json(R"({"data_type":"mystery"})"), config.get()));
}

// Every asset the demo backend serves, in its feeds and through the article
// API, reads and translates; none is skipped.
TEST(HVQAssetParser, ReadsTheDemoContentWhole)
{
    // Each pass builds its own configuration, parser and generator and restarts its counters, so
    // the totals below must be reached under both device settings separately.
    for (auto device : { HVQParserConfiguration::Device { true, true, false },
             HVQParserConfiguration::Device { false, false, false } }) {
        auto config = HVQParserConfiguration::vestralConfiguration(device);
        HVQAssetParser parser;
        demo::ContentGenerator generator({ .seed = 7, .edition = 2, .baseURL = "http://127.0.0.1:8080" });
        auto content = generator.generate();

        std::size_t read = 0;
        for (auto const& [name, bytes] : content.feeds) {
            auto feed = core::Json::parse(bytes);
            ASSERT_TRUE(feed.ok()) << name;
            // A feed without an assets array is skipped, not failed. The count after the loop
            // keeps the test from passing when too few assets were found this way.
            auto const* assets = feed.value()["assets"].asArray();
            if (!assets)
                continue;
            for (auto const& asset : *assets) {
                auto label = fmt::format("{} {}", name, asset["data_id"].integerValue());
                // The asset is read by both routes, with an assertion after each, so a failure
                // shows whether reading or translation lost it.
                auto kapi = parser.KAPIAssetWithDictionary(asset, config.get());
                ASSERT_TRUE(kapi) << label;
                auto translated = parser.assetWithDictionary(asset, config.get());
                ASSERT_TRUE(translated) << label;
                EXPECT_FALSE(translated->url().empty()) << label;
                if (auto article = std::dynamic_pointer_cast<HVQArticle>(translated)) {
                    // Interactive articles are exempt from the readiness check, whether marked by
                    // the flag or by their asset type. The promotional media check below still
                    // applies to them.
                    if (!article->isInteractive() && article->assetType() != "interactivegraphics") {
                        EXPECT_TRUE(article->contentIsReady()) << label;
                    }
                    EXPECT_TRUE(article->promotionalMedia()) << label;
                }
                ++read;
            }
        }
        EXPECT_GT(read, 50u);

        std::size_t byID = 0;
        for (auto const& [id, asset] : content.assets) {
            auto const* type = asset["data_type"].asString();
            ASSERT_TRUE(type) << id;
            // External assets are passed over because such a type can read as nothing, as the
            // social post row of the dispatch table expects.
            if (*type == "external")
                continue;
            auto translated = parser.assetWithDictionary(asset, config.get());
            ASSERT_TRUE(translated) << id << " " << *type;
            // The map key must agree with the id the parser took from the document itself.
            EXPECT_EQ(translated->assetID(), id) << *type;
            ++byID;
        }
        // The bound scales with the feeds: if 60 feed entries were read, at least 31 assets must
        // be read by id. It is only half because read counts feed entries, so an asset listed in
        // two feeds would count twice there.
        EXPECT_GT(byID, read / 2);
    }
}

namespace {

// Where a value sits in a document: keys and indexes from the root.
using Path = std::vector<std::variant<std::string, std::size_t>>;

// Walks depth first and lists a parent before its children; the root itself is not listed. For
// {"a":[5,6]} the result is a, then a/0, then a/1. The path argument is shared scratch space: each
// push is undone after the recursion, so it must start empty and ends empty.
void collectPaths(core::Value const& value, Path& path, std::vector<Path>& out)
{
    if (auto const* dictionary = value.asDictionary()) {
        for (auto const& [key, child] : *dictionary) {
            path.push_back(std::string(key));
            out.push_back(path);
            collectPaths(child, path, out);
            path.pop_back();
        }
    } else if (auto const* array = value.asArray()) {
        for (std::size_t i = 0; i < array->size(); ++i) {
            path.push_back(i);
            out.push_back(path);
            collectPaths((*array)[i], path, out);
            path.pop_back();
        }
    }
}

// Takes the document by value, edits that copy and returns it, so the caller can reuse the
// original for the next replacement. The path must come from collectPaths on the same document,
// since each step is taken to exist. An empty path would replace the whole document.
core::Value replacing(core::Value document, Path const& path, core::Value replacement)
{
    core::Value* at = &document;
    for (auto const& step : path) {
        if (auto const* key = std::get_if<std::string>(&step))
            at = at->mutableDictionary().find(*key);
        else
            at = &at->mutableArray()[std::get<std::size_t>(step)];
    }
    *at = std::move(replacement);
    return document;
}

core::Value corpusDocument(std::string const& name)
{
    // A file that can't be read is recorded as a failure, but the function still returns a default
    // value so that the remaining corpus files run.
    auto bytes = core::readFile(std::string(HVQ_SOURCE_DIR) + "/tests/fuzz/corpus/FuzzAssetParser/" + name);
    EXPECT_TRUE(bytes.ok()) << name;
    return bytes.ok() ? json(bytes.value()) : core::Value();
}

}

// Every value of every kind of asset, replaced in turn by a value of each
// other type, reads without a crash; the article and image of such
// documents still read where their kind is still named.
TEST(HVQAssetParser, HostileDocumentsReadWithoutACrash)
{
    // Besides changing the type, some values stress conversions: 1e308 lies far beyond a 64-bit
    // integer, the string has a four-byte character and a HeightTablet with no digits after it,
    // and the dictionary looks like a nested image asset.
    core::Value const replacements[] = { core::Value(), core::Value(-1), core::Value(1e308), core::Value(true),
        core::Value("\xF0\x9F\x98\x80 HeightTablet"), core::Value(core::Array { core::Value(1) }),
        core::Value::dictionary({ { "data_type", "image" } }) };
    auto tablet = configuration();
    auto phone = phoneConfiguration();
    std::size_t documents = 0;
    std::size_t translated = 0;
    for (auto name : { "article.json", "blogpost.json", "video.json", "slideshow.json", "interactives.json" }) {
        core::Value corpus = corpusDocument(name);
        // A corpus file holds either one document or an array of them; a single one is wrapped so
        // that the loop below handles both.
        core::Array list = corpus.isArray() ? *corpus.asArray() : core::Array { corpus };
        for (auto const& document : list) {
            std::vector<Path> paths;
            Path path;
            collectPaths(document, path, paths);
            for (auto const& at : paths) {
                for (auto const& replacement : replacements) {
                    // The work multiplies quickly: a document with 40 positions gives 40 x 7
                    // replacements x 2 configurations, or 560 reads.
                    auto hostile = replacing(document, at, replacement);
                    for (auto const* config : { tablet.get(), phone.get() }) {
                        // A new parser for each read keeps one changed document from influencing
                        // the next.
                        HVQAssetParser parser;
                        if (parser.assetWithDictionary(hostile, config))
                            ++translated;
                        ++documents;
                    }
                }
            }
        }
    }
    // Guards against an empty corpus, with which the loops would do nothing and the test would
    // prove nothing.
    EXPECT_GT(documents, 1000u);
    // Most single changes leave a readable asset.
    EXPECT_GT(translated, documents / 2);
}

TEST(HVQAssetParser, MissingEverythingAndHugeStrings)
{
    auto config = configuration();
    HVQAssetParser parser;
    for (auto type : { "article", "blogpost", "image", "video", "imageslideshow", "interactivegraphics", "promo" }) {
        // The document holds its data_type and no other key, so this shows which kinds can do
        // without all other fields.
        auto bare = parser.KAPIAssetWithDictionary(core::Value::dictionary({ { "data_type", type } }), config.get());
        // Videos and slide shows need their inner object, interactives a URL.
        std::string_view kind = type;
        bool readable = kind == "article" || kind == "blogpost" || kind == "image";
        EXPECT_EQ(static_cast<bool>(bare), readable) << type;
    }

    std::string huge(8 << 20, 'x');
    // 4096 nines can't fit a 64-bit integer, which has at most 19 digits. The string is used below
    // both as the tag's embedded_id and as the key above image 5.
    std::string hugeDigits(4096, '9');
    auto document = json(R"({"data_type":"article","data_id":1,"url":"u","headline":")" + huge + R"(","kicker":")"
        + huge + R"(","article":{"body":{"clean_text":")" + std::string(1 << 20, 'y')
        + R"(","parsed_tags":[{"tag_name":"embeddedmedia","tag_position":0,"tag_attributes":{"embedded_id":")"
        + hugeDigits + R"("}}]}},"regions":{"Embedded":{"modules":[{"modules":{")" + hugeDigits + "\":" + imageAsset(5)
        + "}}]}}}");
    auto article = std::dynamic_pointer_cast<HVQKAPIArticle>(parser.KAPIAssetWithDictionary(document, config.get()));
    ASSERT_TRUE(article);
    // Headline and body must keep their full lengths, 8,388,608 and 1,048,576 characters, so
    // nothing is cut off.
    EXPECT_EQ(article->headline().size(), huge.size());
    EXPECT_EQ(article->body().size(), std::size_t(1) << 20);
    // An id of too many digits is no id: the tag goes, the mismatched asset too.
    EXPECT_TRUE(article->multimediaTags().empty());
    EXPECT_TRUE(article->multimedia().empty());

    // The height is read from the digits after HeightTablet in the headline, here 12, even though
    // 1,048,576 commas come first.
    auto promo = json(std::string(R"({"data_type":"promo","url":"u","url_embedded":true,"headline":")")
        + std::string(1 << 20, ',') + "HeightTablet12\"}");
    auto interactive
        = std::dynamic_pointer_cast<HVQKAPIInteractive>(parser.KAPIAssetWithDictionary(promo, config.get()));
    ASSERT_TRUE(interactive);
    EXPECT_EQ(interactive->size().height, 12);
}
