#pragma once

#include "fronts/HVQCollectionViewCell.h"
#include "fronts/HVQFrontText.h"
#include "lists/HVQTextKitLabelHostView.h"

#include "platform/ui/Label.h"

#include <optional>
#include <string>
#include <vector>

class HVQArticle;
class HVQMediaView;
class HVQSection;

// What media cells tell the front when a slideshow, video or interactive
// in them is tapped.
class HVQiPadSectionFrontRichMultimediaDelegate {
public:
    virtual ~HVQiPadSectionFrontRichMultimediaDelegate() = default;
    virtual void richMediaViewWasTapped(HVQMediaView& mediaView) = 0;
};

using HVQFieldList = std::vector<std::string>;

// The text cell of the tablet front: one styled string built from an
// ordered list of article fields. Everything that decides the text and the
// size is static, so the layout measures an item before any cell exists and
// the cell draws the very string that was measured.
class HVQiPadSectionFrontCell : public HVQCollectionViewCell {
public:
    using HVQCollectionViewCell::HVQCollectionViewCell;
    void didInit();

    // --- Measuring and text (no instance needed; a null section is an
    // ordinary section of style 0)
    static gfx::Color kickerColorForArticle(HVQArticle const& article, HVQSection const* section);
    static gfx::Color headlineColorForArticle(HVQArticle const& article, HVQSection const* section);
    static gfx::Color bylineColorForArticle(HVQArticle const& article, HVQSection const* section);
    static double sizeForHeadlineWithStyle(long headlineStyle);
    static bool articleIsLedeStory(HVQArticle const& article);
    static std::shared_ptr<text::Font> headlineFontNameForArticle(
        HVQArticle const& article, double size, HVQSection const* section);
    static text::Attributes headlineAttributesWithStyle(
        long headlineStyle, text::TextAlignment alignment, HVQArticle const& article, HVQSection const* section);
    static text::Attributes summaryAttributesWithSize(double size, HVQSection const* section);
    static text::Attributes bylineAttributesWithSize(
        double size, text::TextAlignment alignment, HVQArticle const& article, HVQSection const* section);
    static text::Attributes kickerAttributesWithColor(gfx::Color color, double size, HVQSection const* section);
    static text::Attributes timestampAttributesWithColor(gfx::Color color, double size);
    static std::optional<text::Attributes> defaultAttributesForFieldWithName(
        std::string_view key, HVQArticle const& article, HVQSection const* section);
    // The same, one shared dictionary for equal attributes (null for an unknown key).
    static std::shared_ptr<text::Attributes const> sharedDefaultAttributesForFieldWithName(
        std::string_view key, HVQArticle const& article, HVQSection const* section);
    static std::optional<std::string> fieldFromArticle(
        HVQArticle const& article, std::string_view key, HVQSection const* section);
    static HVQFieldList const& defaultFields();
    static text::Attributes refreshedCustomAttributes(
        text::Attributes const& attributes, HVQArticle const& article, HVQSection const* section);
    static text::AttributedString attributedStringForArticle(HVQArticle const& article, HVQSection const* section,
        HVQFieldList const* fields, HVQCustomAttributes const* customAttributes);
    // The same without the fields named in leftOut, as if they were not listed.
    static text::AttributedString attributedStringForArticle(HVQArticle const& article, HVQSection const* section,
        HVQFieldList const* fields, HVQCustomAttributes const* customAttributes, HVQFieldList const& leftOut);
    // The same strings, kept: equal fields with equal attributes answer one
    // string per thread until it has not been asked for a while.
    static std::shared_ptr<text::AttributedString const> sharedAttributedStringForArticle(HVQArticle const& article,
        HVQSection const* section, HVQFieldList const* fields, HVQCustomAttributes const* customAttributes);
    static std::shared_ptr<text::AttributedString const> sharedAttributedStringForArticle(HVQArticle const& article,
        HVQSection const* section, HVQFieldList const* fields, HVQCustomAttributes const* customAttributes,
        HVQFieldList const& leftOut);
    // Every thread's kept strings go (benchmarks of a newly loaded front).
    static void forgetBuiltStrings();
    // type 1 in numbered sections (a 32-point gutter for the rank), else 0.
    static gfx::Size sizeWithArticle(HVQArticle const& article, HVQSection const* section, HVQFieldList const* fields,
        HVQCustomAttributes const* attributes, gfx::EdgeInsets insets, double width, int type);
    // The accessibility label: the default fields without a section, joined by ": ".
    static std::string accessibilityLabelForArticle(HVQArticle const& article);

    // --- The cell
    std::shared_ptr<HVQArticle> const& article() const { return m_article; }
    virtual void setArticle(std::shared_ptr<HVQArticle> article);
    std::shared_ptr<HVQSection> const& displayedSection() const { return m_displayedSection; }
    void setDisplayedSection(std::shared_ptr<HVQSection> section) { m_displayedSection = std::move(section); }
    std::optional<HVQFieldList> const& fields() const { return m_fields; }
    void setFields(std::optional<HVQFieldList> fields) { m_fields = std::move(fields); }
    std::optional<HVQCustomAttributes> const& customAttributes() const { return m_customAttributes; }
    void setCustomAttributes(std::optional<HVQCustomAttributes> attributes)
    {
        m_customAttributes = std::move(attributes);
    }
    gfx::EdgeInsets insets() const { return m_insets; }
    void setInsets(gfx::EdgeInsets insets);
    gfx::EdgeInsets treatmentLayoutInsets() const;
    std::string const& numberText() const { return m_numberText; }
    void setNumberText(std::string text);
    std::shared_ptr<ui::Label> const& numberLabel() const { return m_numberLabel; }
    std::shared_ptr<HVQTextKitLabelHostView> const& labelView() const { return m_labelView; }
    std::optional<text::AttributedString> const& attributedString() const { return m_attributedString; }
    std::shared_ptr<HVQiPadSectionFrontRichMultimediaDelegate> richMediaDelegate() const
    {
        return m_richMediaDelegate.lock();
    }
    void setRichMediaDelegate(std::weak_ptr<HVQiPadSectionFrontRichMultimediaDelegate> delegate)
    {
        m_richMediaDelegate = std::move(delegate);
    }
    std::shared_ptr<HVQModelObject> representedObject() const override;

    void reloadAttributedString();
    // Shows the string, or rebuilds from the properties when given none.
    void reloadAttributedString(std::optional<text::AttributedString> const& string);
    void setNumberLabelAttributedString();

    void prepareForReuse() override;
    void layoutSubviews() override;
    void setHighlighted(bool highlighted) override;

protected:
    virtual void layoutMedia() { }
    virtual void layoutText();
    void layoutNumberLabel();
    // The section as the class methods take it.
    HVQSection const* section() const { return m_displayedSection.get(); }
    HVQFieldList const* fieldList() const { return m_fields ? &*m_fields : nullptr; }
    HVQCustomAttributes const* customAttributeList() const
    {
        return m_customAttributes ? &*m_customAttributes : nullptr;
    }

private:
    std::shared_ptr<HVQArticle> m_article;
    std::shared_ptr<HVQSection> m_displayedSection;
    std::optional<HVQFieldList> m_fields;
    std::optional<HVQCustomAttributes> m_customAttributes;
    gfx::EdgeInsets m_insets;
    std::string m_numberText;
    std::shared_ptr<ui::Label> m_numberLabel;
    std::shared_ptr<HVQTextKitLabelHostView> m_labelView;
    std::optional<text::AttributedString> m_attributedString;
    std::weak_ptr<HVQiPadSectionFrontRichMultimediaDelegate> m_richMediaDelegate;
};
