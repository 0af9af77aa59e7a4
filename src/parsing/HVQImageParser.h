#pragma once

#include "platform/core/Value.h"

#include <memory>
#include <string>
#include <vector>

class HVQImage;
class HVQKAPIImage;
class HVQKAPIMultimediaTranslator;

// Reads an image document ("image_crops", "credit", "data_id", "caption")
// into the crop the caller prefers most among those the document offers.
class HVQImageParser {
public:
    HVQImageParser() = default;

    // None for a document that is no dictionary, an empty crop list, no
    // crops, or none of the preferred ones.
    std::shared_ptr<HVQKAPIImage> KAPIImageWithDictionary(
        core::Value const& document, std::vector<std::string> const& preferredCrops) const;
    // The document's own fields, without those of a crop: "credit",
    // "data_id" and the caption.
    static void setDocumentFields(HVQKAPIImage& image, core::Value const& document);
    // A rendition of a picture whose other fields are base's (read once for
    // all of its renditions): the preferred crop's size, URL and name, with
    // documentURL for a crop without a URL. None where
    // KAPIImageWithDictionary gives none.
    std::shared_ptr<HVQKAPIImage> KAPIImageWithTemplate(HVQKAPIImage const& base, core::Value const& document,
        std::vector<std::string> const& preferredCrops, core::String const* documentURL) const;
    std::shared_ptr<HVQImage> imageWithDictionary(
        core::Value const& document, std::vector<std::string> const& preferredCrops);

    std::shared_ptr<HVQKAPIMultimediaTranslator> const& multimediaTranslator();
    void setMultimediaTranslator(std::shared_ptr<HVQKAPIMultimediaTranslator> value)
    {
        m_multimediaTranslator = std::move(value);
    }

private:
    std::shared_ptr<HVQKAPIMultimediaTranslator> m_multimediaTranslator;
};
