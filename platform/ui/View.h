#pragma once

#include "platform/gfx/Color.h"
#include "platform/gfx/DisplayList.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Responder.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

enum AutoresizingMask : unsigned {
    AutoresizingNone = 0,
    AutoresizingFlexibleLeftMargin = 1,
    AutoresizingFlexibleWidth = 2,
    AutoresizingFlexibleRightMargin = 4,
    AutoresizingFlexibleTopMargin = 8,
    AutoresizingFlexibleHeight = 16,
    AutoresizingFlexibleBottomMargin = 32,
};

enum class ContentMode : int {
    ScaleToFill = 0,
    ScaleAspectFit = 1,
    ScaleAspectFill = 2,
    Redraw = 3,
    Center = 4,
    Top = 5,
    Bottom = 6,
    Left = 7,
    Right = 8,
    TopLeft = 9,
    TopRight = 10,
    BottomLeft = 11,
    BottomRight = 12,
};

enum AccessibilityTraits : unsigned long long {
    AccessibilityTraitNone = 0,
    AccessibilityTraitButton = 1,
    AccessibilityTraitLink = 2,
    AccessibilityTraitImage = 4,
    AccessibilityTraitSelected = 8,
    AccessibilityTraitStaticText = 64,
    AccessibilityTraitHeader = 65536,
};

// Animation options in the platform's bit values; the curve sits in bits 16-19.
enum AnimationOptions : unsigned {
    AnimationOptionNone = 0,
    AnimationOptionLayoutSubviews = 1 << 0,
    AnimationOptionAllowUserInteraction = 1 << 1,
    AnimationOptionBeginFromCurrentState = 1 << 2,
    AnimationOptionRepeat = 1 << 3,
    AnimationOptionAutoreverse = 1 << 4,
    AnimationOptionCurveEaseInOut = 0 << 16,
    AnimationOptionCurveEaseIn = 1 << 16,
    AnimationOptionCurveEaseOut = 2 << 16,
    AnimationOptionCurveLinear = 3 << 16,
    AnimationOptionTransitionNone = 0 << 20,
    AnimationOptionTransitionFlipFromLeft = 1 << 20,
    AnimationOptionTransitionFlipFromRight = 2 << 20,
    AnimationOptionTransitionCurlUp = 3 << 20,
    AnimationOptionTransitionCurlDown = 4 << 20,
    AnimationOptionTransitionCrossDissolve = 5 << 20,
    AnimationOptionTransitionFlipFromTop = 6 << 20,
    AnimationOptionTransitionFlipFromBottom = 7 << 20,
};

// Deeper trees are refused with a log line instead of exhausting the stack
// of the recursive passes (layout, drawing, hit-testing).
inline constexpr int MaximumViewDepth = 512;

// What a view controller hears from its root view; the controllers layer
// implements it and is the view's next responder.
class ViewOwner : public Responder {
public:
    virtual void viewWillLayoutSubviews() { }
    virtual void viewDidLayoutSubviews() { }
    // The root view is about to enter (window set) or leave (nullptr) a window.
    virtual void rootViewWillMoveToWindow(Window*) { }
    virtual void rootViewDidMoveToWindow() { }
};

// The view tree. A view owns its subviews (back to front) and its layer;
// superview and window are weak. Geometry follows the platform: center,
// bounds and transform are stored, frame is derived. Main thread only.
class View : public Responder {
public:
    View();
    explicit View(gfx::Rect frame);
    ~View() override;
    View(View const&) = delete;
    View& operator=(View const&) = delete;

    // The class name without namespace ("Label", "HVQRuleView"), for tree
    // dumps and class-name searches.
    virtual std::string className() const;

    // --- Geometry
    gfx::Rect frame() const;
    // Valid only with the identity transform: sets center and bounds size.
    virtual void setFrame(gfx::Rect frame);
    gfx::Rect bounds() const { return m_bounds; }
    virtual void setBounds(gfx::Rect bounds);
    gfx::Point center() const { return m_center; }
    virtual void setCenter(gfx::Point center);
    gfx::AffineTransform transform() const { return m_transform; }
    void setTransform(gfx::AffineTransform transform);

    // Points between this view's space and another's (the window's when null).
    gfx::Point convertPointToView(gfx::Point p, View const* view) const;
    gfx::Point convertPointFromView(gfx::Point p, View const* view) const;
    gfx::Rect convertRectToView(gfx::Rect r, View const* view) const;
    gfx::Rect convertRectFromView(gfx::Rect r, View const* view) const;

    // --- Appearance
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque) { m_opaque = opaque; }
    std::optional<gfx::Color> backgroundColor() const { return m_backgroundColor; }
    virtual void setBackgroundColor(std::optional<gfx::Color> color);
    bool clipsToBounds() const;
    void setClipsToBounds(bool clips);
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);
    long tag() const { return m_tag; }
    void setTag(long tag) { m_tag = tag; }
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }
    bool isMultipleTouchEnabled() const { return m_multipleTouchEnabled; }
    void setMultipleTouchEnabled(bool enabled) { m_multipleTouchEnabled = enabled; }
    bool isExclusiveTouch() const { return m_exclusiveTouch; }
    void setExclusiveTouch(bool exclusive) { m_exclusiveTouch = exclusive; }
    unsigned autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(unsigned mask) { m_autoresizingMask = mask; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool value) { m_autoresizesSubviews = value; }
    bool translatesAutoresizingMaskIntoConstraints() const { return m_translatesAutoresizingMask; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool value) { m_translatesAutoresizingMask = value; }
    // Inherited from the superview unless set; the system blue at the root.
    gfx::Color tintColor() const;
    void setTintColor(std::optional<gfx::Color> color);
    // Called when the effective tint changes (set here or on an ancestor).
    virtual void tintColorDidChange() { }

    Layer& layer() const { return *m_layer; }
    std::shared_ptr<Layer> const& layerHandle() const { return m_layer; }

    // --- Hierarchy
    std::vector<std::shared_ptr<View>> const& subviews() const { return m_subviews; }
    View* superview() const;
    std::shared_ptr<View> superviewHandle() const { return m_superview.lock(); }
    Window* window() const;
    void addSubview(std::shared_ptr<View> view);
    void insertSubview(std::shared_ptr<View> view, std::size_t index);
    void insertSubviewBelow(std::shared_ptr<View> view, View const* sibling);
    void insertSubviewAbove(std::shared_ptr<View> view, View const* sibling);
    void bringSubviewToFront(View const* view);
    void sendSubviewToBack(View const* view);
    void exchangeSubviews(std::size_t index1, std::size_t index2);
    void removeFromSuperview();
    bool isDescendantOfView(View const* view) const;
    // This view or the first descendant (depth first) with the tag.
    View* viewWithTag(long tag);
    // Levels of superviews above this view.
    int depth() const;

    virtual void didAddSubview(View*) { }
    virtual void willRemoveSubview(View*) { }
    virtual void willMoveToSuperview(View*) { }
    virtual void didMoveToSuperview() { }
    virtual void willMoveToWindow(Window*) { }
    virtual void didMoveToWindow() { }
    // After an interface file made this view and its outlets.
    virtual void awakeFromNib() { }

    // --- Layout
    void setNeedsLayout();
    bool needsLayout() const { return m_needsLayout; }
    void layoutIfNeeded();
    virtual void layoutSubviews() { }
    virtual gfx::Size sizeThatFits(gfx::Size size) const;
    void sizeToFit();
    // (-1, -1) is "no intrinsic metric" in both directions.
    virtual gfx::Size intrinsicContentSize() const { return { NoIntrinsicMetric, NoIntrinsicMetric }; }
    static constexpr double NoIntrinsicMetric = -1;

    // --- Display
    void setNeedsDisplay();
    bool needsDisplay() const { return m_needsDisplay; }
    // Draws what the view itself shows. The base draws nothing but calls
    // drawRect; labels, image views and buttons draw their content there.
    virtual void drawLayerContents(gfx::Canvas& canvas);
    virtual void drawRect(gfx::Rect rect, gfx::Canvas& canvas);
    // What the last display pass recorded.
    gfx::DisplayList const& displayList() const { return m_displayList; }
    // Draws the view now if it needs display (the commit's display pass).
    void displayIfNeeded();

    // --- Hit-testing
    // The deepest view under p (in this view's space) that takes touches.
    virtual View* hitTest(gfx::Point p, Event* event);
    virtual bool pointInside(gfx::Point p, Event* event) const;

    // --- Gestures
    std::vector<std::shared_ptr<GestureRecognizer>> const& gestureRecognizers() const { return m_gestureRecognizers; }
    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(GestureRecognizer const* recognizer);
    // A recognizer of this view asks before it begins; true lets it.
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }

    // --- Accessibility
    bool isAccessibilityElement() const { return m_accessibilityElement; }
    void setIsAccessibilityElement(bool value) { m_accessibilityElement = value; }
    std::string const& accessibilityLabel() const { return m_accessibilityLabel; }
    void setAccessibilityLabel(std::string label) { m_accessibilityLabel = std::move(label); }
    std::string const& accessibilityHint() const { return m_accessibilityHint; }
    void setAccessibilityHint(std::string hint) { m_accessibilityHint = std::move(hint); }
    std::string const& accessibilityValue() const { return m_accessibilityValue; }
    void setAccessibilityValue(std::string value) { m_accessibilityValue = std::move(value); }
    std::string const& accessibilityIdentifier() const { return m_accessibilityIdentifier; }
    void setAccessibilityIdentifier(std::string identifier) { m_accessibilityIdentifier = std::move(identifier); }
    unsigned long long accessibilityTraits() const { return m_accessibilityTraits; }
    void setAccessibilityTraits(unsigned long long traits) { m_accessibilityTraits = traits; }
    // For tree dumps and searches by title: the label's text, the button's title.
    virtual std::optional<std::string> displayedText() const { return std::nullopt; }

    // --- Controllers
    ViewOwner* owner() const;
    void setOwner(std::weak_ptr<ViewOwner> owner) { m_owner = std::move(owner); }

    // --- Animation (see Animator for the modes)
    static void animate(
        double duration, std::function<void()> animations, std::function<void(bool finished)> completion = {});
    static void animate(double duration, double delay, unsigned options, std::function<void()> animations,
        std::function<void(bool finished)> completion = {});
    static void animateWithSpring(double duration, double delay, double damping, double velocity, unsigned options,
        std::function<void()> animations, std::function<void(bool finished)> completion = {});
    static void transition(std::shared_ptr<View> const& view, double duration, unsigned options,
        std::function<void()> animations, std::function<void(bool finished)> completion = {});
    static void performWithoutAnimation(std::function<void()> actions);
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();

    // The values the renderer draws: the model values, or mid-animation ones
    // in the timed mode.
    gfx::Rect presentationBounds() const;
    gfx::Point presentationCenter() const;
    gfx::AffineTransform presentationTransform() const;
    double presentationAlpha() const;
    std::optional<gfx::Color> presentationBackgroundColor() const;

    Responder* nextResponder() const override;

protected:
    Window* responderWindow() const override { return window(); }
    // Subclasses that move their bounds' origin (scroll views) or change size.
    virtual void boundsSizeDidChange(gfx::Size) { }

private:
    friend class Window;
    friend class Animator;
    void attach(std::shared_ptr<View> view, std::size_t index);
    void setWindowRecursively(std::weak_ptr<Window> const& handle);
    void notifyWillMoveToWindow(Window* window);
    void notifyDidMoveToWindow();
    void autoresizeSubviews(gfx::Size oldSize);
    void applyAutoresizing(gfx::Size oldSuperSize, gfx::Size newSuperSize);
    void tintChanged();
    // The layout pass from this view down.
    void layoutPass(int& dirtiedCount);

    gfx::Point m_center;
    gfx::Rect m_bounds;
    gfx::AffineTransform m_transform;
    double m_alpha = 1;
    bool m_hidden = false;
    bool m_opaque = true;
    std::optional<gfx::Color> m_backgroundColor;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
    long m_tag = 0;
    bool m_userInteractionEnabled = true;
    bool m_multipleTouchEnabled = false;
    bool m_exclusiveTouch = false;
    unsigned m_autoresizingMask = AutoresizingNone;
    bool m_autoresizesSubviews = true;
    bool m_translatesAutoresizingMask = true;
    std::optional<gfx::Color> m_tintColor;
    std::shared_ptr<Layer> m_layer;

    std::vector<std::shared_ptr<View>> m_subviews;
    std::weak_ptr<View> m_superview;
    std::weak_ptr<Window> m_windowHandle;
    std::weak_ptr<ViewOwner> m_owner;

    bool m_isWindow = false;
    bool m_appearanceApplied = false;
    bool m_needsLayout = true;
    bool m_needsDisplay = true;
    gfx::DisplayList m_displayList;
    std::vector<std::shared_ptr<GestureRecognizer>> m_gestureRecognizers;

    bool m_accessibilityElement = false;
    std::string m_accessibilityLabel;
    std::string m_accessibilityHint;
    std::string m_accessibilityValue;
    std::string m_accessibilityIdentifier;
    unsigned long long m_accessibilityTraits = AccessibilityTraitNone;
};

}
