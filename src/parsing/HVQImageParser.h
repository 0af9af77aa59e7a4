#pragma once

#include "platform/core/Value.h"

#include <array>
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
    // The renditions of one picture, each the crop it prefers most, whose
    // other fields are base's (read once for all of them): the crop's size,
    // URL and name, with documentURL for a crop without a URL. The document's
    // crops are looked up once, and each crop is read once.
    class Renditions {
    public:
        Renditions(HVQKAPIImage const& base, core::Value const& document, core::String const* documentURL);
        // None where KAPIImageWithDictionary gives none. A thumbnail
        // rendition is marked so.
        std::shared_ptr<HVQKAPIImage> make(std::vector<std::string> const& preferredCrops, bool thumbnail);

    private:
        // The first rendition read from each crop; a copy sets its own flag.
        struct Made {
            core::Dictionary const* crop = nullptr;
            std::shared_ptr<HVQKAPIImage const> image;
        };
        HVQKAPIImage const& m_base;
        core::Dictionary const* m_crops;
        core::String const* m_documentURL;
        // A picture has six renditions at most.
        std::array<Made, 6> m_made {};
        std::size_t m_madeCount = 0;
    };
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
