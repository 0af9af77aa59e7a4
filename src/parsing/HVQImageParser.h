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
