/*
 * Shows one inline video with its texts in a collection cell, and measures those texts. The same
 * attributes serve for measuring and for drawing, so the heights computed for a text match the
 * label that shows it. The text setters store the plain string, fill the label and ask for layout;
 * layoutSubviews() then measures the stored strings and gives the player's view the height left
 * over. The player's view is shared between cells: it is found by its tag in this cell's content
 * view, and holding the controller doesn't mean that its view is here.
 */
#include "video/HVQVideoSectionFrontCell.h"

#include "video/HVQVideoViewController.h"

#include "foundation/ColorAdditions.h"
#include "text/HVQBrandFonts.h"

#include "platform/core/Make.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/StringDrawing.h"
#include "platform/ui/Label.h"

#include <cmath>

namespace {

constexpr int videoViewTag = 100;

std::string uppercase(std::string text)
{
    // Works byte by byte. The cast is needed because std::toupper is undefined for negative values
    // other than EOF, which a plain char can hold.
    for (auto& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

text::Attributes fontOnly(std::shared_ptr<text::Font> font)
{
    return { { std::string(text::attr::Font), text::AttributeValue(std::move(font)) } };
}

// The bounding box of the text in a box this wide and 50 points high, rounded up.
double heightFor(std::string const& text, text::Attributes const& attributes, double width)
{
    // An absent text takes no height at all, not the height of an empty line.
    if (text.empty())
        return 0;
    auto rect = text::StringDrawing::boundingRect(text::AttributedString(std::string_view(text), attributes),
        { width, 50 }, text::StringDrawing::UsesLineFragmentOrigin);
    return std::ceil(rect.height());
}

void setText(ui::Label& label, std::string const& text, text::Attributes const& attributes)
{
    label.setAttributedText(
        text.empty() ? text::AttributedString() : text::AttributedString(std::string_view(text), attributes));
}

}

text::Attributes const& HVQVideoSectionFrontCell::headlineAttributes()
{
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid and later calls cost no font lookup.
    static text::Attributes const attributes = [] {
        auto made = fontOnly(quelmontMediumFontOfSize(20));
        text::ParagraphStyle style;
        style.setLineSpacing(3.5);
        made.emplace(std::string(text::attr::ParagraphStyle), text::AttributeValue(style));
        return made;
    }();
    return attributes;
}

text::Attributes const& HVQVideoSectionFrontCell::channelTitleAttributes()
{
    static text::Attributes const attributes = fontOnly(brasselMediumFontOfSize(13));
    return attributes;
}

text::Attributes const& HVQVideoSectionFrontCell::showTitleAttributes()
{
    static text::Attributes const attributes = fontOnly(brasselMediumFontOfSize(11));
    return attributes;
}

double HVQVideoSectionFrontCell::heightForHeadlineLabel(std::string const& text, double width)
{
    return heightFor(text, headlineAttributes(), width);
}

double HVQVideoSectionFrontCell::heightForChannelLabel(std::string const& text, double width)
{
    return heightFor(text, channelTitleAttributes(), width);
}

double HVQVideoSectionFrontCell::heightForShowLabel(std::string const& text, double width)
{
    return heightFor(text, showTitleAttributes(), width);
}

void HVQVideoSectionFrontCell::didInit()
{
    ui::CollectionViewCell::didInit();
    setBackgroundColor(hvqcolor::multimediaSectionBackgroundColor());
    contentView().setBackgroundColor(hvqcolor::multimediaSectionBackgroundColor());
    // Creates a label in the content view. A line count of 0 sets no limit, so the channel and the
    // headline may wrap while the show stays on one line.
    auto label = [&](int lines) {
        auto l = core::make<ui::Label>();
        l->setNumberOfLines(lines);
        l->setBackgroundColor(hvqcolor::multimediaSectionBackgroundColor());
        contentView().addSubview(l);
        return l;
    };
    m_headlineLabel = label(0);
    m_showLabel = label(1);
    m_channelLabel = label(0);
}

// Searches by tag and not through the controller, so it gives null once the player's view has
// moved to another cell, even if this cell still holds the controller.
ui::View* HVQVideoSectionFrontCell::videoView() const { return contentView().viewWithTag(videoViewTag); }

// Replaces the player, or removes it when given null. An old view is taken out only if it still
// sits in this cell. Passing the controller already held skips the removal and adds its view
// again, which brings it back from another cell.
void HVQVideoSectionFrontCell::setVideoViewController(std::shared_ptr<HVQVideoViewController> controller)
{
    if (auto* view = videoView(); view && !controller)
        view->removeFromSuperview();
    // The player may have gone on to another cell meanwhile (the one playing
    // comes back to whichever cell shows its video): its view is left there.
    if (m_videoViewController && m_videoViewController != controller && m_videoViewController->isViewLoaded()
        && m_videoViewController->view()->superview() == &contentView())
        m_videoViewController->view()->removeFromSuperview();
    m_videoViewController = std::move(controller);
    if (m_videoViewController) {
        // The tag must be set for videoView() to find the view, and layoutSubviews() sizes the
        // player through that lookup. Adding the view here takes it out of any other superview, as
        // a view has just one.
        m_videoViewController->view()->setTag(videoViewTag);
        contentView().addSubview(m_videoViewController->view());
    }
    setNeedsLayout();
}

void HVQVideoSectionFrontCell::setHeadlineLabelText(std::string text)
{
    m_headline = std::move(text);
    setText(*m_headlineLabel, m_headline, headlineAttributes());
    setNeedsLayout();
}

void HVQVideoSectionFrontCell::setChannelLabelText(std::string text)
{
    m_channel = std::move(text);
    setText(*m_channelLabel, m_channel, channelTitleAttributes());
    setNeedsLayout();
}

void HVQVideoSectionFrontCell::setShowLabelText(std::string text)
{
    m_show = std::move(text);
    // Only the label gets the capitals; m_show keeps the text as given.
    setText(*m_showLabel, uppercase(m_show), showTitleAttributes());
    setNeedsLayout();
}

void HVQVideoSectionFrontCell::layoutSubviews()
{
    ui::CollectionViewCell::layoutSubviews();
    auto b = contentView().bounds();
    double w = b.width() - 32;
    // The width is that of the content less 16 points on either side. The three heights must be
    // known first, since the video gets what they leave.
    double hShow = heightForShowLabel(m_show, w), hChannel = heightForChannelLabel(m_channel, w),
           hHeadline = heightForHeadlineLabel(m_headline, w);
    m_showLabel->setFrame({ 16, 16, w, hShow });
    double videoY = 16 + hShow + 8;
    // With a height of 300 and texts of 14, 16 and 48 points, the video starts at 38 and is 180
    // high; the channel follows at 228 and the headline at 252, ending exactly at 300. If the
    // texts need more than the cell has, the video shrinks to 0 and the headline runs past the
    // bottom.
    double videoHeight = std::max(0.0, b.height() - 16 - hShow - 8 - hChannel - 10 - hHeadline - 8);
    // Without a player the labels keep their places and the video's space stays empty.
    if (auto* view = videoView())
        view->setFrame({ 16, videoY, w, videoHeight });
    m_channelLabel->setFrame({ 16, videoY + videoHeight + 10, w, hChannel });
    m_headlineLabel->setFrame({ 16, videoY + videoHeight + 10 + hChannel + 8, w, hHeadline });
}

void HVQVideoSectionFrontCell::prepareForReuse()
{
    ui::CollectionViewCell::prepareForReuse();
    // Emptying the texts and the player keeps the former item from showing through in the next
    // one. A player that has already moved to another cell isn't disturbed.
    setHeadlineLabelText({});
    setChannelLabelText({});
    setShowLabelText({});
    setVideoViewController(nullptr);
}
