#pragma once

#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

class BarButtonItem;
class PopoverController;
class PopoverPresentationController;

enum PopoverArrowDirection : unsigned {
    PopoverArrowDirectionUp = 1,
    PopoverArrowDirectionDown = 2,
    PopoverArrowDirectionLeft = 4,
    PopoverArrowDirectionRight = 8,
    PopoverArrowDirectionAny = 15,
    PopoverArrowDirectionUnknown = 0xFFFFFFFF,
};

// Where a popover sits: its content's size placed beside the anchor (in
// window coordinates) on the first permitted side with room, inside the
// window less a 10-point margin. The arrow is 13 points deep.
struct PopoverPlacement {
    gfx::Rect frame;
    unsigned arrowDirection = PopoverArrowDirectionUnknown;
};
PopoverPlacement placePopover(gfx::Size contentSize, gfx::Rect anchor, unsigned permitted, gfx::Rect window);

// The popover's chrome in the overlay: a rounded panel with an arrow.
class PopoverView : public View {
public:
    static constexpr double ArrowDepth = 13;
    PopoverView();
    std::string className() const override { return "PopoverView"; }
    void setArrowDirection(unsigned direction)
    {
        m_arrow = direction;
        setNeedsDisplay();
    }
    unsigned arrowDirection() const { return m_arrow; }
    void setArrowOffset(double offset)
    {
        m_arrowOffset = offset;
        setNeedsDisplay();
    }
    void setPanelColor(std::optional<gfx::Color> color)
    {
        m_panelColor = color;
        setNeedsDisplay();
    }
    // The content's area inside the chrome.
    gfx::Rect contentRect() const;
    void drawRect(gfx::Rect rect, gfx::Canvas& canvas) override;

private:
    unsigned m_arrow = PopoverArrowDirectionUp;
    double m_arrowOffset = 0;
    std::optional<gfx::Color> m_panelColor;
};

// Covers the overlay behind a popover: a touch outside the popover and its
// pass-through views ends in an outside tap; touches on pass-through views
// go to them.
class PopoverBackdropView : public View {
public:
    explicit PopoverBackdropView(gfx::Rect frame);
    std::string className() const override { return "PopoverBackdropView"; }
    void setPassthroughViews(std::vector<std::weak_ptr<View>> views) { m_passthrough = std::move(views); }
    void setOutsideTapHandler(std::function<void()> handler) { m_outsideTap = std::move(handler); }
    View* hitTest(gfx::Point p, Event* event) override;
    void touchesEnded(TouchSet const& touches, Event* event) override;
    void tapOutside();

private:
    std::vector<std::weak_ptr<View>> m_passthrough;
    std::function<void()> m_outsideTap;
};

class PopoverControllerDelegate {
public:
    virtual ~PopoverControllerDelegate() = default;
    virtual bool popoverControllerShouldDismissPopover(PopoverController&) { return true; }
    // Only after a tap outside; dismissPopover never sends it.
    virtual void popoverControllerDidDismissPopover(PopoverController&) { }
    virtual void willRepositionPopoverToRect(PopoverController&, gfx::Rect&, View*&) { }
};

// A controller's view shown in a popover over the key window.
class PopoverController : public std::enable_shared_from_this<PopoverController> {
public:
    explicit PopoverController(std::shared_ptr<ViewController> contentViewController);
    virtual ~PopoverController();

    std::shared_ptr<ViewController> const& contentViewController() const { return m_content; }
    void setContentViewController(std::shared_ptr<ViewController> controller, bool animated = false);
    // The content's preferred size when none is set (320 x 600 otherwise).
    gfx::Size popoverContentSize() const;
    void setPopoverContentSize(gfx::Size size, bool animated = false);
    std::optional<gfx::Color> backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(std::optional<gfx::Color> color);
    std::vector<std::weak_ptr<View>> const& passthroughViews() const { return m_passthrough; }
    void setPassthroughViews(std::vector<std::weak_ptr<View>> views);
    std::weak_ptr<PopoverControllerDelegate> const& delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<PopoverControllerDelegate> delegate) { m_delegate = std::move(delegate); }

    void presentPopoverFromRect(gfx::Rect rect, View& view, unsigned arrowDirections, bool animated);
    void presentPopoverFromBarButtonItem(BarButtonItem& item, unsigned arrowDirections, bool animated);
    bool isPopoverVisible() const { return m_backdrop != nullptr; }
    void dismissPopover(bool animated);
    unsigned popoverArrowDirection() const;
    // The popover's frame in the window, while visible.
    gfx::Rect popoverFrame() const;

    // A tap outside, as a reader's finger would make it.
    void tapOutside();

    // Every popover controller on screen, oldest first.
    static std::vector<std::shared_ptr<PopoverController>> visiblePopovers();
    static void resetForTesting();

private:
    void show(gfx::Rect anchorInWindow, Window& window, unsigned arrows, bool animated);
    void hide(bool outsideTap);

    std::shared_ptr<ViewController> m_content;
    std::optional<gfx::Size> m_contentSize;
    std::optional<gfx::Color> m_backgroundColor;
    std::vector<std::weak_ptr<View>> m_passthrough;
    std::weak_ptr<PopoverControllerDelegate> m_delegate;
    std::shared_ptr<PopoverBackdropView> m_backdrop;
    std::shared_ptr<PopoverView> m_popover;
};

class PopoverPresentationControllerDelegate {
public:
    virtual ~PopoverPresentationControllerDelegate() = default;
    virtual void prepareForPopoverPresentation(PopoverPresentationController&) { }
    virtual bool popoverPresentationControllerShouldDismissPopover(PopoverPresentationController&) { return true; }
    // Only after a tap outside.
    virtual void popoverPresentationControllerDidDismissPopover(PopoverPresentationController&) { }
};

// How a controller presented with the Popover style is placed.
class PopoverPresentationController {
public:
    explicit PopoverPresentationController(std::weak_ptr<ViewController> presented);

    View* sourceView() const { return m_sourceView.lock().get(); }
    void setSourceView(std::weak_ptr<View> view) { m_sourceView = std::move(view); }
    gfx::Rect sourceRect() const { return m_sourceRect; }
    void setSourceRect(gfx::Rect rect) { m_sourceRect = rect; }
    std::shared_ptr<BarButtonItem> barButtonItem() const { return m_barButtonItem.lock(); }
    void setBarButtonItem(std::weak_ptr<BarButtonItem> item) { m_barButtonItem = std::move(item); }
    unsigned permittedArrowDirections() const { return m_permitted; }
    void setPermittedArrowDirections(unsigned directions) { m_permitted = directions; }
    unsigned arrowDirection() const;
    std::vector<std::weak_ptr<View>> const& passthroughViews() const { return m_passthrough; }
    void setPassthroughViews(std::vector<std::weak_ptr<View>> views) { m_passthrough = std::move(views); }
    std::optional<gfx::Color> backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(std::optional<gfx::Color> color) { m_backgroundColor = color; }
    std::weak_ptr<PopoverPresentationControllerDelegate> const& delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<PopoverPresentationControllerDelegate> delegate)
    {
        m_delegate = std::move(delegate);
    }

    bool hasSource() const;
    bool isShowing() const { return m_backdrop != nullptr; }
    void tapOutside();

    // The presentation's side: the backdrop with the popover holding the
    // presented view, placed in the window's overlay.
    std::shared_ptr<View> makeContainer(Window& window, View& presentedView);
    void show(bool animated, std::function<void()> done);
    void didHide();

private:
    std::weak_ptr<ViewController> m_presented;
    std::weak_ptr<View> m_sourceView;
    gfx::Rect m_sourceRect;
    std::weak_ptr<BarButtonItem> m_barButtonItem;
    unsigned m_permitted = PopoverArrowDirectionAny;
    std::vector<std::weak_ptr<View>> m_passthrough;
    std::optional<gfx::Color> m_backgroundColor;
    std::weak_ptr<PopoverPresentationControllerDelegate> m_delegate;
    std::shared_ptr<PopoverBackdropView> m_backdrop;
    std::shared_ptr<PopoverView> m_popover;
};

}
