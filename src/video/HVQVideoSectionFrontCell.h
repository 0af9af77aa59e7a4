#pragma once

#include "video/HVQInlineVideoPlayback.h"

#include "platform/text/Attributes.h"
#include "platform/ui/CollectionView.h"

#include <memory>
#include <string>

namespace ui {
class Label;
}

// A front cell that plays a video inline: the show above the player's view,
// the channel and the headline below it.
class HVQVideoSectionFrontCell : public ui::CollectionViewCell, public HVQInlineVideoPlayerView {
public:
    using ui::CollectionViewCell::CollectionViewCell;
    void didInit();

    std::shared_ptr<HVQVideoViewController> videoViewController() const override { return m_videoViewController; }
    void setVideoViewController(std::shared_ptr<HVQVideoViewController> controller) override;
    void setHeadlineLabelText(std::string text);
    void setChannelLabelText(std::string text);
    void setShowLabelText(std::string text);
    std::shared_ptr<ui::Label> const& headlineLabel() const { return m_headlineLabel; }
    std::shared_ptr<ui::Label> const& channelLabel() const { return m_channelLabel; }
    std::shared_ptr<ui::Label> const& showLabel() const { return m_showLabel; }
    // The player's view, tagged 100 in the content view; null without one.
    ui::View* videoView() const;

    // The labels' text attributes: the headline in the brand serif with
    // 3.5 points between its lines, the channel and the show in the sans-serif.
    static text::Attributes const& headlineAttributes();
    static text::Attributes const& channelTitleAttributes();
    static text::Attributes const& showTitleAttributes();
    // The text's height with the label's attributes in a box this wide and
    // 50 points high, rounded up; 0 without text. The show is measured
    // before it is upper-cased.
    static double heightForHeadlineLabel(std::string const& text, double width);
    static double heightForChannelLabel(std::string const& text, double width);
    static double heightForShowLabel(std::string const& text, double width);

    void layoutSubviews() override;
    void prepareForReuse() override;

private:
    std::shared_ptr<HVQVideoViewController> m_videoViewController;
    std::shared_ptr<ui::Label> m_headlineLabel;
    std::shared_ptr<ui::Label> m_channelLabel;
    std::shared_ptr<ui::Label> m_showLabel;
    // The plain texts, as the heights are measured on them.
    std::string m_headline, m_channel, m_show;
};
