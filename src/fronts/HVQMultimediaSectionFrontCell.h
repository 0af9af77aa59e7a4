#pragma once

#include "fronts/HVQCollectionViewCell.h"

#include "platform/gfx/Image.h"
#include "platform/text/Attributes.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class HVQMultimediaSectionFrontItem;
class HVQVideoShareOverlayView;

namespace text {
class Font;
}

// The base of the front's multimedia cells: an image, a kicker and a
// headline stacked top to bottom, a type icon over the image and a play and
// share overlay. The class values are virtual members so that subclasses
// change fonts, image height and icon; the measuring uses the same values.
class HVQMultimediaSectionFrontCell : public HVQCollectionViewCell {
public:
    using HVQCollectionViewCell::HVQCollectionViewCell;
    void didInit();

    // --- Class values of the base
    static std::shared_ptr<text::Font> baseKickerFont();
    static std::shared_ptr<text::Font> baseHeadlineFont();
    static constexpr double paddingAboveKicker = 6;
    static constexpr double paddingAboveHeadline = 4;
    static constexpr double paddingBelowHeadline = 12;
    static constexpr double kickerHeightLimit = 50;
    static constexpr double headlineHeightLimit = 150;
    // Only a phone interface is tall, so the tablet takes the narrow width.
    static bool interfaceIsTall();
    static bool shouldReturnWiderCell();
    static double baseCellWidth();

    // What a subclass overrides.
    virtual std::shared_ptr<text::Font> headlineFont() const { return baseHeadlineFont(); }
    virtual std::shared_ptr<text::Font> kickerFont() const { return baseKickerFont(); }
    virtual double imageHeight() const { return 0; }
    virtual std::shared_ptr<gfx::Image const> overlayIconImage() const { return nullptr; }
    virtual double cellWidth() const { return baseCellWidth(); }
    virtual double yOriginForImageView() const { return 0; }
    text::Attributes headlineAttributes() const;
    text::Attributes kickerAttributes() const;

    static text::Attributes headlineAttributesWithFont(std::shared_ptr<text::Font> font);
    static text::Attributes kickerAttributesWithFont(std::shared_ptr<text::Font> font);
    // Bounding heights from the line-fragment origin, capped and rounded up; 0 for no text.
    static double heightForHeadline(
        std::optional<std::string> const& text, text::Attributes const& attributes, double width);
    static double heightForKicker(
        std::optional<std::string> const& text, text::Attributes const& attributes, double width);
    // The stack for the base's values.
    static double cellHeightForSectionFrontItem(HVQMultimediaSectionFrontItem const& item);
    static double stackHeight(HVQMultimediaSectionFrontItem const& item, text::Attributes const& kickerAttributes,
        text::Attributes const& headlineAttributes, double imageHeight, double width);

    // --- The cell
    std::shared_ptr<ui::ImageView> const& imageView() const { return m_imageView; }
    std::shared_ptr<ui::Label> const& kickerLabel() const { return m_kickerLabel; }
    std::shared_ptr<ui::Label> const& headlineLabel() const { return m_headlineLabel; }
    std::shared_ptr<ui::ImageView> const& overlayIconImageView() const { return m_overlayIconImageView; }
    std::shared_ptr<HVQVideoShareOverlayView> const& shareOverlayView() const { return m_shareOverlayView; }
    std::shared_ptr<ui::GestureRecognizer> const& longPressGestureRecognizer() const { return m_longPress; }
    void setLongPressGestureRecognizer(std::shared_ptr<ui::GestureRecognizer> value) { m_longPress = std::move(value); }

    std::optional<std::string> const& headlineText() const { return m_headlineText; }
    void setHeadlineText(std::optional<std::string> text);
    std::optional<std::string> const& kickerText() const { return m_kickerText; }
    void setKickerText(std::optional<std::string> text);
    bool shareOverlayHidden() const;
    void setShareOverlayHidden(bool hidden);
    std::function<void()> playButtonTappedBlock() const;
    void setPlayButtonTappedBlock(std::function<void()> block);
    std::function<void()> shareButtonTappedBlock() const;
    void setShareButtonTappedBlock(std::function<void()> block);

    void setHighlighted(bool highlighted) override;
    void layoutSubviews() override;
    void layoutShareOverlayViewWithFrame(gfx::Rect frame);
    bool canBecomeFirstResponder() const override { return true; }

private:
    std::shared_ptr<ui::ImageView> m_imageView;
    std::shared_ptr<ui::Label> m_kickerLabel;
    std::shared_ptr<ui::Label> m_headlineLabel;
    std::shared_ptr<ui::ImageView> m_overlayIconImageView;
    std::shared_ptr<HVQVideoShareOverlayView> m_shareOverlayView;
    std::shared_ptr<ui::GestureRecognizer> m_longPress;
    std::optional<std::string> m_headlineText;
    std::optional<std::string> m_kickerText;
};
