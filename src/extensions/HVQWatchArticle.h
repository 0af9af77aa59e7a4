#pragma once

#include "platform/core/Coding.h"
#include "platform/gfx/Color.h"
#include "platform/text/AttributedString.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gfx {
class Image;
}

// One ranked part of a Watch story: a one-line teaser, a text or bullet
// item, or an image with its crop for the watch's size.
class HVQWatchArticleElement : public core::Coding {
public:
    static constexpr std::string_view archiveName = "HVQWatchArticleElement";

    HVQWatchArticleElement() = default;
    explicit HVQWatchArticleElement(core::KeyedUnarchiver& coder);
    std::string_view archiveClassName() const override { return archiveName; }
    // In the order type, text, image, image credit, image URL.
    void encodeWithCoder(core::KeyedArchiver& coder) const override;

    std::optional<std::string> type;
    std::optional<std::string> text;
    std::shared_ptr<gfx::Image const> image;
    std::optional<std::string> imageURL;
    std::optional<std::string> imageCredit;

    bool hasImage() const { return image != nullptr; }
    bool hasText() const { return text && !text->empty(); }
    // "imageRow" for an image, "bulletPointRow" for anything else.
    std::string rowType() const;
    std::string description() const;
};

// A story of the Watch feed, ready for the Watch extension.
class HVQWatchArticle : public core::Coding {
public:
    static constexpr std::string_view archiveName = "HVQWatchArticle";

    HVQWatchArticle() = default;
    explicit HVQWatchArticle(core::KeyedUnarchiver& coder);
    std::string_view archiveClassName() const override { return archiveName; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override;

    std::vector<std::shared_ptr<HVQWatchArticleElement>> articleElements;
    std::optional<std::string> articleURL;
    std::optional<std::int64_t> identifier;
    std::optional<std::string> kicker;
    std::optional<gfx::Color> backgroundColor;
    std::optional<std::string> toneName;

    // The first element of type "oneline"; none without one.
    std::shared_ptr<HVQWatchArticleElement> onelineElement() const;
    // Face, colour and line height of the article's tone (the shared
    // collection's), at the current watch's size; absent values left out.
    text::Attributes onelineTextAttributes() const;
    // None for an empty string; a story of two or more elements gets a down
    // arrow unless it is hidden.
    std::optional<text::AttributedString> onelineAttributedStringWithString(
        std::optional<std::string> const& string, bool shouldHideArrowCharacter) const;
    std::string description() const;
};

// Whether the paired watch is the 38 mm model (the size the Watch stored).
bool hvqIs38mmWatch();
// Appends a down arrow in the attributes of the string's last character.
void hvqAppendDownArrow(text::AttributedString& string);

// The glance: the first story's teaser and how many stories there are.
class HVQWatchGlanceModel : public core::Coding {
public:
    static constexpr std::string_view archiveName = "HVQWatchGlanceModel";

    HVQWatchGlanceModel() = default;
    explicit HVQWatchGlanceModel(core::KeyedUnarchiver& coder);
    std::string_view archiveClassName() const override { return archiveName; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override;

    std::optional<std::string> onelineString;
    std::uint64_t articleCount = 0;
};

// Registers the Watch records with the unarchiver.
void registerWatchArchiveClasses();
