/*
 * Declares a control that keeps its title, colour and image settings in maps keyed by control
 * state and shows the ones that fit the state it is in. Values are written per state, read back
 * through a shared fallback lookup, and copied to a label and an image view that the button owns.
 * The current values are worked out from the state on each call and not cached.
 */
#pragma once

#include "platform/text/AttributedString.h"
#include "platform/ui/Control.h"

#include <map>
#include <optional>

namespace gfx {
class Image;
}

namespace ui {

enum class ButtonType : int { Custom = 0, System = 1 };

// A control with a title, an image and a background image per state. The
// state's value falls back to the normal state's, as on the device.
class Button : public Control {
public:
    Button();
    explicit Button(gfx::Rect frame);
    explicit Button(ButtonType type);
    // The platform's factory.
    static std::shared_ptr<Button> buttonWithType(ButtonType type);

    // Puts the label and the image view into the tree and fills them for the first time. The
    // constructors make the two but do not add them, so until this has run the button shows
    // neither.
    void didInit();

    ButtonType buttonType() const { return m_type; }

    void setTitle(std::optional<std::string> title, unsigned state);
    std::optional<std::string> titleForState(unsigned state) const;
    void setAttributedTitle(std::optional<text::AttributedString> title, unsigned state);
    std::optional<text::AttributedString> attributedTitleForState(unsigned state) const;
    void setTitleColor(std::optional<gfx::Color> color, unsigned state);
    gfx::Color titleColorForState(unsigned state) const;
    void setImage(std::shared_ptr<gfx::Image const> image, unsigned state);
    std::shared_ptr<gfx::Image const> imageForState(unsigned state) const;
    void setBackgroundImage(std::shared_ptr<gfx::Image const> image, unsigned state);
    std::shared_ptr<gfx::Image const> backgroundImageForState(unsigned state) const;

    std::optional<std::string> currentTitle() const { return titleForState(state()); }
    std::shared_ptr<gfx::Image const> currentImage() const { return imageForState(state()); }

    gfx::EdgeInsets contentEdgeInsets() const { return m_contentInsets; }
    void setContentEdgeInsets(gfx::EdgeInsets insets);
    gfx::EdgeInsets titleEdgeInsets() const { return m_titleInsets; }
    void setTitleEdgeInsets(gfx::EdgeInsets insets);
    gfx::EdgeInsets imageEdgeInsets() const { return m_imageInsets; }
    void setImageEdgeInsets(gfx::EdgeInsets insets);
    bool adjustsImageWhenHighlighted() const { return m_adjustsImageWhenHighlighted; }
    void setAdjustsImageWhenHighlighted(bool value) { m_adjustsImageWhenHighlighted = value; }

    // Font changes made through this pointer last, but text, colour and hidden are written again
    // by the next refresh(), so those belong in the per-state setters.
    std::shared_ptr<Label> const& titleLabel() const { return m_titleLabel; }
    std::shared_ptr<ImageView> const& imageView() const { return m_imageView; }

    void layoutSubviews() override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    // sizeThatFits() does not look at its argument, so an empty size does here.
    gfx::Size intrinsicContentSize() const override { return sizeThatFits({}); }
    void drawRect(gfx::Rect rect, gfx::Canvas& canvas) override;
    void tintColorDidChange() override;
    std::optional<std::string> displayedText() const override;

protected:
    void stateDidChange() override;

private:
    // Declared here but defined in Button.cpp, so it can be used from that file alone.
    template<typename T> T const* lookup(std::map<unsigned, T> const& table, unsigned state) const;
    void refresh();

    ButtonType m_type = ButtonType::Custom;
    // Keys are whole combinations of state bits, not single bits: an entry for highlighted is no
    // exact match for highlighted plus selected.
    std::map<unsigned, std::string> m_titles;
    std::map<unsigned, text::AttributedString> m_attributedTitles;
    std::map<unsigned, gfx::Color> m_titleColors;
    std::map<unsigned, std::shared_ptr<gfx::Image const>> m_images;
    std::map<unsigned, std::shared_ptr<gfx::Image const>> m_backgroundImages;
    gfx::EdgeInsets m_contentInsets;
    gfx::EdgeInsets m_titleInsets;
    gfx::EdgeInsets m_imageInsets;
    // Read by refresh(): while highlighted, the image goes to alpha 0.5 unless an image is stored
    // for that exact state. The setter just stores the value, so it counts from the next refresh.
    bool m_adjustsImageWhenHighlighted = true;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<ImageView> m_imageView;
};

}
