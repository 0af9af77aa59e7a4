/*
 * Declares the video row, the delegate that hears its button taps, and the rules object by which
 * its height is measured. Height can be asked for without a row, through static functions that use
 * the same rules object the row returns from cellClass(). A row is constructed, then set up by
 * didInit, and after that driven by its setters and by layout passes.
 */
#pragma once

#include "lists/HVQTableViewCell.h"

#include "video/HVQInlineVideoPlayback.h"

#include <memory>

class HVQTableViewVideoCell;

namespace gfx {
class Image;
}
namespace ui {
class Button;
class ImageView;
}

// Both handlers have empty bodies, so an implementer overrides just the taps it cares about. The
// row passes itself, letting one delegate serve many rows.
class HVQTableViewVideoCellDelegate {
public:
    virtual ~HVQTableViewVideoCellDelegate() = default;
    virtual void playButtonReceivedTap(HVQTableViewVideoCell&) { }
    virtual void shareButtonReceivedTap(HVQTableViewVideoCell&) { }
};

// A video row's rules: the kicker line counts in every cell style.
class HVQTableViewVideoCellClass : public HVQTableViewCellClass {
public:
    bool shouldShowKickerForCellStyle(std::int64_t, std::uint64_t, std::uint64_t) const override { return true; }
};

// The table row of one video: a video badge before the kicker, a share
// overlay and a large play button over the image, and a place for the
// inline player's view (the content view's subview tagged 100).
class HVQTableViewVideoCell : public HVQTableViewCell, public HVQInlineVideoPlayerView {
public:
    // Other subviews of the content view must not use this tag, or videoView() could return the
    // wrong one.
    static constexpr long videoViewTag = 100;
    // Both sides are of squares centred on the primary image's frame.
    static constexpr double shareButtonSide = 45;
    static constexpr double largePlayButtonSide = 64;
    static constexpr std::string_view kickerImageName = "HVQVideoKicker";
    static constexpr std::string_view watchedKickerImageName = "HVQVideoKickerWatched";

    HVQTableViewVideoCell(
        std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus, std::string reuseIdentifier);
    // For rows outside a group: type and status are both 0.
    HVQTableViewVideoCell(std::int64_t style, std::string reuseIdentifier)
        : HVQTableViewVideoCell(style, 0, 0, std::move(reuseIdentifier))
    {
    }
    // Call it once the row is held by a shared_ptr, since the button handlers take a weak
    // reference from shared_from_this.
    void didInit();
    std::string className() const override { return "HVQTableViewVideoCell"; }

    static HVQTableViewCellClass const& rowClass();
    HVQTableViewCellClass const& cellClass() const override { return rowClass(); }
    static bool shouldShowKickerForCellStyle(std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus)
    {
        return rowClass().shouldShowKickerForCellStyle(style, groupType, groupStatus);
    }
    // Measures with the video rules, so the kicker line is counted in the height just as the row
    // itself counts it.
    static float heightForSectionFrontItem(HVQSectionFrontItem const& item, std::int64_t style, std::uint64_t groupType,
        std::uint64_t groupStatus, float width)
    {
        return HVQTableViewCell::heightForSectionFrontItem(rowClass(), item, style, groupType, groupStatus, width, 0);
    }

    // Held weakly: the row does not keep its delegate alive, and a tap after the delegate has gone
    // does nothing.
    std::weak_ptr<HVQTableViewVideoCellDelegate> delegate;

    // The four accessors give null before didInit. In styles 4, 5 and 8 the overlay and the two
    // buttons remain null afterwards too.
    ui::ImageView* kickerImageView() const { return m_kickerImageView.get(); }
    ui::View* overlayView() const { return m_overlayView.get(); }
    ui::Button* largePlayButton() const { return m_largePlayButton.get(); }
    ui::Button* shareButton() const { return m_shareButton.get(); }

    // No while a player's view shows in the row.
    bool shouldShowShareOverlay() const;
    void setShouldShowShareOverlay(bool value);

    // HVQInlineVideoPlayerView
    std::shared_ptr<HVQVideoViewController> videoViewController() const override { return m_videoViewController; }
    void setVideoViewController(std::shared_ptr<HVQVideoViewController> controller) override;
    ui::View* videoView() const;
    // A second player reference for the owner; the row never reads it.
    std::shared_ptr<HVQVideoViewController> videoPlayerViewController;

    // The row's own separator, apart from the table row's.
    std::shared_ptr<ui::View> separatorLineView() const override { return m_ownSeparatorLineView; }
    // Only stores the view; adding it to the row is not done here.
    void setSeparatorLineView(std::shared_ptr<ui::View> view) override { m_ownSeparatorLineView = std::move(view); }

    void playButtonTapped();
    void shareButtonTapped();
    void setRead(bool read) override;
    void setHighlighted(bool highlighted, bool animated) override;
    void setSelected(bool selected, bool animated) override;
    using HVQTableViewCell::backgroundColor;
    // Picks the row's colour for a state. The using line above keeps the base class's functions of
    // this name visible, which this declaration would otherwise hide.
    static gfx::Color backgroundColor(bool highlightedOrSelected);
    std::shared_ptr<gfx::Image> kickerImage() const;

    void prepareForReuse() override;
    // Sets visibility and the badge picture, and relies on the image's frame being current, so it
    // runs after the base layout.
    void updateSubviews();
    void layoutSubviews() override;
    void layoutCellWithInlinePlayer();

private:
    // The value as set; shouldShowShareOverlay() may still answer no while this is true.
    bool m_shouldShowShareOverlay = false;
    // True from the moment the inline layout hides the image until an ordinary layout shows it
    // again.
    bool m_hidesImageForPlayer = false;
    std::shared_ptr<ui::ImageView> m_kickerImageView;
    std::shared_ptr<ui::View> m_overlayView;
    std::shared_ptr<ui::Button> m_largePlayButton;
    std::shared_ptr<ui::Button> m_shareButton;
    std::shared_ptr<HVQVideoViewController> m_videoViewController;
    std::shared_ptr<ui::View> m_ownSeparatorLineView;
};
