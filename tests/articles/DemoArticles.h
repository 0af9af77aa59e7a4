/*
 * Builds a newspaper from a seed with the demo generator and parses its section feeds into model
 * objects for tests. Loading sets the model's hooks before it parses, then keeps the content set,
 * the parsed sections, the article with the largest body and the first opinion article with an
 * author photo. Pictures are drawn later from that same content set, found by the part of their
 * address after the base URL, so loading and storing have to agree on that prefix. Choosing
 * articles to swipe reads the parsed sections and stores the pictures of the articles it returns.
 */
#pragma once

#include "data/HVQDataModelHooks.h"
#include "data/HVQMediaLoader.h"
#include "demo/ContentGenerator.h"
#include "demo/Images.h"
#include "model/HVQImage.h"
#include "model/HVQModelHooks.h"
#include "model/HVQMultimedia.h"
#include "model/HVQSectionMetadata.h"
#include "parsing/HVQParserConfiguration.h"
#include "parsing/HVQSectionParser.h"

#include "model/HVQArticle.h"
#include "model/HVQSection.h"
#include "platform/core/Json.h"

#include <memory>
#include <string>
#include <vector>

// The demo newspaper read the way the app reads it on the tablet: every
// section feed parsed into sections, and the articles the page tests show.
struct DemoArticles {
    // Handed to the generator as its address prefix and later stripped from image URLs: an image
    // at baseURL + "/a.jpg" is looked up as "/a.jpg".
    static constexpr std::string_view baseURL = "http://127.0.0.1:9";

    std::shared_ptr<demo::ContentSet const> content;
    std::vector<std::shared_ptr<HVQSection>> sections;
    // Set together with longestSection; both stay null when no parsed article has a body.
    std::shared_ptr<HVQArticle> longest;
    std::shared_ptr<HVQSection> longestSection;
    std::shared_ptr<HVQArticle> opinionWithAuthorPhoto;
    std::shared_ptr<HVQSection> opinionSection;

    // Parses the content generated for the seed (call with the test's
    // container in place: parsing reads the model's hooks).
    static DemoArticles load(std::uint64_t seed = 1);

    // Draws the pictures of the article's media and author photo into the
    // media loader's folder, so they count as downloaded.
    void storeImagesOf(HVQArticle const& article) const;

    // The first section (not a blog) with at least `count` articles to
    // swipe: its first `count` of them, their pictures stored. Empty when
    // no section has that many.
    std::vector<std::shared_ptr<HVQArticle>> swipeArticles(
        std::size_t count, std::shared_ptr<HVQSection>& section) const;
};

namespace demo_articles {

inline std::string styleNameOf(std::string const& section)
{
    if (section == "opinion")
        return "HVQOpinionStyle";
    if (section == "arts" || section == "feeds.slideshows")
        return "HVQMagazineStyle";
    if (section == "science")
        return "HVQFeaturesStyle";
    return "HVQNewsStyle";
}

}

inline DemoArticles DemoArticles::load(std::uint64_t seed)
{
    DemoArticles demo;
    demo.content = std::make_shared<demo::ContentSet const>(
        demo::ContentGenerator({ .seed = seed, .edition = 1, .baseURL = std::string(baseURL) }).generate());
    installDataModelHooks();
    // The model's device hooks say iPad, as the parser configuration below does. They have to be
    // in place before the first feed is parsed.
    HVQModelHooks::install([](HVQModelHooks& model) {
        model.isPhoneUserInterface = [] { return false; };
        model.isPadUserInterface = [] { return true; };
    });
    auto configuration
        = HVQParserConfiguration::vestralConfiguration({ .isiPadUserInterface = true, .isiPhone6OrAboveSize = true });
    std::size_t longestBody = 0;
    for (auto const& info : demo::ContentGenerator::sections()) {
        // A blog named "x" is looked up as "blogs/x.json", other sections as "x.json". A feed that
        // is missing, is not valid JSON or yields no section is skipped, so sections can be
        // shorter than the generator's list.
        auto const* bytes = demo.content->feed((info.blog ? "blogs/" : "") + info.name + ".json");
        if (!bytes)
            continue;
        auto feed = core::Json::parse(*bytes);
        if (!feed.ok())
            continue;
        auto record = std::make_shared<HVQSectionMetadata>();
        record->setUniqueFeedName(info.name);
        record->setTitle(info.title);
        record->setBlogSection(info.blog);
        record->setStyle(HVQSectionMetadata::styleForName(demo_articles::styleNameOf(info.name)));
        HVQSectionParser parser;
        auto section = parser.sectionWithDictionary(feed.value(), record, configuration.get());
        if (!section)
            continue;
        section->setSectionStyleString(demo_articles::styleNameOf(info.name));
        demo.sections.push_back(section);
        for (auto const& article : section->articleSet()) {
            // Strictly greater, so on a tie the earlier article stays, and an empty body is never
            // chosen.
            if (article->body().size() > longestBody) {
                longestBody = article->body().size();
                demo.longest = article;
                demo.longestSection = section;
            }
            if (!demo.opinionWithAuthorPhoto && article->isOpinionArticle() && article->authorImage()) {
                demo.opinionWithAuthorPhoto = article;
                demo.opinionSection = section;
            }
        }
    }
    return demo;
}

inline std::vector<std::shared_ptr<HVQArticle>> DemoArticles::swipeArticles(
    std::size_t count, std::shared_ptr<HVQSection>& section) const
{
    // Cleared first, so a null section on return tells the caller that none qualified.
    section = nullptr;
    for (auto const& candidate : sections)
        if (candidate->articlesForSwiping().size() >= count && !candidate->sectionIsBlog()) {
            section = candidate;
            break;
        }
    if (!section)
        return {};
    auto swipeList = section->articlesForSwiping();
    // The end iterator stays in range because the chosen section was found to have at least
    // `count` articles to swipe.
    std::vector<std::shared_ptr<HVQArticle>> articles(swipeList.begin(), swipeList.begin() + std::ptrdiff_t(count));
    for (auto const& article : articles)
        storeImagesOf(*article);
    return articles;
}

inline void DemoArticles::storeImagesOf(HVQArticle const& article) const
{
    std::vector<std::shared_ptr<HVQImage>> images;
    // Null media entries and media without an image are passed over.
    for (auto const& media : article.sprinkleMultimedia())
        if (auto image = media ? media->multimediaImage() : nullptr)
            images.push_back(image);
    if (auto top = article.topMultimediaFromFeed())
        if (auto image = top->multimediaImage())
            images.push_back(image);
    if (article.authorImage())
        images.push_back(article.authorImage());
    auto loader = HVQMediaLoader::sharedLoader();
    for (auto const& image : images) {
        auto const& url = image->url();
        // With position 0, rfind only tests whether the URL starts with baseURL. Images from
        // elsewhere are not in the content set and are skipped.
        if (url.rfind(baseURL, 0) != 0)
            continue;
        auto picture = content->images.find(url.substr(baseURL.size()));
        if (picture == content->images.end())
            continue;
        // Saved under the full URL, not the shortened key used for the lookup.
        auto bytes = demo::renderImage(picture->second);
        (void)loader->saveDataToFile(bytes, url);
    }
}
