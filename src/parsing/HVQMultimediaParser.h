#pragma once

#include "platform/core/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class HVQArticleParser;
class HVQImageParser;
class HVQInteractiveParser;
class HVQKAPIImage;
class HVQKAPIInteractive;
class HVQKAPIMultimedia;
class HVQKAPIMultimediaTranslator;
class HVQMultimedia;
class HVQNewsVideoParser;
class HVQParserConfiguration;
class HVQSlideshowParser;

// Reads media asset documents ("image", "video", "imageslideshow",
// "interactivegraphics", "promo"): the kind's own reader first, then what
// every medium shares, the crops of each display slot among them.
// Collaborators are made on first use, so one instance serves one thread.
class HVQMultimediaParser {
public:
    explicit HVQMultimediaParser(std::shared_ptr<HVQImageParser> imageParser = nullptr,
        std::shared_ptr<HVQSlideshowParser> slideshowParser = nullptr,
        std::shared_ptr<HVQNewsVideoParser> newsVideoParser = nullptr,
        std::shared_ptr<HVQInteractiveParser> interactiveParser = nullptr,
        std::shared_ptr<HVQArticleParser> articleParser = nullptr);

    std::shared_ptr<HVQKAPIMultimedia> KAPIMultimediaWithDictionary(
        core::Value const& document, HVQParserConfiguration const* configuration);
    // A tweet or video post of an article, under the id derived from its key.
    std::shared_ptr<HVQKAPIInteractive> KAPIEmbeddedSocialMediaWithDictionary(
        core::Value const& document, std::optional<std::int64_t> assetID, HVQParserConfiguration const* configuration);
    // One display slot: the preferred crop of an image asset, carrying the
    // asset's own properties.
    std::shared_ptr<HVQKAPIImage> KAPIImageMultimediaWithDictionary(core::Value const& document,
        std::vector<std::string> const& preferredCrops, HVQParserConfiguration const* configuration);
    std::shared_ptr<HVQMultimedia> multimediaWithDictionary(
        core::Value const& document, HVQParserConfiguration const* configuration);

    void addCommonPropertiesToMultimedia(
        HVQKAPIMultimedia* multimedia, core::Value const& document, HVQParserConfiguration const* configuration);
    void addSyntheticArticleWithDictionary(
        core::Value const& document, HVQKAPIInteractive& interactive, HVQParserConfiguration const* configuration);
    // Exact names only: "LARGE" 1, "JUMBO" 2, "FULL_BLEED" 3, else 0.
    static unsigned displaySizeForString(core::String const* text);

    std::shared_ptr<HVQImageParser> const& imageParser();
    void setImageParser(std::shared_ptr<HVQImageParser> value) { m_imageParser = std::move(value); }
    std::shared_ptr<HVQSlideshowParser> const& slideshowParser();
    void setSlideshowParser(std::shared_ptr<HVQSlideshowParser> value) { m_slideshowParser = std::move(value); }
    std::shared_ptr<HVQNewsVideoParser> const& newsVideoParser();
    void setNewsVideoParser(std::shared_ptr<HVQNewsVideoParser> value) { m_newsVideoParser = std::move(value); }
    std::shared_ptr<HVQInteractiveParser> const& interactiveParser();
    void setInteractiveParser(std::shared_ptr<HVQInteractiveParser> value) { m_interactiveParser = std::move(value); }
    std::shared_ptr<HVQArticleParser> const& articleParser();
    void setArticleParser(std::shared_ptr<HVQArticleParser> value) { m_articleParser = std::move(value); }
    std::shared_ptr<HVQKAPIMultimediaTranslator> const& multimediaTranslator();
    void setMultimediaTranslator(std::shared_ptr<HVQKAPIMultimediaTranslator> value)
    {
        m_multimediaTranslator = std::move(value);
    }

    // Media inside media ("promotional_media" of a promotional medium, and
    // so on) is read this many levels deep; deeper ones are left out, since
    // every level reads its source's promotional medium again for each slot.
    static constexpr int maximumNesting = 6;

private:
    // The six display slots of multimedia, from the picture of source (none
    // where source is no image asset).
    void addRenditions(HVQKAPIMultimedia* multimedia, core::Value const& source, bool isImage,
        HVQParserConfiguration const* configuration);
    std::shared_ptr<HVQImageParser> m_imageParser;
    std::shared_ptr<HVQSlideshowParser> m_slideshowParser;
    std::shared_ptr<HVQNewsVideoParser> m_newsVideoParser;
    std::shared_ptr<HVQInteractiveParser> m_interactiveParser;
    std::shared_ptr<HVQArticleParser> m_articleParser;
    std::shared_ptr<HVQKAPIMultimediaTranslator> m_multimediaTranslator;
};
