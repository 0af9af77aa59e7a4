/*
 * Lays out a table row for a video and switches it between two looks: a still image with badge,
 * overlay and buttons, or an inline player in the image's place. didInit builds the extra views
 * once; setters record state and ask for a layout pass, and layoutSubviews then works out
 * visibility and frames from that state. Taps on the buttons go to the delegate. The player's view
 * is found by its tag in the content view, and its presence decides which layout runs.
 */
#include "lists/HVQTableViewVideoCell.h"

#include "foundation/ColorAdditions.h"
#include "foundation/DeviceAdditions.h"
#include "foundation/HVQNamedImages.h"
#include "video/HVQVideoViewController.h"

#include "platform/core/Make.h"
#include "platform/gfx/Image.h"
#include "platform/ui/AnimatedImageView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"

namespace {

// A media button: a hairline white border, rounded corners, dark glass, white tint.
void customizeMultimediaButton(ui::Button& button)
{
    button.layer().setBorderWidth(pixelHeight());
    button.layer().setCornerRadius(3);
    button.layer().setBorderColor(gfx::Color::white(1, 0.65));
    button.setBackgroundColor(gfx::Color::white(0, 0.65));
    button.setTintColor(gfx::Color::whiteColor());
}

std::shared_ptr<ui::Button> makeMultimediaButton(std::shared_ptr<gfx::Image> image)
{
    auto button = ui::Button::buttonWithType(ui::ButtonType::System);
    button->setImage(std::move(image), ui::ControlStateNormal);
    customizeMultimediaButton(*button);
    button->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin);
    return button;
}

bool isEmpty(gfx::Rect rect) { return rect.width() <= 0 || rect.height() <= 0; }

}

HVQTableViewVideoCell::HVQTableViewVideoCell(
    std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus, std::string reuseIdentifier)
    : HVQTableViewCell(style, groupType, groupStatus, std::move(reuseIdentifier))
{
}

HVQTableViewCellClass const& HVQTableViewVideoCell::rowClass()
{
    // Built on the first call and shared by all rows, so the reference returned stays valid.
    static HVQTableViewVideoCellClass const video;
    return video;
}

void HVQTableViewVideoCell::didInit()
{
    // The badge view is made for every style, which is why updateSubviews uses it without a null
    // test.
    HVQTableViewCell::didInit();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    m_kickerImageView = core::make<ui::ImageView>(gfx::Rect {});
    addSubview(m_kickerImageView);
    // Small rows carry no overlay and no buttons.
    auto const style = cellStyle();
    // For these styles the overlay and both buttons stay null, so later code tests each pointer
    // before use.
    if (style == 4 || style == 5 || style == 8)
        return;
    m_overlayView = core::make<ui::View>(gfx::Rect {});
    m_overlayView->setBackgroundColor(gfx::Color::white(1, 0.25));
    m_overlayView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    addSubview(m_overlayView);
    // The row owns the buttons and they own these handlers; a strong capture would be a cycle that
    // keeps the row alive. shared_from_this also needs the row to be held by a shared_ptr already,
    // so this cannot move into the constructor.
    std::weak_ptr<HVQTableViewVideoCell> weak = std::static_pointer_cast<HVQTableViewVideoCell>(shared_from_this());
    m_largePlayButton = makeMultimediaButton(HVQNamedImages::multimediaSectionFrontPlayIcon());
    m_largePlayButton->addTarget(
        [weak](ui::Control&, ui::Event*) {
            if (auto row = weak.lock())
                row->playButtonTapped();
        },
        ui::ControlEventTouchUpInside);
    addSubview(m_largePlayButton);
    m_shareButton = makeMultimediaButton(HVQNamedImages::imageNamed("HVQMultimediaSectionFrontShareIcon"));
    m_shareButton->addTarget(
        [weak](ui::Control&, ui::Event*) {
            if (auto row = weak.lock())
                row->shareButtonTapped();
        },
        ui::ControlEventTouchUpInside);
    addSubview(m_shareButton);
}

// --- The player

ui::View* HVQTableViewVideoCell::videoView() const { return contentView().viewWithTag(videoViewTag); }

void HVQTableViewVideoCell::setVideoViewController(std::shared_ptr<HVQVideoViewController> controller)
{
    // Clearing takes the player's view out of the row before the controller is let go.
    if (!controller) {
        if (auto* view = videoView())
            view->removeFromSuperview();
    }
    m_videoViewController = std::move(controller);
    if (m_videoViewController) {
        auto view = m_videoViewController->view();
        // The row keeps no pointer to this view; the tag is how videoView() finds it afterwards.
        view->setTag(videoViewTag);
        contentView().addSubview(view);
    }
    setNeedsLayout();
}

bool HVQTableViewVideoCell::shouldShowShareOverlay() const
{
    // A player view that is present but hidden does not suppress the overlay.
    if (auto* view = videoView(); view && !view->isHidden())
        return false;
    return m_shouldShowShareOverlay;
}

void HVQTableViewVideoCell::setShouldShowShareOverlay(bool value)
{
    m_shouldShowShareOverlay = value;
    setNeedsLayout();
}

// --- Taps and states

void HVQTableViewVideoCell::playButtonTapped()
{
    if (auto target = delegate.lock())
        target->playButtonReceivedTap(*this);
}

void HVQTableViewVideoCell::shareButtonTapped()
{
    if (auto target = delegate.lock())
        target->shareButtonReceivedTap(*this);
}

void HVQTableViewVideoCell::setRead(bool read)
{
    // An unchanged value costs no layout. A changed one needs it, because the badge picture is
    // picked again in updateSubviews.
    if (read == isRead())
        return;
    HVQTableViewCell::setRead(read);
    setNeedsLayout();
}

gfx::Color HVQTableViewVideoCell::backgroundColor(bool highlightedOrSelected)
{
    return highlightedOrSelected ? hvqcolor::gray246Color() : gfx::Color::whiteColor();
}

void HVQTableViewVideoCell::setHighlighted(bool highlighted, bool animated)
{
    HVQTableViewCell::setHighlighted(highlighted, animated);
    setBackgroundColor(backgroundColor(highlighted));
}

void HVQTableViewVideoCell::setSelected(bool selected, bool animated)
{
    HVQTableViewCell::setSelected(selected, animated);
    setBackgroundColor(backgroundColor(selected));
}

std::shared_ptr<gfx::Image> HVQTableViewVideoCell::kickerImage() const
{
    // The watched badge also appears on an unread row while the share overlay is due.
    return HVQNamedImages::imageNamed(isRead() || shouldShowShareOverlay() ? watchedKickerImageName : kickerImageName);
}

void HVQTableViewVideoCell::prepareForReuse()
{
    HVQTableViewCell::prepareForReuse();
    // A reused row must not show the previous item's player.
    setVideoViewController(nullptr);
}

// --- Layout

void HVQTableViewVideoCell::updateSubviews()
{
    bool const overlay = shouldShowShareOverlay();
    if (m_overlayView)
        m_overlayView->setHidden(!overlay);
    auto* image = primaryImageView();
    // The share button needs both the overlay and an image with area; an image frame of 0 by 90
    // hides it.
    if (m_shareButton)
        m_shareButton->setHidden(!overlay || !image || isEmpty(image->frame()));
    if (m_largePlayButton)
        m_largePlayButton->setHidden(!displaysLargerTopImage());
    auto badge = kickerImage();
    // Undoes the hiding done by layoutCellWithInlinePlayer. The size set here is provisional in
    // position: layoutSubviews reads it back and moves the badge beside the kicker.
    m_kickerImageView->setHidden(false);
    m_kickerImageView->setImage(badge);
    m_kickerImageView->setFrame(badge ? gfx::Rect { 0, 0, badge->size().width, badge->size().height } : gfx::Rect {});
}

void HVQTableViewVideoCell::layoutSubviews()
{
    // The base layout goes first because the image and kicker frames are read below.
    // updateSubviews precedes the player branch, which hides again what it may have shown.
    HVQTableViewCell::layoutSubviews();
    updateSubviews();
    auto* image = primaryImageView();
    gfx::Rect const imageFrame = image ? image->frame() : gfx::Rect {};
    if (m_overlayView)
        m_overlayView->setFrame(imageFrame);
    if (displaysLargerTopImage() && videoView()) {
        layoutCellWithInlinePlayer();
        return;
    }
    // Shown again once the player has left.
    if (image && m_hidesImageForPlayer) {
        // The flag limits this to an image the row itself hid for a player; one hidden for another
        // reason stays hidden.
        image->setHidden(false);
        m_hidesImageForPlayer = false;
    }
    if (m_largePlayButton) {
        double const side = largePlayButtonSide;
        // Centred on the image: for an image of 320 by 180 at the origin, x is (320 - 64) / 2 =
        // 128 and y is (180 - 64) / 2 = 58.
        m_largePlayButton->setFrame(displaysLargerTopImage()
                ? gfx::Rect { imageFrame.origin.x + (imageFrame.width() - side) / 2,
                    imageFrame.origin.y + (imageFrame.height() - side) / 2, side, side }
                : gfx::Rect {});
    }
    // The badge stands before the kicker, which moves right to make room.
    auto* kicker = kickerLabel();
    auto const k = kicker ? kicker->frame() : gfx::Rect {};
    // A missing kicker has an empty frame, so the height test also keeps the null pointer from
    // being used.
    if (k.height() <= 0 || kicker->isHidden()) {
        // No kicker line: a badge would stand alone at the row's corner.
        m_kickerImageView->setFrame({});
    } else {
        auto badge = m_kickerImageView->frame();
        double const centreY = k.origin.y + k.height() / 2;
        m_kickerImageView->setFrame({ k.origin.x, centreY - badge.height() / 2, badge.width(), badge.height() });
        // With the kicker at x 10, y 20, height 14 and a badge 16 by 10, the badge goes to x 10, y
        // 22 and the kicker to x 31. The shift adds to the kicker's current x, so it counts on the
        // base layout placing the kicker afresh in each pass.
        kicker->setFrame({ k.origin.x + badge.width() + 5, k.origin.y, k.width(), k.height() });
    }
    if (m_shareButton) {
        double const cx = imageFrame.origin.x + imageFrame.width() / 2;
        double const cy = imageFrame.origin.y + imageFrame.height() / 2;
        m_shareButton->setFrame(
            { cx - shareButtonSide / 2, cy - shareButtonSide / 2, shareButtonSide, shareButtonSide });
    }
}

// Called from layoutSubviews in place of the ordinary layout, once a player view is present and
// the style shows the larger top image.
void HVQTableViewVideoCell::layoutCellWithInlinePlayer()
{
    for (ui::View* view :
        { static_cast<ui::View*>(m_overlayView.get()), static_cast<ui::View*>(m_kickerImageView.get()),
            static_cast<ui::View*>(m_largePlayButton.get()), static_cast<ui::View*>(m_shareButton.get()) }) {
        // Hidden as well: a button draws its icon past an empty frame.
        if (view) {
            view->setFrame({});
            view->setHidden(true);
        }
    }
    auto* image = primaryImageView();
    // Without an image there is no frame to give the player, so its own is left alone.
    if (!image)
        return;
    image->setHidden(true);
    // Remembered so that the first ordinary layout after the player has gone brings the image
    // back.
    m_hidesImageForPlayer = true;
    // Hiding the image leaves its frame intact, so the player covers exactly the same area.
    if (auto* player = videoView())
        player->setFrame(image->frame());
}
