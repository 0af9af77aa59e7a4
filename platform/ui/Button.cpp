/*
 * Shows a title, an image and a background image picked by the control's current state. The
 * setters write into per-state tables and call refresh(), which looks up the values for the
 * current state and pushes them into the label and the image view. The same refresh() runs when
 * the state or the tint changes, so those two subviews mirror the tables and hold nothing of their
 * own. Placement waits for layoutSubviews(), and the background image is not a subview but is
 * painted in drawRect().
 */
#include "platform/ui/Button.h"

#include "platform/core/Make.h"
#include "platform/gfx/Image.h"
#include "platform/text/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"

#include <cmath>

namespace ui {

Button::Button()
    : Button(gfx::Rect {})
{
}

Button::Button(gfx::Rect frame)
    : Control(frame)
    , m_titleLabel(std::make_shared<Label>())
    , m_imageView(std::make_shared<ImageView>())
{
    // The button need not fill its bounds, so what lies behind it has to be drawn too.
    setOpaque(false);
    m_titleLabel->setFont(text::Font::systemFont(15));
}

Button::Button(ButtonType type)
    : Button(gfx::Rect {})
{
    // The delegated constructor has already run in full by now. The type still counts for the
    // first title colour, because that is looked up later, by the refresh() in didInit().
    m_type = type;
}

std::shared_ptr<Button> Button::buttonWithType(ButtonType type) { return core::make<Button>(type); }

void Button::didInit()
{
    // The image view goes in first, so the title lies over it where insets make the two overlap.
    addSubview(m_imageView);
    addSubview(m_titleLabel);
    refresh();
}

// Tries the exact state, then selected if that bit is set, then normal. With entries for normal
// and selected, the state highlighted plus selected gives the selected entry, and highlighted
// alone gives the normal one. The pointer leads into the table and is good until that entry is
// erased.
template<typename T> T const* Button::lookup(std::map<unsigned, T> const& table, unsigned state) const
{
    if (auto it = table.find(state); it != table.end())
        return &it->second;
    // Highlighted while selected falls back to selected, then to normal.
    if (state & ControlStateSelected)
        if (auto it = table.find(ControlStateSelected); it != table.end())
            return &it->second;
    if (auto it = table.find(ControlStateNormal); it != table.end())
        return &it->second;
    return nullptr;
}

void Button::setTitle(std::optional<std::string> title, unsigned state)
{
    // Nullopt removes the entry and lets the fallback through. An empty string is a value like any
    // other: it stops the fallback and shows a label with no text.
    if (title)
        m_titles[state] = std::move(*title);
    else
        m_titles.erase(state);
    refresh();
}

std::optional<std::string> Button::titleForState(unsigned state) const
{
    // An attributed title wins even when it comes from a fallback: with an attributed title for
    // normal and a plain one for highlighted, a pressed button still gives the attributed text.
    // refresh() follows the same order.
    if (auto const* attributed = lookup(m_attributedTitles, state))
        return attributed->utf8();
    if (auto const* t = lookup(m_titles, state))
        return *t;
    return std::nullopt;
}

void Button::setAttributedTitle(std::optional<text::AttributedString> title, unsigned state)
{
    if (title)
        m_attributedTitles[state] = std::move(*title);
    else
        m_attributedTitles.erase(state);
    refresh();
}

std::optional<text::AttributedString> Button::attributedTitleForState(unsigned state) const
{
    if (auto const* t = lookup(m_attributedTitles, state))
        return *t;
    return std::nullopt;
}

void Button::setTitleColor(std::optional<gfx::Color> color, unsigned state)
{
    if (color)
        m_titleColors[state] = *color;
    else
        m_titleColors.erase(state);
    refresh();
}

gfx::Color Button::titleColorForState(unsigned state) const
{
    // A colour set for normal is found here for the other states too, so the tint, pressed and
    // disabled colours below come into play when neither the state nor normal has a colour.
    if (auto const* c = lookup(m_titleColors, state))
        return *c;
    if (m_type == ButtonType::System) {
        auto tint = tintColor();
        if (state & ControlStateDisabled)
            return gfx::Color::white(0.56, 0.5);
        return (state & ControlStateHighlighted) ? tint.withAlpha(0.2) : tint;
    }
    return gfx::Color::whiteColor();
}

void Button::setImage(std::shared_ptr<gfx::Image const> image, unsigned state)
{
    if (image)
        m_images[state] = std::move(image);
    else
        m_images.erase(state);
    refresh();
}

std::shared_ptr<gfx::Image const> Button::imageForState(unsigned state) const
{
    auto const* i = lookup(m_images, state);
    return i ? *i : nullptr;
}

void Button::setBackgroundImage(std::shared_ptr<gfx::Image const> image, unsigned state)
{
    if (image)
        m_backgroundImages[state] = std::move(image);
    else
        m_backgroundImages.erase(state);
    refresh();
}

std::shared_ptr<gfx::Image const> Button::backgroundImageForState(unsigned state) const
{
    auto const* i = lookup(m_backgroundImages, state);
    return i ? *i : nullptr;
}

void Button::setContentEdgeInsets(gfx::EdgeInsets insets)
{
    m_contentInsets = insets;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(gfx::EdgeInsets insets)
{
    m_titleInsets = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(gfx::EdgeInsets insets)
{
    m_imageInsets = insets;
    setNeedsLayout();
}

void Button::stateDidChange()
{
    // The base class handles the change before the subviews are brought in line with the new
    // state.
    Control::stateDidChange();
    refresh();
}

void Button::tintColorDidChange() { refresh(); }

void Button::refresh()
{
    unsigned s = state();
    // An attributed title brings its own look, so the state's title colour is not applied to it.
    if (auto attributed = attributedTitleForState(s)) {
        m_titleLabel->setAttributedText(*attributed);
    } else {
        m_titleLabel->setTextColor(titleColorForState(s));
        m_titleLabel->setText(titleForState(s).value_or(""));
    }
    // Hidden goes by whether there is a title, and both sizeThatFits() and layoutSubviews() read
    // it to leave the label out of their sums.
    m_titleLabel->setHidden(!titleForState(s));
    auto image = imageForState(s);
    m_imageView->setImage(image);
    m_imageView->setHidden(!image);
    // A plain image dims while pressed, as the platform's custom buttons do.
    m_imageView->setAlpha(
        (s & ControlStateHighlighted) && m_adjustsImageWhenHighlighted && !m_images.count(s) ? 0.5 : 1);
    // A new title or image may need other frames, and the background image is painted in
    // drawRect(), so both layout and drawing are asked for.
    setNeedsLayout();
    setNeedsDisplay();
}

std::optional<std::string> Button::displayedText() const { return currentTitle(); }

// Ignores the size offered. A 40 by 18 title, a 20 by 20 image and content insets of 10 at the
// sides and 5 above and below make 80 by 30; a background image 100 wide raises that to 100 by 30.
// Title and image insets do not count.
gfx::Size Button::sizeThatFits(gfx::Size) const
{
    gfx::Size title = m_titleLabel->isHidden() ? gfx::Size {} : m_titleLabel->sizeThatFits({});
    gfx::Size image;
    if (auto i = currentImage())
        image = i->size();
    double w = title.width + image.width + m_contentInsets.left + m_contentInsets.right;
    double h = std::max(title.height, image.height) + m_contentInsets.top + m_contentInsets.bottom;
    if (auto bg = backgroundImageForState(state())) {
        w = std::max(w, bg->size().width);
        h = std::max(h, bg->size().height);
    }
    // Rounded up, so a fractional text width is not cut short by a whole-point frame.
    return { std::ceil(w), std::ceil(h) };
}

void Button::layoutSubviews()
{
    // Image then title, centred together in the content rect.
    auto content = bounds().inset(m_contentInsets);
    if (content.isNull())
        content = {};
    gfx::Size title = m_titleLabel->isHidden() ? gfx::Size {} : m_titleLabel->sizeThatFits({});
    gfx::Size image;
    if (auto i = currentImage())
        image = i->size();
    // The image keeps its size and the title gives way. With 100 of content, a 30 wide image and a
    // 90 wide title, the title gets 70 and the pair starts at the left edge. An image wider than
    // the content leaves the title 0, not a negative width.
    title.width = std::min(title.width, std::max(0.0, content.width() - image.width));
    double total = title.width + image.width;
    double x = content.midX() - total / 2;
    gfx::Rect imageFrame { x, content.midY() - image.height / 2, image.width, image.height };
    gfx::Rect titleFrame { x + image.width, content.midY() - title.height / 2, title.width, title.height };
    m_imageView->setFrame(imageFrame.inset(m_imageInsets));
    // The title's insets move the rect it is centred in, as on the device:
    // the title keeps its own height and moves by half of each difference.
    gfx::Rect t = titleFrame;
    t.size.width = std::max(0.0, std::min(t.width(), content.width() - m_titleInsets.left - m_titleInsets.right));
    // Half the inset difference moves the centre, and the second half-term keeps a narrowed title
    // centred. In 100 of content, a 40 wide title with a left inset of 20 still fits the 80 left
    // over, so it keeps its width and moves right by 10.
    t.origin.x += (m_titleInsets.left - m_titleInsets.right) / 2 + (titleFrame.width() - t.width()) / 2;
    t.origin.y += (m_titleInsets.top - m_titleInsets.bottom) / 2;
    m_titleLabel->setFrame(t);
}

// Painted as the button's own content, so it lies beneath the label and the image view, stretched
// to the full bounds whatever the content insets are.
void Button::drawRect(gfx::Rect, gfx::Canvas& canvas)
{
    if (auto bg = backgroundImageForState(state()))
        canvas.drawImage(bg, bounds());
}

}
