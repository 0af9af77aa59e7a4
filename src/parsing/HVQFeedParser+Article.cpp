/*
 * Turns one feed document into an HVQArticle. parseArticleWithDictionary copies the plain fields,
 * then passes the body to parseBodyNode and the pictures, videos and interactives to
 * parseAssetsForArticle. The order counts: the summary has to be set before the body is read,
 * because it can stand in for a missing body, and the columnist kicker before the author image,
 * which depends on it. The looser four-argument form also serves interactives, which get an
 * article made from their own document.
 */
#include "parsing/HVQFeedParser+Values.h"
#include "parsing/HVQFeedParser.h"
#include "parsing/HVQTagline.h"

#include "foundation/DateAdditions.h"
#include "model/HVQArticle.h"
#include "model/HVQImage.h"
#include "model/HVQInteractive.h"
#include "text/HVQCoreTextHelper.h"
#include "text/HVQHTMLStripper.h"
#include "text/HVQHTMLTranslator.h"
#include "text/HVQTextRanges.h"

#include "platform/core/CharacterSet.h"
#include "platform/core/Strings.h"

#include <fmt/format.h>

using namespace feed_values;

namespace {

}

// MARK: Articles

std::shared_ptr<HVQArticle> HVQFeedParser::parseArticleWithDictionary(core::Value const& document, bool isBlog)
{
    // The strict form: without a title or a usable body there is no article.
    return parseArticleWithDictionary(document, isBlog, true, false);
}

// With needsValidBody false, a document that is a dictionary gives an article even if it lacks a
// title and body; missing texts become empty or come from the summary.
std::shared_ptr<HVQArticle> HVQFeedParser::parseArticleWithDictionary(
    core::Value const& document, bool isBlog, bool needsValidBody, bool isInteractive)
{
    // The isLiveBlog line below dereferences asDictionary() without a check and relies on this
    // one.
    if (!document.isDictionary())
        return nullptr;
    auto article = std::make_shared<HVQArticle>();
    article->setIsInteractive(isInteractive);
    article->setType(isBlog ? 1 : 0);

    // "tone" has no field in the model.
    article->setAssetID(integer(document, "id"));
    article->setAssetType(string(document, "type"));
    article->setUrl(string(document, "url"));
    article->setCanonicalURLString(string(document, "url"));
    // The pointer is kept for the check further down, which tests for a missing title. A title
    // that is present but empty passes it.
    auto const* title = stringForKey(document, "title");
    article->setHeadline(title ? std::string(*title) : std::string());
    article->setSEOHeadline(string(document, "seoHeadline"));
    article->setFullBleedDisplayStyle(string(document, "full_bleed_display_style"));
    article->setSubHeadline(string(document, "sub_title"));
    // Without a number under this key the model keeps its own default.
    if (auto const* showTimestamp = numberForKey(document, "showTimestamp"))
        article->setShowUpdateTime(showTimestamp->boolValue());
    article->setSummary(string(document, "summary"));
    article->setKicker(string(document, "kicker"));
    article->setColumnistKicker(string(document, "columnist_kicker"));
    article->setTaxonomySubsectionName(string(document, "subsection"));

    // Has to follow the plain setKicker above, since a non-empty label replaces that kicker. An
    // empty or missing label leaves it in place.
    if (assetDictionaryIsArticleInteractive(document)) {
        if (auto const* label = stringForKey(document, "multimediaLabel"); label && !label->empty())
            article->setKicker(std::string(*label));
        article->setTinyShareURLString(string(document, "tinyShareUrl"));
        article->setIsBodySynthesizedFromSummary(true);
    }

    if (auto const* authors = arrayForKey(document, "authors")) {
        std::vector<std::string> names;
        // Entries that are not strings are skipped; the other names keep their order.
        for (auto const& author : *authors) {
            if (auto const* name = author.asString())
                names.push_back(std::string(*name));
        }
        article->setAuthorNames(std::move(names));
    }

    auto const section = string(document, "section");
    article->setUniqueFeedName(section);
    article->setTaxonomySectionName(section);
    article->setSectionNameForStyle(section);

    // The presence of the key decides; its value is not read.
    article->setIsLiveBlog(document.asDictionary()->contains("isLiveBlog"));
    article->setPubDate(dateWithObject(anyValue(document, "firstPublishedTs")));
    article->setLastUpdated(dateWithObject(anyValue(document, "updatedDate")));
    article->setAdsDisabled(adsDisabledForAssetDictionary(document));

    // Reads article.summary() when the body is empty, so it must run after setSummary.
    parseBodyNode(anyValue(document, "body"), *article, needsValidBody);

    if (auto const* tagline = stringForKey(document, "tagline"); tagline && !tagline->empty()) {
        auto stripped = strippedTaglineFromHTML(*tagline);
        article->setTagline(std::move(stripped.text));
        article->setTaglineAttributes(std::move(stripped.attributes));
    }

    HVQHTMLStripper stripper;
    auto const* byline = stringForKey(document, "byline");
    article->setByline(stripper.stringWithHTMLStripped(byline ? std::optional<std::string_view>(*byline) : std::nullopt)
                           .value_or(std::string()));

    // The model keeps texts as values, so "no body" is "no helper": the
    // translator makes one exactly when it produced a body.
    if (needsValidBody && (!title || !article->coreTextHelper()))
        return nullptr;

    // Done last, so that a rejected article costs no media parsing.
    parseAssetsForArticle(*article, document);
    return article;
}

// Accepts a body as an HTML string or as a dictionary with "clean_text" and "parsed_tags". For
// other shapes, or when the translator gives no helper, the article stays without one, which the
// caller reads as "no body".
void HVQFeedParser::parseBodyNode(core::Value const* body, HVQArticle& article, bool needsValidBody)
{
    if (!body)
        return;
    HVQHTMLTranslator translator;
    if (auto const* html = body->asString()) {
        // Trimming first makes a body of blanks and newlines count as empty.
        std::string text = core::trimmed(*html, core::CharacterSet::whitespaceAndNewline());
        if (text.empty() && !needsValidBody) {
            // The summary is plain text about to be read as HTML, so a "<" or "&" in it must be
            // escaped or it would be taken for markup.
            text = fmt::format("<body>{}</body>", core::escapedForHTML(article.summary()));
            article.setIsBodySynthesizedFromSummary(true);
        }
        auto helper = translator.coreTextHelperFromHTML(text);
        if (!helper)
            return;
        article.setCoreTextHelper(helper);
        // The parsed text belongs to the translator's last conversion, so the same translator is
        // asked, after the helper was made.
        article.setBody(translator.parsedString().value_or(std::string()));
        return;
    }
    if (body->isDictionary()) {
        auto const* cleanText = stringForKey(*body, "clean_text");
        if (cleanText && !cleanText->empty()) {
            auto const* records = arrayForKey(*body, "parsed_tags");
            // Missing tag records become an empty array, so clean text without tags is still
            // translated.
            core::Value parsedTags = records ? core::Value(*records) : core::Value(core::Array());
            auto helper = translator.coreTextHelperForBody(*cleanText, parsedTags, nullptr, nullptr);
            if (!helper)
                return;
            article.setCoreTextHelper(helper);
            article.setBody(translator.parsedString().value_or(std::string()));
            article.setMultimediaTags(HVQHTMLTranslator::parseEmbeddedMediaTags(parsedTags));
        } else if (!needsValidBody) {
            // This summary does not pass through the HTML translator, so it is stored unescaped,
            // next to an empty helper.
            article.setBody(article.summary());
            article.setCoreTextHelper(std::make_shared<HVQCoreTextHelper>());
            article.setIsBodySynthesizedFromSummary(true);
        }
    }
}

void HVQFeedParser::parseAssetsForArticle(HVQArticle& article, core::Value const& document)
{
    parsePromotionalMediaForAsset(article, document);
    // newImageFromDictionary removes "superJumbo" on some devices; this condition asks for it just
    // where it is kept. The crop is a preference here, so an image without it falls back to its
    // widest one.
    std::string_view const crop = m_device.isRetina && !m_device.isPhoneUserInterface ? "superJumbo" : "jumbo";
    if (auto const* images = anyValue(document, "authorImages"))
        article.setAuthorImage(parseAuthorImageArray(images, article));

    // One count runs through both lists, over the items actually built. An image, an interactive
    // and a video get ranks 1, 2 and 3, the interactive keeping 2 in its own list.
    std::int64_t rank = 1;
    for (auto const& item : multimediaAssetsFromDictionary(document, crop, true)) {
        item->setRank(rank++);
        if (auto interactive = std::dynamic_pointer_cast<HVQInteractive>(item))
            article.addInteractive(interactive);
        else
            article.addMultimedia(item);
    }
    // Works on the raw list, so the ids of assets that gave no media item are recorded too.
    article.storeAssetIDsByPlacement(assetIDsByPlacement(anyValue(document, "relatedAssets")));
}

// Gives a picture just for columnists: the columnist kicker must already be set on the article,
// and the list must hold exactly one image. With two images none is chosen.
std::shared_ptr<HVQImage> HVQFeedParser::parseAuthorImageArray(core::Value const* images, HVQArticle& article)
{
    if (article.columnistKicker().empty() || !images)
        return nullptr;
    auto const* list = images->asArray();
    if (!list || list->size() != 1)
        return nullptr;
    auto const& element = (*list)[0];
    if (!element.isDictionary() || string(element, "type") != "image" || !dictionaryForKey(element, "crops"))
        return nullptr;
    return imageForDictionary(element, element["crops"]["thumbLarge"]);
}

// The result holds all four placement keys even if the list is missing; unused ones map to empty
// arrays.
core::Value HVQFeedParser::assetIDsByPlacement(core::Value const* relatedAssets)
{
    static constexpr std::string_view placements[] = { "top", "placed", "embedded", "related" };
    std::vector<core::Array> sets(std::size(placements));
    if (relatedAssets) {
        if (auto const* list = relatedAssets->asArray()) {
            for (auto const& element : *list) {
                auto const* id = numberForKey(element, "id");
                auto const* placement = stringForKey(element, "placementType");
                if (!id || !placement)
                    continue;
                // An unknown placement matches no name and is dropped. Id 5 listed twice as "top"
                // and once as "embedded" gives 5 once in each of the two arrays.
                for (std::size_t i = 0; i < std::size(placements); ++i) {
                    if (*placement != placements[i])
                        continue;
                    // A set: an id listed twice enters once.
                    bool present = false;
                    for (auto const& existing : sets[i])
                        present = present || existing.integerValue() == id->integerValue();
                    if (!present)
                        sets[i].push_back(*id);
                }
            }
        }
    }
    core::Dictionary result;
    for (std::size_t i = 0; i < std::size(placements); ++i)
        result.set(std::string(placements[i]), core::Value(std::move(sets[i])));
    return core::Value(std::move(result));
}
