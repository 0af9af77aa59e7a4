#include "parsing/HVQImageParser.h"

#include "config/HVQConfiguration.h"
#include "foundation/DictionaryAdditions.h"
#include "model/HVQImage.h"
#include "model/HVQKAPIImage.h"
#include "parsing/HVQAssetValues.h"
#include "parsing/HVQKAPIMultimediaTranslator.h"

namespace {

struct ChosenCrop {
    std::string const* name = nullptr;
    core::Dictionary const* crop = nullptr;
};

// A crop entry that is no object does not count as offered.
ChosenCrop chosenCrop(core::Value const& document, std::vector<std::string> const& preferredCrops)
{
    if (!document.isDictionary() || preferredCrops.empty())
        return {};
    auto const* crops = dictionaryForKey(document, "image_crops");
    if (!crops || crops->empty())
        return {};
    for (auto const& name : preferredCrops) {
        if (auto const* crop = dictionaryForKey(*crops, name))
            return { &name, crop };
    }
    return {};
}

void setCropFields(HVQKAPIImage& image, ChosenCrop const& chosen)
{
    auto const& crop = *chosen.crop;
    if (auto const* width = numberForKey(crop, "width"))
        image.setWidth(width->doubleValue());
    if (auto const* height = numberForKey(crop, "height"))
        image.setHeight(height->doubleValue());
    if (auto const* url = stringForKey(crop, "url")) {
        image.setUrl(std::string(*url));
        image.setCanonicalURLString(*url);
    }
    // Testers see which rendition was chosen.
    if (!HVQConfiguration::isAppStore())
        image.setCrop(*chosen.name);
}

}

std::shared_ptr<HVQKAPIImage> HVQImageParser::KAPIImageWithDictionary(
    core::Value const& document, std::vector<std::string> const& preferredCrops) const
{
    auto const chosen = chosenCrop(document, preferredCrops);
    if (!chosen.crop)
        return nullptr;
    auto image = std::make_shared<HVQKAPIImage>();
    setCropFields(*image, chosen);
    setDocumentFields(*image, document);
    return image;
}

void HVQImageParser::setDocumentFields(HVQKAPIImage& image, core::Value const& document)
{
    image.setCredit(asset_values::string(document, "credit"));
    image.setAssetID(asset_values::idForKey(document, "data_id"));
    if (auto const* caption = dictionaryForKey(document, "caption")) {
        if (!asset_values::numberIsTrue(numberForKey(*caption, "hide_caption_hp"))) {
            if (auto const* full = stringForKey(*caption, "full"))
                image.setCaptionFull(std::string(*full));
            if (auto const* html = stringForKey(*caption, "html_full"))
                image.setCaptionFullHTML(std::string(*html));
            if (auto const* brief = stringForKey(*caption, "short"))
                image.setCaptionShort(std::string(*brief));
        }
    }
}

std::shared_ptr<HVQKAPIImage> HVQImageParser::KAPIImageWithTemplate(HVQKAPIImage const& base,
    core::Value const& document, std::vector<std::string> const& preferredCrops, core::String const* documentURL) const
{
    auto const chosen = chosenCrop(document, preferredCrops);
    if (!chosen.crop)
        return nullptr;
    auto image = std::make_shared<HVQKAPIImage>(base);
    setCropFields(*image, chosen);
    if (image->url().empty() && documentURL) {
        image->setUrl(std::string(*documentURL));
        image->setCanonicalURLString(*documentURL);
    }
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
