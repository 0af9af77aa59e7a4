/*
 * Picks one crop of an image document by the caller's order of preference and copies its size and
 * URL into an image. A single image then gets the document's credit, id and caption; a set of
 * renditions instead starts from a base image that has its fields already. Both ways share the
 * same crop choice and field reading. The translator, created on demand, turns the result into the
 * model's image type.
 */
#include "parsing/HVQImageParser.h"

#include "config/HVQConfiguration.h"
#include "foundation/DictionaryAdditions.h"
#include "model/HVQImage.h"
#include "model/HVQKAPIImage.h"
#include "parsing/HVQAssetValues.h"
#include "parsing/HVQKAPIMultimediaTranslator.h"

namespace {

// Both pointers are set or both are null. They borrow from the caller's preference list and from
// the document, which must outlive this value.
struct ChosenCrop {
    std::string const* name = nullptr;
    core::Dictionary const* crop = nullptr;
};

// A crop entry that is no object does not count as offered.
ChosenCrop chosenCrop(core::Dictionary const* crops, std::vector<std::string> const& preferredCrops)
{
    if (!crops || crops->empty())
        return {};
    // The caller's order decides, not the document's. If "square" then "wide" are preferred and
    // the document offers only "wide", then "wide" is chosen.
    for (auto const& name : preferredCrops) {
        if (auto const* crop = dictionaryForKey(*crops, name))
            return { &name, crop };
    }
    return {};
}

core::Dictionary const* cropsOf(core::Value const& document)
{
    return document.isDictionary() ? dictionaryForKey(document, "image_crops") : nullptr;
}

// A crop has few fields, so they are read in one pass over them; a field of
// another type is left to the typed look-up, which says so in the log.
void setCropFields(HVQKAPIImage& image, ChosenCrop const& chosen)
{
    // The crop is dereferenced unchecked, so callers must first return when none was chosen.
    auto const& crop = *chosen.crop;
    for (auto const& [key, value] : crop.entries()) {
        // A null field counts as absent and leaves the image's value as it was, without reaching
        // the typed look-up.
        if (value.isNull())
            continue;
        if (key == "width") {
            if (auto const* width = value.isNumber() ? &value : numberForKey(crop, key))
                image.setWidth(width->doubleValue());
        } else if (key == "height") {
            if (auto const* height = value.isNumber() ? &value : numberForKey(crop, key))
                image.setHeight(height->doubleValue());
        } else if (key == "url") {
            // Both forms of the URL are set together, so they stay in step.
            if (auto const* url = value.isString() ? value.asString() : stringForKey(crop, key)) {
                image.setUrl(std::string(*url));
                image.setCanonicalURLString(*url);
            }
        }
    }
    // Testers see which rendition was chosen.
    if (!HVQConfiguration::isAppStore())
        image.setCrop(*chosen.name);
}

}

std::shared_ptr<HVQKAPIImage> HVQImageParser::KAPIImageWithDictionary(
    core::Value const& document, std::vector<std::string> const& preferredCrops) const
{
    if (preferredCrops.empty())
        return nullptr;
    // The crop is chosen before the image is created, so a document without a usable crop gives
    // null and no half-filled image.
    auto const chosen = chosenCrop(cropsOf(document), preferredCrops);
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
        // The hide flag suppresses all three caption texts at once. Otherwise each is set on its
        // own, and a missing one leaves its field untouched.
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

// Nothing is copied: the base image, the document and the URL string must all outlive this object.
HVQImageParser::Renditions::Renditions(
    HVQKAPIImage const& base, core::Value const& document, core::String const* documentURL)
    : m_base(base)
    , m_crops(cropsOf(document))
    , m_documentURL(documentURL)
{
}

std::shared_ptr<HVQKAPIImage> HVQImageParser::Renditions::make(
    std::vector<std::string> const& preferredCrops, bool thumbnail)
{
    auto const chosen = chosenCrop(m_crops, preferredCrops);
    if (!chosen.crop)
        return nullptr;
    // Renditions of one crop differ at most in being a thumbnail: a crop
    // already read is copied. Each slot keeps an item of its own, so a change
    // to one leaves the others.
    HVQKAPIImage const* sameCrop = nullptr;
    // Crops are compared by address, which works because they all point into one document. If six
    // calls choose the same crop, it is read once and copied five times.
    for (std::size_t index = 0; index < m_madeCount && !sameCrop; ++index) {
        if (m_made[index].crop == chosen.crop)
            sameCrop = m_made[index].image.get();
    }
    std::shared_ptr<HVQKAPIImage> image;
    if (sameCrop) {
        image = std::make_shared<HVQKAPIImage>(*sameCrop);
        // The remembered image is the very object handed out first and may since have been marked
        // as a thumbnail, so the copy goes back to the base's flag.
        image->setIsThumbnail(m_base.isThumbnail());
    } else {
        image = std::make_shared<HVQKAPIImage>(m_base);
        setCropFields(*image, chosen);
        // The document's URL fills in only if the URL is still empty after the base was copied and
        // the crop was read.
        if (image->url().empty() && m_documentURL) {
            image->setUrl(std::string(*m_documentURL));
            image->setCanonicalURLString(*m_documentURL);
        }
        // When all slots are taken the image is still returned, just not remembered, so its crop
        // would be read again next time.
        if (m_madeCount < m_made.size())
            m_made[m_madeCount++] = { chosen.crop, image };
    }
    if (thumbnail)
        image->setIsThumbnail(true);
    return image;
}

std::shared_ptr<HVQImage> HVQImageParser::imageWithDictionary(
    core::Value const& document, std::vector<std::string> const& preferredCrops)
{
    // The intermediate image lives only until this call ends; the translator receives null when no
    // crop was found.
    return multimediaTranslator()->translateImage(KAPIImageWithDictionary(document, preferredCrops).get());
}

std::shared_ptr<HVQKAPIMultimediaTranslator> const& HVQImageParser::multimediaTranslator()
{
    // Created at first use unless one was set before. Setting null makes the next call create a
    // new one.
    if (!m_multimediaTranslator)
        m_multimediaTranslator = std::make_shared<HVQKAPIMultimediaTranslator>();
    return m_multimediaTranslator;
}
