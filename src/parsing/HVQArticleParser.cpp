/*
 * Reads a decoded asset document into an HVQKAPIArticle and, on request, has a translator turn
 * that into an HVQArticle. One path reads articles, blog posts and interactives with their body
 * and regions; the other synthesizes an article whose body is its summary. Both run a row of small
 * update steps on one shared article object. The order of the steps matters: the asset id comes
 * before the body, the body before the regions, and the blog post's own values come last.
 */
#include "parsing/HVQArticleParser.h"

#include "foundation/DateAdditions.h"
#include "foundation/DictionaryAdditions.h"
#include "model/HVQArticle.h"
#include "model/HVQKAPIArticle.h"
#include "model/HVQKAPIImage.h"
#include "model/HVQKAPIInteractive.h"
#include "model/HVQMultimediaTag.h"
#include "parsing/HVQAssetValues.h"
#include "parsing/HVQImageParser.h"
#include "parsing/HVQInteractiveParser.h"
#include "parsing/HVQKAPIArticleTranslator.h"
#include "parsing/HVQMultimediaParser.h"
#include "parsing/HVQParserConfiguration.h"
#include "parsing/HVQTagline.h"
#include "text/HVQCoreTextHelper.h"
#include "text/HVQHTMLStripper.h"
#include "text/HVQHTMLTranslator.h"
#include "text/HVQTextRanges.h"

#include <algorithm>

namespace {

// Keeps the order of first appearance, which a sorted set would lose. The search is linear.
void addUnique(std::vector<std::int64_t>& set, std::int64_t id)
{
    if (std::find(set.begin(), set.end(), id) == set.end())
        set.push_back(id);
}

bool isAdsSensitive(core::String const* sensitivity)
{
    // A missing sensitivity leaves ads on.
    return sensitivity && (*sensitivity == "noads" || *sensitivity == "tragedy");
}

}

// The multimedia and image parsers may be null; their accessors then create a default one on first
// use.
HVQArticleParser::HVQArticleParser(std::shared_ptr<void> textFormatParser,
    std::shared_ptr<HVQMultimediaParser> multimediaParser, std::shared_ptr<HVQImageParser> imageParser)
    : m_textFormatParser(std::move(textFormatParser))
    , m_multimediaParser(std::move(multimediaParser))
    , m_imageParser(std::move(imageParser))
{
}

// Returns null without a configuration, for a document that is no dictionary, and for a data_type
// that is neither article, blog post nor interactive. The kind is decided by data_type alone, not
// by the bool.
std::shared_ptr<HVQKAPIArticle> HVQArticleParser::KAPIArticleWithDictionary(
    core::Value const& document, bool, HVQParserConfiguration const* configuration)
{
    if (!document.isDictionary() || !configuration)
        return nullptr;
    std::string type = asset_values::string(document, "data_type");
    if (!isArticleOrBlogpostType(type) && !isInteractiveType(type))
        return nullptr;

    auto article = std::make_shared<HVQKAPIArticle>();
    article->setAssetType(type);
    // Interactives get 0 here, the same as articles; the asset type set above still tells them
    // apart.
    article->setType(type == "blogpost" ? 1 : 0);
    article->setIsInteractive(false);

    // Runs first because the body step further down gives ad tags the asset id set here.
    updatePropertiesForArticle(*article, document);
    updateKickerForArticle(*article, document);
    updateCommentsEnabledForArticle(*article, document);
    updateAdsDisabledForArticle(*article, document);
    // The type is also the key of the inner record: a "blogpost" document keeps its content under
    // document["blogpost"].
    updatePropertiesForArticle(*article, document[type], type);
    updateSlugForArticle(*article, document);
    // After the body: placement asks for the body's embedded-media tags.
    storeAssetsWithDictionary(document, *article, configuration);
    updateArticleWithFirstPublishedDate(*article, numberForKey(document, "first_published_timestamp"));
    updateArticleWithLastUpdatedDate(*article, numberForKey(document, "last_major_modification_timestamp"));
    updateArticleWithSectionDictionary(*article, document["section"]);
    updateArticleWithSubsectionDictionary(*article, document["subsection"]);
    updateArticleWithColumnDictionary(*article, document["column"], document["authors"], configuration);
    updateArticleWithPromotionalMediaDictionary(*article, document["promotional_media"], configuration);
    // Runs last so that the post's own URL, summary and kicker replace the general ones set above.
    if (type == "blogpost")
        updatePropertiesForBlogpostArticle(*article, document);
    return article;
}

void HVQArticleParser::updatePropertiesForArticle(HVQKAPIArticle& article, core::Value const& document) const
{
    // The id must be in place before adTagsWithParsedTags reads it back from the article.
    article.setAssetID(asset_values::idForKey(document, "data_id"));
    // Without a "url" both URL fields keep what they had; they are set together so that they name
    // the same address.
    if (auto const* url = stringForKey(document, "url")) {
        article.setUrl(std::string(*url));
        article.setCanonicalURLString(*url);
    }
    article.setHeadline(asset_values::string(document, "headline"));
    if (auto const* dfp = dictionaryForKey(document, "dfp_parameters"))
        article.setDfpKeywords(core::Value(*dfp));
    article.setSubHeadline(asset_values::string(document, "sub_headline"));
    article.setSEOHeadline(asset_values::string(document, "seo_headline"));
    article.setSummary(asset_values::string(document, "summary"));
    article.setByline(asset_values::string(document, "byline"));
    // Absent and false differ: an absent flag leaves the article's default, while a number 0
    // switches the update time off.
    if (auto const* show = numberForKey(document, "show_timestamp"))
        article.setShowUpdateTime(show->boolValue());
    if (auto const* krux = dictionaryForKey(document, "krux"))
        article.setKruxProperties(core::Value(*krux));
}

void HVQArticleParser::updateKickerForArticle(HVQKAPIArticle& article, core::Value const& document) const
{
    // Sets the plain kicker for every kind; the steps after the type test apply to interactives
    // only.
    article.setKicker(asset_values::string(document, "kicker"));
    if (!isInteractiveType(asset_values::stringView(document, "data_type")))
        return;
    std::string label = asset_values::string(document, "multimedia_label");
    // A label wins over the kicker: kicker "World" with label "Graphic" shows "Graphic", while an
    // empty label leaves "World".
    if (!label.empty())
        article.setKicker(std::move(label));
    article.setTinyShareURLString(asset_values::string(document, "short_url"));
    article.setIsBodySynthesizedFromSummary(true);
}

void HVQArticleParser::updateCommentsEnabledForArticle(HVQKAPIArticle& article, core::Value const& document) const
{
    // Read raw: the feed has sent it as a boolean, a number and a string.
    article.setCommentsEnabled(asset_values::rawBoolValue(objectOrNilForKey(document, "comments_enabled")));
}

void HVQArticleParser::updateAdsDisabledForArticle(HVQKAPIArticle& article, core::Value const& document) const
{
    article.setAdsDisabled(isAdsSensitive(stringForKey(document, "advertising_sensitivity")));
}

void HVQArticleParser::updatePropertiesForArticle(
    HVQKAPIArticle& article, core::Value const& inner, std::string_view type) const
{
    // Without an inner record the body, tags, tagline and display style all stay unset, yet the
    // article is still returned.
    if (!inner.isDictionary())
        return;
    // The two kinds name their content differently, "body" and "post_content". An interactive
    // matches neither branch and takes only the display style.
    if (type == "article") {
        updateArticleWithContentDictionary(article, inner["body"]);
        if (auto const* tagline = stringForKey(inner, "extended_author_or_article_information"))
            updateArticleWithTagline(article, *tagline);
    } else if (type == "blogpost") {
        updateArticleWithContentDictionary(article, inner["post_content"]);
    }
    article.setFullBleedDisplayStyle(asset_values::string(inner, "full_bleed_display_style"));
}

void HVQArticleParser::updateArticleWithTagline(HVQKAPIArticle& article, std::string_view tagline) const
{
    if (tagline.empty())
        return;
    // Text and attributes come from one stripping pass and are stored together, since the
    // attributes belong to the stripped text and not to the HTML.
    auto stripped = strippedTaglineFromHTML(tagline);
    article.setTagline(std::move(stripped.text));
    article.setTaglineAttributes(std::move(stripped.attributes));
}

// Builds the body, its text helper and its two tag lists in one pass. The steps depend on each
// other: collect the tags, drop those outside the text, translate, then store.
void HVQArticleParser::updateArticleWithContentDictionary(HVQKAPIArticle& article, core::Value const& content) const
{
    // Without clean text nothing is stored, not even the tags, as their positions would refer to
    // no text.
    auto const* cleanText = stringForKey(content, "clean_text");
    if (!cleanText || cleanText->empty())
        return;
    // Read in place: the tags of a long body are many, and a copy of them is the
    // biggest cost of reading an article.
    static core::Value const noTags { core::Array() };
    // The fallback is static so that the reference stays valid; anything but an array is treated
    // as no tags.
    core::Value const& parsedTags = arrayForKey(content, "parsed_tags") ? content["parsed_tags"] : noTags;

    auto mediaTags = embeddedMediaTagsWithParsedTags(parsedTags);
    auto adTags = adTagsWithParsedTags(parsedTags, article);
    // A tag outside the text has no place to show, and the text translation
    // moves positions by the text it inserts, which such a position overflows.
    // Positions count UTF-16 units: the text is converted once, for both.
    auto text = HVQHTMLTranslator::bodyText(*cleanText);
    // Measured here because the text is moved into the translator below. A letter followed by one
    // emoji outside the basic plane counts 3 units, not 2.
    auto length = static_cast<std::int64_t>(text.units.size());
    // A position equal to the length is kept, as it marks the end of the text: with length 120, 0
    // and 120 stay while -1 and 121 go.
    auto outside = [&](auto const& tag) { return tag->position() < 0 || tag->position() > length; };
    // Must happen before the translation, which receives these same lists.
    std::erase_if(mediaTags, outside);
    std::erase_if(adTags, outside);
    HVQHTMLTranslator translator;
    // The lists go in by pointer and may come back with moved positions, so they are stored on the
    // article only after this call.
    auto helper = translator.coreTextHelperForBody(std::move(text), parsedTags, &mediaTags, &adTags);
    // Once stored, these tags decide in regionsAssetsWithDictionary which embedded assets count as
    // placed.
    article.setMultimediaTags(std::move(mediaTags));
    article.setAdTags(std::move(adTags));
    article.setCoreTextHelper(std::move(helper));
    // The parsed string is read after the translation; if there is none, the body becomes empty.
    article.setBody(translator.parsedString().value_or(std::string()));
}

// Turns "embeddedmedia" records into tags of asset id and position, in the order of the records.
// The same id at two positions gives two tags.
std::vector<std::shared_ptr<HVQMultimediaTag>> HVQArticleParser::embeddedMediaTagsWithParsedTags(
    core::Value const& parsedTags)
{
    std::vector<std::shared_ptr<HVQMultimediaTag>> tags;
    auto const* records = parsedTags.asArray();
    if (!records)
        return tags;
    for (auto const& record : *records) {
        auto const* name = stringForKey(record, "tag_name");
        if (!name || *name != "embeddedmedia")
            continue;
        auto const* attributes = dictionaryForKey(record, "tag_attributes");
        auto const* identifier = attributes ? stringForKey(*attributes, "embedded_id") : nullptr;
        auto const* position = numberForKey(record, "tag_position");
        // Both parts are needed: the id to find the asset and the position to show it. One
        // incomplete record is skipped without losing the rest.
        if (!identifier || !position)
            continue;
        // The id arrives as text here and may not be a number; such a record is skipped.
        auto id = asset_values::idFromString(*identifier);
        if (!id)
            continue;
        tags.push_back(std::make_shared<HVQMultimediaTag>(*id, position->integerValue()));
    }
    return tags;
}

// Collects the "hvqad" records the same way. An ad record brings no id of its own, so each tag
// carries the article's, which must already be set.
std::vector<std::shared_ptr<HVQMultimediaTag>> HVQArticleParser::adTagsWithParsedTags(
    core::Value const& parsedTags, HVQKAPIArticle const& article)
{
    std::vector<std::shared_ptr<HVQMultimediaTag>> tags;
    auto const* records = parsedTags.asArray();
    if (!records)
        return tags;
    for (auto const& record : *records) {
        auto const* name = stringForKey(record, "tag_name");
        if (!name || *name != "hvqad")
            continue;
        if (auto const* position = numberForKey(record, "tag_position"))
            tags.push_back(std::make_shared<HVQMultimediaTag>(article.assetID(), position->integerValue()));
    }
    return tags;
}

void HVQArticleParser::updateSlugForArticle(HVQKAPIArticle& article, core::Value const& document) const
{
    article.setSlug(asset_values::string(document, "data_name"));
}

bool HVQArticleParser::externalAssetIsSocialMediaEmbedWithDictionary(core::Value const& document)
{
    return HVQInteractiveParser::dictionaryIsSocialMediaEmbeddedInteractive(document);
}

// Sorts the asset ids of two regions into three lists: top, embedded without a place in the body,
// and embedded with one. Along the way the media objects themselves are added to the article.
void HVQArticleParser::storeAssetsWithDictionary(
    core::Value const& document, HVQKAPIArticle& article, HVQParserConfiguration const* configuration)
{
    core::Value const& regions = document["regions"];
    std::vector<std::int64_t> top;
    std::vector<std::int64_t> topPlaced;
    std::vector<std::int64_t> embedded;
    std::vector<std::int64_t> placed;
    // The second list stays empty for "Top", whose ids all go to the main one; it only fills the
    // parameter and is not stored.
    regionsAssetsWithDictionary(regions, article, "Top", top, topPlaced, configuration);
    regionsAssetsWithDictionary(regions, article, "Embedded", embedded, placed, configuration);
    article.setAssetIDPlacement({ std::move(top), std::move(embedded), std::move(placed) });
}

// Walks regions, region key, "modules", then each module's own "modules" dictionary, whose keys
// are asset ids as text. Ids are appended to the two lists, while media goes straight onto the
// article.
void HVQArticleParser::regionsAssetsWithDictionary(core::Value const& regions, HVQKAPIArticle& article,
    std::string_view regionKey, std::vector<std::int64_t>& main, std::vector<std::int64_t>& placed,
    HVQParserConfiguration const* configuration)
{
    auto const* region = dictionaryForKey(regions, regionKey);
    auto const* modules = region ? arrayForKey(*region, "modules") : nullptr;
    // A document without this region, or a region without a module array, leaves both lists as
    // they were.
    if (!modules)
        return;
    bool isTop = regionKey == "Top";
    for (auto const& module : *modules) {
        auto const* assets = dictionaryForKey(module, "modules");
        if (!assets)
            continue;
        for (auto const& [key, asset] : *assets) {
            if (!asset.isDictionary())
                continue;
            std::optional<std::int64_t> id;
            std::shared_ptr<HVQKAPIMultimedia> media;
            // A social-media embed is identified by its key rather than by a data_id, so it has to
            // be recognised before the id check below would drop it.
            if (externalAssetIsSocialMediaEmbedWithDictionary(asset)) {
                id = asset_values::idFromString(key);
                media = multimediaParser()->KAPIEmbeddedSocialMediaWithDictionary(asset, id, configuration);
            } else {
                // The key names the asset; one filed under another key is not read.
                auto const* number = numberForKey(asset, "data_id");
                id = asset_values::idFromNumber(number);
                // The key "100" with data_id 100 is read; the key "100" with data_id 200 is
                // skipped, and so is an asset without a usable number.
                if (!id || !asset_values::isDecimalStringOf(std::string_view(key), *number))
                    continue;
                media = multimediaParser()->KAPIMultimediaWithDictionary(asset, configuration);
            }
            // Interactives are kept apart from other media. The cast yields null for any other
            // kind, and the second branch then takes the media if there is any.
            if (auto interactive = kapi_kind::as<HVQKAPIInteractive>(media))
                article.addInteractive(std::move(interactive));
            else if (media)
                article.addMultimedia(std::move(media));
            // An embed whose key is no id keeps its media on the article but appears in no list.
            // In turn, an id is listed even when no media could be made for it.
            if (!id)
                continue;
            // With a body tag for 7 and embedded assets 7 and 8, 7 goes to placed and 8 to main.
            // In "Top" both would go to main. Asking for the tag is why the body must be read
            // first.
            if (!isTop && article.containsMultimediaTagForAssetID(*id))
                addUnique(placed, *id);
            else
                addUnique(main, *id);
        }
    }
}

void HVQArticleParser::updateArticleWithFirstPublishedDate(HVQKAPIArticle& article, core::Value const* timestamp) const
{
    // Without a timestamp the article keeps its date instead of getting one made from nothing.
    if (timestamp)
        article.setPubDate(dateWithNumber(timestamp));
}

void HVQArticleParser::updateArticleWithLastUpdatedDate(HVQKAPIArticle& article, core::Value const* timestamp) const
{
    if (timestamp)
        article.setLastUpdated(dateWithNumber(timestamp));
}

void HVQArticleParser::updateArticleWithSectionDictionary(HVQKAPIArticle& article, core::Value const& section) const
{
    auto const* content = section.isDictionary() ? stringForKey(section, "content") : nullptr;
    if (!content)
        return;
    // One string serves as feed name, taxonomy section and style section, so the three agree after
    // this step.
    article.setUniqueFeedName(std::string(*content));
    article.setTaxonomySectionName(std::string(*content));
    article.setSectionNameForStyle(std::string(*content));
}

void HVQArticleParser::updateArticleWithSubsectionDictionary(
    HVQKAPIArticle& article, core::Value const& subsection) const
{
    if (subsection.isDictionary())
        article.setTaxonomySubsectionName(asset_values::string(subsection, "content"));
}

// Fills the kicker, the author names and perhaps one picture. The kicker has to be set first,
// because the picture test reads it back from the article.
void HVQArticleParser::updateArticleWithColumnDictionary(HVQKAPIArticle& article, core::Value const& column,
    core::Value const& authors, HVQParserConfiguration const* configuration)
{
    if (column.isDictionary())
        article.setColumnistKicker(asset_values::string(column, "display_name"));
    auto const* list = authors.asArray();
    // Without an author array the names are not touched and no picture is looked for.
    if (!list)
        return;
    std::vector<std::string> names;
    // Pointers into the document, not copies; they hold because the document outlives this call.
    std::vector<core::Value const*> images;
    for (auto const& author : *list) {
        // Name and picture are collected separately, so an author lacking one still contributes
        // the other. Two authors of whom one has a picture still count as one picture.
        if (auto const* name = stringForKey(author, "title_case_name"))
            names.emplace_back(*name);
        // Keeps the outer record; the picture itself is read from an "image" nested inside it.
        if (author.isDictionary() && author["image"].isDictionary())
            images.push_back(&author["image"]);
    }
    article.setAuthorNames(std::move(names));
    // Only a column with one pictured author shows the picture.
    if (!article.columnistKicker().empty() && images.size() == 1 && configuration)
        article.setAuthorImage(imageParser()->KAPIImageWithDictionary(
            (*images.front())["image"], configuration->preferredCropsForAuthorImages()));
}

void HVQArticleParser::updateArticleWithPromotionalMediaDictionary(
    HVQKAPIArticle& article, core::Value const& promotionalMedia, HVQParserConfiguration const* configuration)
{
    if (promotionalMedia.isDictionary())
        article.setPromotionalMedia(multimediaParser()->KAPIMultimediaWithDictionary(promotionalMedia, configuration));
}

// Lays the inner record's values over those read from the outer document. Empty strings do not
// count: an outer kicker "World" survives an inner "" but is replaced by "Opinion".
void HVQArticleParser::updatePropertiesForBlogpostArticle(HVQKAPIArticle& article, core::Value const& document) const
{
    auto const* inner = dictionaryForKey(document, "blogpost");
    if (!inner)
        return;
    if (auto const* live = numberForKey(*inner, "live_blog_flag"))
        article.setIsLiveBlog(live->boolValue());
    // Both URL fields change together, so the canonical address follows the post's own URL.
    if (auto const* url = stringForKey(*inner, "url"); url && !url->empty()) {
        article.setUrl(std::string(*url));
        article.setCanonicalURLString(*url);
    }
    if (auto const* excerpt = stringForKey(*inner, "post_excerpt"); excerpt && !excerpt->empty())
        article.setSummary(std::string(*excerpt));
    if (auto const* kicker = stringForKey(*inner, "kicker"); kicker && !kicker->empty())
        article.setKicker(std::string(*kicker));
}

// Makes an article for a document without reading any body or regions. Any dictionary is accepted,
// whatever its data_type, and the result is marked interactive with no article type.
std::shared_ptr<HVQKAPIArticle> HVQArticleParser::KAPISynthesizedArticleWithDictionary(
    core::Value const& document, HVQParserConfiguration const* configuration)
{
    if (!document.isDictionary())
        return nullptr;
    auto article = std::make_shared<HVQKAPIArticle>();
    article->setType(std::nullopt);
    article->setIsInteractive(true);
    updatePropertiesForSynthesizedArticle(*article, document);
    updateArticleWithLastUpdatedDate(*article, numberForKey(document, "last_major_modification_timestamp"));
    updateCommentsEnabledForArticle(*article, document);
    updateAdsDisabledForArticle(*article, document);
    // For interactive types this may replace the kicker with the multimedia label; other types
    // keep the plain kicker.
    updateKickerForArticle(*article, document);
    // Has to follow the properties step, since it copies the summary set there.
    updateBodyForSynthesizedArticle(*article);
    updateArticleWithSectionDictionary(*article, document["section"]);
    updateArticleWithSubsectionDictionary(*article, document["subsection"]);
    // No configuration here, so a synthesized article never gets an author picture.
    updateArticleWithColumnDictionary(*article, document["column"], document["authors"], nullptr);
    updateArticleWithPromotionalMediaDictionary(*article, document["promotional_media"], configuration);
    updateSlugForArticle(*article, document);
    return article;
}

// Reads a smaller set of fields than the full path. The live-blog flag is taken from the document
// itself, where the full path looks inside the "blogpost" record.
void HVQArticleParser::updatePropertiesForSynthesizedArticle(HVQKAPIArticle& article, core::Value const& document) const
{
    if (auto const* live = numberForKey(document, "live_blog_flag"))
        article.setIsLiveBlog(live->boolValue());
    article.setAssetID(asset_values::idForKey(document, "data_id"));
    article.setAssetType(asset_values::string(document, "data_type"));
    article.setHeadline(asset_values::string(document, "headline"));
    if (auto const* url = stringForKey(document, "url")) {
        article.setUrl(std::string(*url));
        article.setCanonicalURLString(*url);
    }
    article.setSummary(asset_values::string(document, "summary"));
    article.setByline(asset_values::string(document, "byline"));
    article.setTinyShareURLString(asset_values::string(document, "short_url"));
    if (auto const* krux = dictionaryForKey(document, "krux"))
        article.setKruxProperties(core::Value(*krux));
}

void HVQArticleParser::updateBodyForSynthesizedArticle(HVQKAPIArticle& article) const
{
    // The body repeats the summary as it stands at this moment; a summary changed later would not
    // reach it.
    article.setBody(article.summary());
    // A fresh helper that has been given no text stands in for the one a translated body would
    // bring.
    article.setCoreTextHelper(std::make_shared<HVQCoreTextHelper>());
    article.setIsBodySynthesizedFromSummary(true);
}

std::shared_ptr<HVQArticle> HVQArticleParser::articleWithDictionary(
    core::Value const& document, bool isBlog, HVQParserConfiguration const* configuration)
{
    // The temporary article lives until the end of this statement, so the raw pointer is valid for
    // the translation only. A document that was refused arrives at the translator as null.
    return articleTranslator()->translateArticle(KAPIArticleWithDictionary(document, isBlog, configuration).get());
}

std::shared_ptr<HVQArticle> HVQArticleParser::synthesizedArticleWithDictionary(
    core::Value const& document, HVQParserConfiguration const* configuration)
{
    // Same lifetime as above: the synthesized article is released once the translator has
    // returned.
    return articleTranslator()->translateArticle(KAPISynthesizedArticleWithDictionary(document, configuration).get());
}

// Creates the parser on first need and keeps it. The returned reference is to the member itself,
// so it is valid only as long as this object.
std::shared_ptr<HVQMultimediaParser> const& HVQArticleParser::multimediaParser()
{
    if (!m_multimediaParser)
        m_multimediaParser = std::make_shared<HVQMultimediaParser>();
    return m_multimediaParser;
}

// Used only for author pictures here, so a parser that meets none does not create it.
std::shared_ptr<HVQImageParser> const& HVQArticleParser::imageParser()
{
    if (!m_imageParser)
        m_imageParser = std::make_shared<HVQImageParser>();
    return m_imageParser;
}

std::shared_ptr<HVQKAPIArticleTranslator> const& HVQArticleParser::articleTranslator()
{
    // The constructor takes no translator, so the first translation creates it and later ones
    // share it.
    if (!m_articleTranslator)
        m_articleTranslator = std::make_shared<HVQKAPIArticleTranslator>();
    return m_articleTranslator;
}
