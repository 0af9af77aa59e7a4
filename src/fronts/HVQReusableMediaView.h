#pragma once

#include "fronts/HVQSupplementaryView.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/Value.h"
#include "platform/ui/ViewController.h"

class HVQMediaView;
class HVQMultimedia;
class HVQNewsVideo;

inline constexpr std::string_view HVQCollectionElementKindMediaView = "HVQCollectionElementKindMediaView";
inline constexpr std::string_view HVQReusableMediaViewIdentifier = "media";
inline constexpr std::string_view HVQReusableMediaViewHighlightedNotification
    = "HVQReusableMediaViewHighlightedNotification";
inline constexpr std::string_view HVQReusableMediaViewUserInfoShouldHighlightKey
    = "HVQReusableMediaViewUserInfoShouldHighlightKey";
// The index path rides as a dictionary of "section" and "item".
inline constexpr std::string_view HVQReusableMediaViewUserInfoHighlightedIndexPathKey
    = "HVQReusableMediaViewUserInfoHighlightedIndexPathKey";

// One image, slideshow or video of a front item as an element of its own;
// it dims with the cell of its index path and plays a news video inline.
class HVQReusableMediaView : public HVQSupplementaryView {
public:
    using HVQSupplementaryView::HVQSupplementaryView;
    ~HVQReusableMediaView() override;

    // The display context of these views and the insets the layout gives them.
    static constexpr int mediaViewContextValue = 4;
    static gfx::EdgeInsets edgeInsets();
    static gfx::Size sizeWithMedia(HVQMultimedia const& media, gfx::EdgeInsets insets, double width);
    // The instance's own context, so a subclass's configuring uses its value.
    virtual int mediaViewContext() const { return mediaViewContextValue; }

    // What the front posts as the highlight notification's user info, and reads back.
    static core::Value highlightUserInfo(bool shouldHighlight, ui::IndexPath indexPath);
    static std::optional<ui::IndexPath> highlightedIndexPath(core::Value const& userInfo);

    std::shared_ptr<HVQMultimedia> const& multimedia() const { return m_multimedia; }
    std::shared_ptr<HVQMediaView> const& mediaView() const { return m_mediaView; }
    std::shared_ptr<ui::ViewController> const& associatedViewController() const { return m_associatedViewController; }
    void setAssociatedViewController(std::shared_ptr<ui::ViewController> controller);
    // Virtual: the full-bleed subclass keeps zero insets whatever it is given.
    virtual gfx::EdgeInsets insets() const { return m_insets; }
    void setInsets(gfx::EdgeInsets insets)
    {
        m_insets = insets;
        setNeedsLayout();
    }

    void configureMediaViewWithMultimedia(std::shared_ptr<HVQMultimedia> multimedia);
    void configureVideoMediaViewWithVideo(
        std::shared_ptr<HVQNewsVideo> video, std::shared_ptr<ui::ViewController> videoViewController);
    void setMediaHighlighted(core::Notification const& notification);
    void prepareForReuse() override;
    // The media view fills the bounds less the insets, whatever frame the
    // view had when it was configured (a dequeued view may still have none).
    void layoutSubviews() override;

protected:
    static gfx::Size sizeWithMedia(HVQMultimedia const& media, gfx::EdgeInsets insets, double width, int context);

private:
    gfx::Rect insetFrame() const;
    void removeMediaView();

    std::shared_ptr<HVQMultimedia> m_multimedia;
    std::shared_ptr<HVQMediaView> m_mediaView;
    std::shared_ptr<ui::ViewController> m_associatedViewController;
    gfx::EdgeInsets m_insets;
    core::ObserverToken m_highlightObserver;
};
