#pragma once

#include "platform/core/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

class HVQInteractive;
class HVQKAPIInteractive;
class HVQKAPIMultimediaTranslator;
class HVQParserConfiguration;

// Reads interactive graphics, promos and the social posts embedded in
// articles. Every reading gives none for an interactive without a URL.
class HVQInteractiveParser {
public:
    HVQInteractiveParser() = default;

    std::shared_ptr<HVQKAPIInteractive> KAPIInteractiveWithDictionary(
        core::Value const& document, HVQParserConfiguration const* configuration) const;
    // The caller derives the post's id from its key.
    std::shared_ptr<HVQKAPIInteractive> KAPISocialMediaEmbeddedInteractiveWithDictionary(
        core::Value const& document, std::optional<std::int64_t> assetID, HVQParserConfiguration const*) const;
    std::shared_ptr<HVQInteractive> interactiveWithDictionary(
        core::Value const& document, HVQParserConfiguration const* configuration);

    std::shared_ptr<HVQKAPIInteractive> articleInteractiveWithDictionary(
        core::Value const& document, HVQParserConfiguration const* configuration) const;
    std::shared_ptr<HVQKAPIInteractive> promoInteractiveWithDictionary(
        core::Value const& document, HVQParserConfiguration const* configuration) const;
    std::shared_ptr<HVQKAPIInteractive> embeddedSocialMediaPostWithDictionary(
        core::Value const& document, std::optional<std::int64_t> assetID, HVQParserConfiguration const*) const;
    // Sets the height of the interactive's size from the headline part that
    // names the device's height key, keeping its width.
    static void parseSizeFromTitleHackForInteractive(
        HVQKAPIInteractive& interactive, std::string_view heightString, HVQParserConfiguration const* configuration);

    static bool dictionaryIsPromoInteractive(core::Value const& document);
    static bool dictionaryIsArticleInteractive(core::Value const& document);
    static bool dictionaryIsSocialMediaEmbeddedInteractive(core::Value const& document);

    std::shared_ptr<HVQKAPIMultimediaTranslator> const& multimediaTranslator();
    void setMultimediaTranslator(std::shared_ptr<HVQKAPIMultimediaTranslator> value)
    {
        m_multimediaTranslator = std::move(value);
    }

private:
    std::shared_ptr<HVQKAPIMultimediaTranslator> m_multimediaTranslator;
};
