#pragma once

#include "platform/core/Range.h"
#include "platform/core/URL.h"
#include "platform/text/AttributedString.h"
#include "text/HVQFontAdditions.h"
#include "text/HVQTagRangeAttribute.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class HVQArticle;
class HVQCoreTextHelper;

// Formats an article's body and tagline into one styled string, and applies
// the body's tag styles for lean tag records when a caller asks.
class HVQArticleTextFormatter {
public:
    HVQArticleTextFormatter(
        std::shared_ptr<HVQArticle const> article, HVQSectionStyle sectionStyle, text::Attributes initialAttributes);
    ~HVQArticleTextFormatter();

    // Builds attributedBodyString: the body in the initial attributes, then
    // a newline and the italic tagline with its links. No tag styles.
    void format();
    void addAttributesToAttributedString(text::AttributedString& string, HVQTagRangeAttribute const& record) const;
    void collectBlockquoteRangesFromAttributedString(
        text::AttributedString const& string, HVQTagRangeAttribute const& record);
    void collectBlockquoteParagraphsFromAttributedString(
        text::AttributedString const& string, HVQTagRangeAttribute const& record, std::u16string_view body);
    static std::string linkKeyForRangeLocation(std::size_t location);
    static std::optional<core::URL> URLByAddingPercentEscapesExcludingPoundCharactersForString(
        std::optional<std::string> const& string);

    std::shared_ptr<HVQArticle const> const& article() const { return m_article; }
    void setArticle(std::shared_ptr<HVQArticle const> article) { m_article = std::move(article); }
    HVQSectionStyle sectionStyle() const { return m_sectionStyle; }
    void setSectionStyle(HVQSectionStyle style);
    text::Attributes const& initialAttributes() const { return m_initialAttributes; }
    void setInitialAttributes(text::Attributes attributes) { m_initialAttributes = std::move(attributes); }
    std::shared_ptr<text::AttributedString> const& attributedBodyString() const { return m_attributedBodyString; }
    std::vector<core::Range> const& blockquoteRanges() const { return m_blockquoteRanges; }
    std::vector<core::Range> const& blockquoteParagraphs() const { return m_blockquoteParagraphs; }
    // The index of the body's last character; core::NotFound for an empty body.
    std::size_t enderPosition() const { return m_enderPosition; }

private:
    std::shared_ptr<HVQArticle const> m_article;
    HVQSectionStyle m_sectionStyle;
    text::Attributes m_initialAttributes;
    std::shared_ptr<text::AttributedString> m_attributedBodyString;
    std::vector<core::Range> m_blockquoteRanges;
    std::vector<core::Range> m_blockquoteParagraphs;
    std::size_t m_enderPosition = core::NotFound;
    // The full build's tag styles, shared rather than written twice.
    std::unique_ptr<HVQCoreTextHelper> m_styles;
};

// What a headline takes from its style provider; each value may be absent.
class HVQAttributedHeadlineStyling {
public:
    virtual ~HVQAttributedHeadlineStyling() = default;
    virtual std::shared_ptr<text::Font const> headlineFont() const = 0;
    virtual std::shared_ptr<text::Font const> bannerFont() const = 0;
    virtual std::optional<gfx::Color> headlineColor() const = 0;
    virtual std::shared_ptr<text::ParagraphStyle const> paragraphStyle() const = 0;
};

class HVQAttributedHeadlineProvider {
public:
    explicit HVQAttributedHeadlineProvider(std::shared_ptr<HVQAttributedHeadlineStyling const> styleProvider);

    // The headline in the provider's colour, font and paragraph style, each
    // only when given.
    text::AttributedString attributedStringWithHeadline(std::string_view headline) const;

    std::shared_ptr<HVQAttributedHeadlineStyling const> const& styleProvider() const { return m_styleProvider; }
    void setStyleProvider(std::shared_ptr<HVQAttributedHeadlineStyling const> p) { m_styleProvider = std::move(p); }
    // Kept, not read.
    std::shared_ptr<text::ParagraphStyle const> const& paragraphStyle() const { return m_paragraphStyle; }
    void setParagraphStyle(std::shared_ptr<text::ParagraphStyle const> s) { m_paragraphStyle = std::move(s); }

private:
    std::shared_ptr<HVQAttributedHeadlineStyling const> m_styleProvider;
    std::shared_ptr<text::ParagraphStyle const> m_paragraphStyle;
};
