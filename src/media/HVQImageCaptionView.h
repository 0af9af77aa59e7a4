#pragma once

#include "platform/text/AttributedString.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

class HVQImage;

namespace ui {
class Label;
class TextView;
}

// The dark caption panel over the bottom of a full-screen picture: title,
// caption with links, and the credit in capitals. It stacks its parts and
// docks to the bottom of its superview with the height its visible parts
// need; the slideshow moves, resizes and fades it.
class HVQImageCaptionView : public ui::View {
public:
    HVQImageCaptionView(std::shared_ptr<HVQImage> const& image, gfx::Rect frame);
    explicit HVQImageCaptionView(gfx::Rect frame);
    void didInit();

    std::shared_ptr<ui::Label> const& titleLabel() const { return m_titleLabel; }
    std::shared_ptr<ui::TextView> const& captionTextView() const { return m_captionTextView; }
    std::shared_ptr<ui::Label> const& kickerLabel() const { return m_kickerLabel; }

    // Set by the slideshow while the panel is expanded; not read here.
    bool isCaptionExtended() const { return m_captionExtended; }
    void setCaptionExtended(bool extended) { m_captionExtended = extended; }
    // True keeps the panel at its current top instead of docking it.
    bool isCaptionHidden() const { return m_captionHidden; }
    void setCaptionHidden(bool hidden) { m_captionHidden = hidden; }

    void setupCaptionViewWithHVQImage(std::shared_ptr<HVQImage> const& image);
    void setupTitleLabelForTitle(std::string const& title);
    void setupCaptionTextViewForAttributedTitle(text::AttributedString const& caption);
    void setupKickerLabelForTitle(std::string const& credit);

    void layoutSubviews() override;
    void layoutCaptionViewSubviews();
    void layoutCaptionView();
    // What the caption and the credit add below the title.
    double heightToChange() const;

private:
    void setupSubviews();

    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::TextView> m_captionTextView;
    std::shared_ptr<ui::Label> m_kickerLabel;
    bool m_captionExtended = false;
    bool m_captionHidden = false;
    std::shared_ptr<HVQImage> m_initialImage;
};
