/*
 * Turns interactive dictionaries into HVQKAPIInteractive objects, choosing a reader by the
 * document's "data_type". Promos and article graphics enter through KAPIInteractiveWithDictionary,
 * which lets the matching reader build the object, then fills in the body and a fallback URL
 * before testing validity. Tweets and YouTube posts have an entry of their own, because they need
 * an asset id from the caller. interactiveWithDictionary goes one step further and passes the
 * parsed object to the multimedia translator. That translator is the parser's only state, so the
 * reading methods are const.
 */
#include "parsing/HVQInteractiveParser.h"

#include "foundation/DictionaryAdditions.h"
#include "model/HVQInteractive.h"
#include "model/HVQKAPIInteractive.h"
#include "parsing/HVQAssetValues.h"
#include "parsing/HVQKAPIMultimediaTranslator.h"
#include "parsing/HVQParserConfiguration.h"
#include "platform/core/Strings.h"

namespace {

// The match is exact and minds letter case; a document without a "data_type" string matches no
// type.
bool isDataType(core::Value const& document, std::string_view type)
{
    auto const* dataType = stringForKey(document, "data_type");
    return dataType && *dataType == type;
}

}

bool HVQInteractiveParser::dictionaryIsPromoInteractive(core::Value const& document)
{
    return isDataType(document, "promo");
}

bool HVQInteractiveParser::dictionaryIsArticleInteractive(core::Value const& document)
{
    return isDataType(document, "interactivegraphics");
}

// Both levels must match. An "external" document with another sub type, or with none, is refused,
// and embeddedSocialMediaPostWithDictionary relies on that.
bool HVQInteractiveParser::dictionaryIsSocialMediaEmbeddedInteractive(core::Value const& document)
{
    if (!isDataType(document, "external"))
        return false;
    auto const* subType = stringForKey(document, "data_sub_type");
    return subType && (*subType == "twitter" || *subType == "youtube");
}

std::shared_ptr<HVQKAPIInteractive> HVQInteractiveParser::KAPIInteractiveWithDictionary(
    core::Value const& document, HVQParserConfiguration const* configuration) const
{
    if (!document.isDictionary())
        return nullptr;
    // Stays null for every other data type, "external" posts included, and also when the article
    // reader rejects the document.
    std::shared_ptr<HVQKAPIInteractive> interactive;
    if (dictionaryIsPromoInteractive(document))
        interactive = promoInteractiveWithDictionary(document, configuration);
    else if (dictionaryIsArticleInteractive(document))
        interactive = articleInteractiveWithDictionary(document, configuration);
    if (!interactive)
        return nullptr;
    interactive->setBody(asset_values::string(document, "headline"));
    // The article reader has already stored the mobile URL, which wins over the document's. The
    // promo reader sets no URL, so a promo takes its URL from here.
    if (interactive->url().empty())
        interactive->setUrl(asset_values::string(document, "url"));
    // Validity is tested last because the URL may have arrived only through the fallback above.
    return interactive->isValid() ? interactive : nullptr;
}

std::shared_ptr<HVQKAPIInteractive> HVQInteractiveParser::articleInteractiveWithDictionary(
    core::Value const& document, HVQParserConfiguration const* configuration) const
{
    auto const& inner = document["interactivegraphics"];
    auto const& mobile = inner.isDictionary() ? inner["mobile"] : core::Value::null();
    // A missing flag counts as included; only a flag that is present and false drops the graphic.
    auto const* include = numberForKey(mobile, "include_in_compatible_apps");
    if (include && !include->boolValue())
        return nullptr;

    std::string mobileURL = asset_values::string(mobile, "url");
    // Embedding needs the mobile flag and a configuration for an iPhone or iPod. On an iPad, or
    // with a null configuration, the same document becomes a plain article interactive.
    bool embedded = asset_values::numberIsTrue(numberForKey(mobile, "embedded")) && configuration
        && configuration->isiPhoneOriPod();
    auto interactive = std::make_shared<HVQKAPIInteractive>();
    if (embedded) {
        interactive->setType(static_cast<int>(HVQKAPIInteractiveType::EmbeddedWeb));
        interactive->setEmbeddedURL(mobileURL);
        // The widths sit beside the "mobile" dictionary, not inside it. A missing one is stored as
        // 0.
        auto const* minimum = numberForKey(inner, "minimum_width");
        auto const* maximum = numberForKey(inner, "maximum_width");
        interactive->setMinimumWidth(minimum ? static_cast<float>(minimum->doubleValue()) : 0);
        interactive->setMaximumWidth(maximum ? static_cast<float>(maximum->doubleValue()) : 0);
    } else {
        interactive->setType(static_cast<int>(HVQKAPIInteractiveType::Article));
    }
    // An embedded graphic holds the mobile URL twice, as embedded URL and as URL. The move empties
    // the local string, so it has to stay after setEmbeddedURL.
    interactive->setUrl(std::move(mobileURL));
    interactive->setMultimediaLabelText(asset_values::string(document, "multimedia_label"));
    return interactive;
}

std::shared_ptr<HVQKAPIInteractive> HVQInteractiveParser::promoInteractiveWithDictionary(
    core::Value const& document, HVQParserConfiguration const* configuration) const
{
    auto interactive = std::make_shared<HVQKAPIInteractive>();
    // An embedded promo takes its height from the headline and gets no label. Any other promo is
    // typed as an article with a label, and its headline is not searched for a height. The caller
    // adds body and URL in both cases.
    if (asset_values::numberIsTrue(numberForKey(document, "url_embedded"))) {
        interactive->setType(static_cast<int>(HVQKAPIInteractiveType::Promotional));
        if (auto const* headline = stringForKey(document, "headline"))
            parseSizeFromTitleHackForInteractive(*interactive, *headline, configuration);
    } else {
        interactive->setType(static_cast<int>(HVQKAPIInteractiveType::Article));
        interactive->setMultimediaLabelText(asset_values::string(document, "multimedia_label"));
    }
    return interactive;
}

// Splits the headline at commas and reads a number from each part that holds the key. On a phone,
// "HeightPhone500,HeightTablet600" gives two parts: the first loses the 11 letters of
// "HeightPhone" and leaves 500, the second lacks the key and is skipped. If several parts hold the
// key, the last one decides. With no such part the size stays as it was.
void HVQInteractiveParser::parseSizeFromTitleHackForInteractive(
    HVQKAPIInteractive& interactive, std::string_view heightString, HVQParserConfiguration const* configuration)
{
    // A null configuration falls to the phone key.
    std::u16string key = configuration && configuration->isiPad() ? u"HeightTablet" : u"HeightPhone";
    core::SearchOptions ignoringCase;
    ignoringCase.caseInsensitive = true;
    for (auto const& part : core::componentsSeparatedBy(heightString, ",")) {
        std::u16string text = core::toU16(part);
        // The ranges count UTF-16 units, so they are erased from this same converted text. Erasing
        // goes from the last range to the first, so that one removal does not shift the ranges
        // still to come.
        auto found = core::rangesOf(text, key, ignoringCase);
        if (found.empty())
            continue;
        // The key is removed in any letter case, so "heighttablet600" reads 600.
        for (auto it = found.rbegin(); it != found.rend(); ++it)
            text.erase(it->location, it->length);
        float height = core::floatValue(core::fromU16(text));
        interactive.setSize({ interactive.size().width, height });
    }
}

std::shared_ptr<HVQKAPIInteractive> HVQInteractiveParser::KAPISocialMediaEmbeddedInteractiveWithDictionary(
    core::Value const& document, std::optional<std::int64_t> assetID, HVQParserConfiguration const* configuration) const
{
    return embeddedSocialMediaPostWithDictionary(document, assetID, configuration);
}

std::shared_ptr<HVQKAPIInteractive> HVQInteractiveParser::embeddedSocialMediaPostWithDictionary(
    core::Value const& document, std::optional<std::int64_t> assetID, HVQParserConfiguration const*) const
{
    if (!document.isDictionary() || !dictionaryIsSocialMediaEmbeddedInteractive(document))
        return nullptr;
    auto post = std::make_shared<HVQKAPIInteractive>();
    post->setAssetID(assetID);
    post->setPostingID(asset_values::string(document, "idx"));
    post->setUrl(asset_values::string(document, "url"));
    // The guard above let only "twitter" and "youtube" through, so the else branch can take
    // YouTube for granted.
    if (asset_values::string(document, "data_sub_type") == "twitter") {
        auto const* twitter = dictionaryForKey(document, "twitter");
        if (!twitter)
            return nullptr;
        post->setType(static_cast<int>(HVQKAPIInteractiveType::Tweet));
        auto read = [&](std::string_view key) {
            auto const* value = stringForKey(*twitter, key);
            return value ? std::string(*value) : std::string();
        };
        post->setScreenName(read("screen_name"));
        post->setName(read("name"));
        post->setText(read("text"));
        // Only the exact string "Y" turns media on; without the key the post keeps its default.
        if (auto const* showMedia = stringForKey(*twitter, "show_media"))
            post->setShouldShowMedia(*showMedia == "Y");
    } else {
        auto const* youtube = dictionaryForKey(document, "youtube");
        if (!youtube)
            return nullptr;
        post->setType(static_cast<int>(HVQKAPIInteractiveType::EmbeddedVideoPost));
        if (auto const* caption = stringForKey(*youtube, "caption"))
            post->setCaptionFull(std::string(*caption));
        if (auto const* credit = stringForKey(*youtube, "credit"))
            post->setCredit(std::string(*credit));
    }
    return post->isValid() ? post : nullptr;
}

std::shared_ptr<HVQInteractive> HVQInteractiveParser::interactiveWithDictionary(
    core::Value const& document, HVQParserConfiguration const* configuration)
{
    // A failed parse passes null on and comes back as null. The temporary shared pointer lives
    // until the call returns, so the raw pointer stays valid throughout it.
    return multimediaTranslator()->translateInteractive(KAPIInteractiveWithDictionary(document, configuration).get());
}

std::shared_ptr<HVQKAPIMultimediaTranslator> const& HVQInteractiveParser::multimediaTranslator()
{
    if (!m_multimediaTranslator)
        m_multimediaTranslator = std::make_shared<HVQKAPIMultimediaTranslator>();
    return m_multimediaTranslator;
}
