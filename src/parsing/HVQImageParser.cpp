#include "parsing/HVQImageParser.h"

#include "config/HVQConfiguration.h"
#include "foundation/DictionaryAdditions.h"
#include "model/HVQImage.h"
#include "model/HVQKAPIImage.h"
#include "parsing/HVQAssetValues.h"
#include "parsing/HVQKAPIMultimediaTranslator.h"

std::shared_ptr<HVQKAPIImage> HVQImageParser::KAPIImageWithDictionary(
    core::Value const& document, std::vector<std::string> const& preferredCrops) const
{
    if (!document.isDictionary() || preferredCrops.empty())
        return nullptr;
    auto const* crops = dictionaryForKey(document, "image_crops");
    if (!crops || crops->empty())
        return nullptr;

    // A crop entry that is no object does not count as offered.
    std::string const* chosenName = nullptr;
    core::Dictionary const* crop = nullptr;
    for (auto const& name : preferredCrops) {
        if ((crop = dictionaryForKey(*crops, name))) {
            chosenName = &name;
            break;
        }
    }
    if (!crop)
        return nullptr;

    auto image = std::make_shared<HVQKAPIImage>();
    if (auto const* width = numberForKey(*crop, "width"))
        image->setWidth(width->doubleValue());
    if (auto const* height = numberForKey(*crop, "height"))
        image->setHeight(height->doubleValue());
    if (auto const* url = stringForKey(*crop, "url")) {
        image->setUrl(*url);
        image->setCanonicalURLString(*url);
    }
    image->setCredit(asset_values::string(document, "credit"));
    image->setAssetID(asset_values::idForKey(document, "data_id"));

    if (auto const* caption = dictionaryForKey(document, "caption")) {
        if (!asset_values::numberIsTrue(numberForKey(*caption, "hide_caption_hp"))) {
            if (auto const* full = stringForKey(*caption, "full"))
                image->setCaptionFull(*full);
            if (auto const* html = stringForKey(*caption, "html_full"))
                image->setCaptionFullHTML(*html);
            if (auto const* brief = stringForKey(*caption, "short"))
                image->setCaptionShort(*brief);
        }
    }

    // Testers see which rendition was chosen.
    if (!HVQConfiguration::isAppStore())
        image->setCrop(*chosenName);
    return image;
}

std::shared_ptr<HVQImage> HVQImageParser::imageWithDictionary(
    core::Value const& document, std::vector<std::string> const& preferredCrops)
{
    return multimediaTranslator()->translateImage(KAPIImageWithDictionary(document, preferredCrops).get());
}

std::shared_ptr<HVQKAPIMultimediaTranslator> const& HVQImageParser::multimediaTranslator()
{
    if (!m_multimediaTranslator)
        m_multimediaTranslator = std::make_shared<HVQKAPIMultimediaTranslator>();
    return m_multimediaTranslator;
}
