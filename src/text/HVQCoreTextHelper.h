#pragma once

#include "platform/core/Coding.h"
#include "platform/core/Range.h"
#include "platform/core/URL.h"
#include "platform/core/Value.h"
#include "platform/text/AttributedString.h"
#include "text/HVQFontAdditions.h"
#include "text/HVQHTMLTextAttributes.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the article screens ask of a body's helper.
class HVQArticleBodyTextHelper {
public:
    // The styled text, the blockquote ranges, the ranges of their paragraphs,
    // the removed ranges and the index of the body's last character before
    // the tagline (core::NotFound for an empty body).
    using BuildBlock = std::function<void(std::shared_ptr<text::AttributedString const> text,
        std::vector<core::Range> blockquoteRanges, std::vector<core::Range> blockquoteParagraphs,
        std::vector<core::Range> removedRanges, std::size_t endIndex)>;

    virtual ~HVQArticleBodyTextHelper() = default;
    virtual text::AttributedString attributedStringForBodyText(std::string_view text) = 0;
    // taglineAttributes: dictionaries with "href" and "range" (a boxed range).
    virtual void attributedStringAndAttributesForCoreTextWithBody(std::optional<std::string> const& body,
        std::string_view tagline, text::Attributes const& initialAttributes, core::Value const& taglineAttributes,
        float fontSize, HVQSectionStyle sectionStyle,
        std::optional<std::vector<std::string>> const& filteredBlockquoteClasses, bool shouldFilterYouTubeText,
        BuildBlock const& block)
        = 0;
    virtual std::vector<std::shared_ptr<HVQHTMLTextAttributes>> const& attributes() const = 0;
    virtual core::Value const& linkDictionary() const = 0;
    virtual float fontSize() const = 0;
};

// Holds one body's tag ranges and links, is archived with the article, and
// turns the body into styled text. One build at a time per helper.
class HVQCoreTextHelper : public core::Coding, public HVQArticleBodyTextHelper {
public:
    static constexpr std::string_view className = "HVQCoreTextHelper";
    // Video placeholders the phone screens drop, with the whitespace after them.
    static constexpr std::string_view videoPlaceholderPattern = "\\[Video\\:\\s.*?\\sWatch on YouTube\\.\\]\\s";
    // Links to the video service's embedded player, whose placeholder texts go.
    static constexpr std::string_view videoEmbedPrefix = "http://www.youtube.com/embed/";

    HVQCoreTextHelper() = default;
    explicit HVQCoreTextHelper(core::KeyedUnarchiver&);

    text::AttributedString attributedStringForBodyText(std::string_view text) override;
    void attributedStringAndAttributesForCoreTextWithBody(std::optional<std::string> const& body,
        std::string_view tagline, text::Attributes const& initialAttributes, core::Value const& taglineAttributes,
        float fontSize, HVQSectionStyle sectionStyle,
        std::optional<std::vector<std::string>> const& filteredBlockquoteClasses, bool shouldFilterYouTubeText,
        BuildBlock const& block) override;

    static bool shouldFilterAttributes(
        HVQHTMLTextAttributes const& record, std::optional<std::vector<std::string>> const& blockquoteClasses);
    void addAttributesToAttributedString(text::AttributedString& string, HVQHTMLTextAttributes const& record) const;
    void collectBlockquoteRangesFromAttributedString(
        text::AttributedString const&, HVQHTMLTextAttributes const& record);
    void collectBlockquoteParagraphsFromAttributedString(
        text::AttributedString const& string, HVQHTMLTextAttributes const& record, std::u16string_view body);
    std::vector<std::shared_ptr<HVQHTMLTextAttributes>> attributesAdjustedForFilteredRange(
        std::vector<std::shared_ptr<HVQHTMLTextAttributes>> const& records, std::vector<core::Range> const& removed);
    static std::string linkKeyForRangeLocation(std::size_t location);
    static void moveValueAtLocation(std::size_t oldLocation, std::size_t newLocation, core::Value& dictionary);
    static std::optional<core::URL> URLByAddingPercentEscapesExcludingPoundCharactersForString(
        std::optional<std::string> const& string);

    std::vector<std::shared_ptr<HVQHTMLTextAttributes>> const& attributes() const override { return m_attributes; }
    void setAttributes(std::vector<std::shared_ptr<HVQHTMLTextAttributes>> attributes)
    {
        m_attributes = std::move(attributes);
    }
    core::Value const& linkDictionary() const override { return m_linkDictionary; }
    void setLinkDictionary(core::Value links) { m_linkDictionary = std::move(links); }
    float fontSize() const override { return m_fontSize; }
    void setFontSize(float size) { m_fontSize = size; }
    std::vector<core::Range> const& blockquoteParagraphs() const { return m_blockquoteParagraphs; }
    std::vector<core::Range> const& blockquoteRanges() const { return m_blockquoteRanges; }
    HVQSectionStyle sectionStyle() const { return m_sectionStyle; }
    void setSectionStyle(HVQSectionStyle style) { m_sectionStyle = style; }
    // Null until a full build made it.
    core::Value const& adjustedLinkDictionary() const { return m_adjustedLinkDictionary; }
    void setAdjustedLinkDictionary(core::Value links) { m_adjustedLinkDictionary = std::move(links); }

    std::string description() const;

    std::string_view archiveClassName() const override { return className; }
    void encodeWithCoder(core::KeyedArchiver&) const override;
    static void registerForArchiving();

private:
    std::vector<std::shared_ptr<HVQHTMLTextAttributes>> m_attributes;
    core::Value m_linkDictionary;
    float m_fontSize = 0;
    std::vector<core::Range> m_blockquoteParagraphs;
    std::vector<core::Range> m_blockquoteRanges;
    HVQSectionStyle m_sectionStyle = 0;
    core::Value m_adjustedLinkDictionary;
};

// The colours of article text.
gfx::Color blueLinkColor();
gfx::Color gray51Color();
gfx::Color gray102Color();

// Registers every archivable class of the text subsystem.
void registerTextArchiveClasses();
