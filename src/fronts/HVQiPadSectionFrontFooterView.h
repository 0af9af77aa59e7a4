#pragma once

#include "platform/ui/CollectionView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

class HVQSection;

// "More in <title>" with a plus sign, closing a section's block; a tap on
// it expands the section.
class HVQiPadSectionFrontFooterView : public ui::CollectionReusableView {
public:
    using ui::CollectionReusableView::CollectionReusableView;
    void didInit();

    std::optional<ui::IndexPath> indexPath() const { return m_indexPath; }
    void setIndexPath(std::optional<ui::IndexPath> indexPath) { m_indexPath = indexPath; }
    std::shared_ptr<ui::Label> const& moreInLabel() const { return m_moreInLabel; }
    std::shared_ptr<ui::ImageView> const& extraPlusImageView() const { return m_extraPlusImageView; }
    // The controller installs one recognizer the first time it hands the view out.
    std::shared_ptr<ui::TapGestureRecognizer> const& tapRecognizer() const { return m_tapRecognizer; }
    void setTapRecognizer(std::shared_ptr<ui::TapGestureRecognizer> recognizer);

    void setBackgroundColor(std::optional<gfx::Color> color) override;
    // Fills the label; an empty or missing title clears it, so a reused
    // footer never shows the previous section's title.
    void setSection(HVQSection const* section);
    void layoutSubviews() override;

    // The label's text for a title (empty for an empty title).
    static text::AttributedString moreInTextForTitle(std::string_view title);

private:
    void setupExtraPlusImageView();
    void setupMoreInLabel();

    std::optional<ui::IndexPath> m_indexPath;
    std::shared_ptr<ui::Label> m_moreInLabel;
    std::shared_ptr<ui::ImageView> m_extraPlusImageView;
    std::shared_ptr<ui::TapGestureRecognizer> m_tapRecognizer;
};

// The minus sign under an expanded section: it takes touches only in a
// 200-point square around the sign and lets the rest through.
class HVQiPadSectionFrontExpandedFooter : public ui::View {
public:
    HVQiPadSectionFrontExpandedFooter();
    explicit HVQiPadSectionFrontExpandedFooter(gfx::Rect frame);
    // Adds the sign; the view is made with core::make.
    void didInit();

    std::shared_ptr<void> const& referenceObject() const { return m_referenceObject; }
    void setReferenceObject(std::shared_ptr<void> object) { m_referenceObject = std::move(object); }
    std::shared_ptr<ui::ImageView> const& imageView() const { return m_imageView; }

    gfx::Rect tappableRect() const;
    void layoutSubviews() override;
    ui::View* hitTest(gfx::Point p, ui::Event* event) override;

private:
    std::shared_ptr<void> m_referenceObject;
    std::shared_ptr<ui::ImageView> m_imageView;
};
