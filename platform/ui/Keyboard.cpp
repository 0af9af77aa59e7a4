/*
 * Decides whether the keyboard is up, places the first responder's accessory and input views at
 * the bottom of the screen and posts the notifications. A change of first responder enters at
 * firstResponderDidChange(), waits there while a Hold lives, then passes to apply(), which works
 * out what the responder wants, and to show(), which acts only if that differs from the shared
 * state. Typed keys take another path: input() finds the target, and the typing methods send to
 * it. moveFocus() searches the view tree for the next field to focus.
 */
#include "platform/ui/Keyboard.h"

#include "platform/core/Make.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Strings.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace ui {

namespace {
    // The four key names must match those that rectFromUserInfo() reads back.
    core::Value rectValue(gfx::Rect r)
    {
        return core::Value::dictionary(
            { { "x", r.origin.x }, { "y", r.origin.y }, { "width", r.size.width }, { "height", r.size.height } });
    }

}

Keyboard& Keyboard::shared()
{
    static Keyboard keyboard;
    return keyboard;
}

double Keyboard::keyboardHeight()
{
    // The desktop's own keyboard types: none of it is on screen, so nothing
    // is drawn for it and no layout gives room to it.
    return 0;
}

// Null when there is no key window, when the keyboard is down, or when the first responder is not
// a KeyInput.
KeyInput* Keyboard::input() const
{
    auto* window = Window::keyWindow();
    if (!window || !m_visible)
        return nullptr;
    return dynamic_cast<KeyInput*>(window->firstResponder());
}

bool Keyboard::type(std::string_view utf8)
{
    UI_MAIN_THREAD();
    auto text = core::toU16(utf8);
    for (std::size_t i = 0; i < text.size();) {
        // Looked up again for each character, since inserting one may move the focus or bring the
        // keyboard down. If the target goes away midway, the result is false although the earlier
        // characters were delivered.
        auto* target = input();
        if (!target)
            return false;
        // A key gives a whole character: both halves of a surrogate pair.
        std::size_t n = (text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < text.size()) ? 2 : 1;
        target->insertText(text.substr(i, n));
        i += n;
    }
    // Empty text sends nothing and only tells whether a key would find a target.
    return text.empty() ? input() != nullptr : true;
}

bool Keyboard::pressReturn()
{
    auto* target = input();
    if (!target)
        return false;
    target->insertText(u"\n");
    return true;
}

bool Keyboard::pressBackspace()
{
    auto* target = input();
    if (!target)
        return false;
    target->deleteBackward();
    return true;
}

namespace {
    bool reachable(View const& view)
    {
        return !view.isHidden() && view.alpha() >= 0.01 && view.isUserInteractionEnabled();
    }

    // The window-level view of a presentation (its class is the platform's).
    bool isPresentationLayer(View const& view) { return view.className() == "TransitionView"; }

    // Appends the fields that can take the focus, in tree order. A hidden, nearly transparent or
    // non-interactive view cuts off its whole subtree. The search does not go inside a field, but
    // it does go inside a read-only text view. skipPresentations is not passed down, so it applies
    // to the starting view alone.
    void collectFields(View& view, std::vector<View*>& fields, bool skipPresentations = false)
    {
        if (!reachable(view) || (skipPresentations && isPresentationLayer(view)))
            return;
        auto* text = dynamic_cast<TextView*>(&view);
        if (dynamic_cast<TextField*>(&view) || (text && text->isEditable())) {
            if (view.canBecomeFirstResponder())
                fields.push_back(&view);
            return;
        }
        for (auto const& subview : view.subviews())
            collectFields(*subview, fields);
    }
}

bool Keyboard::moveFocus(bool backwards)
{
    UI_MAIN_THREAD();
    auto* window = Window::keyWindow();
    auto* current = window ? dynamic_cast<View*>(window->firstResponder()) : nullptr;
    if (!current || !m_visible)
        return false;
    // The screen the focused field is on: the sheet or popover holding it,
    // else the window's own content below any sheets.
    View* layer = current;
    // Climbs until the parent is the window or its overlay view, or until there is no parent.
    // hasOverlayView() is asked first, so overlayView() is called only when there is one.
    while (layer->superview() && layer->superview() != window
        && !(window->hasOverlayView() && layer->superview() == &window->overlayView()))
        layer = layer->superview();
    std::vector<View*> fields;
    // For a field in the window's own content, all the window's subviews are searched except
    // presentations. For one in a presentation or the overlay, only that subtree is, so Tab cannot
    // leave it.
    if (layer->superview() == window && !isPresentationLayer(*layer)) {
        for (auto const& subview : window->subviews())
            collectFields(*subview, fields, true);
    } else {
        collectFields(*layer, fields);
    }
    // Fields can have different parents, so their origins are compared in one common space.
    auto position = [](View* v) { return v->convertRectToView(v->bounds(), nullptr).origin; };
    // Rows are compared by exact y, so a field half a point higher comes first even if it lies
    // further right. Fields with equal origins keep their tree order.
    std::stable_sort(fields.begin(), fields.end(), [&](View* a, View* b) {
        auto pa = position(a), pb = position(b);
        return pa.y != pb.y ? pa.y < pb.y : pa.x < pb.x;
    });
    // The responder may be a view inside a field, in which case the field around it counts as the
    // current one.
    auto at = std::find_if(fields.begin(), fields.end(),
        [&](View* field) { return field == current || current->isDescendantOfView(field); });
    if (at == fields.end() || fields.size() < 2)
        return false;
    auto index = static_cast<std::size_t>(at - fields.begin());
    std::size_t const n = fields.size();
    // Round the ring, past fields that refuse the focus.
    for (std::size_t step = 1; step < n; ++step) {
        // Adding n before subtracting keeps the unsigned value from going below zero: with 3
        // fields, stepping back from index 0 gives (0 + 3 - 1) % 3 = 2. The step stays below n, so
        // the current field is never tried.
        auto* next = fields[backwards ? (index + n - step) % n : (index + step) % n];
        if (next->becomeFirstResponder())
            return true;
    }
    return false;
}

std::optional<gfx::Rect> Keyboard::rectFromUserInfo(core::Value const& userInfo, std::string_view key)
{
    auto const& v = userInfo[key];
    auto get = [&](std::string_view name) -> std::optional<double> { return v[name].asDouble(); };
    auto x = get("x"), y = get("y"), w = get("width"), h = get("height");
    // A rect needs all four numbers; if one is missing or not a number, there is no result.
    if (!x || !y || !w || !h)
        return std::nullopt;
    return gfx::Rect { *x, *y, *w, *h };
}

void Keyboard::post(std::string_view name, gfx::Rect begin, gfx::Rect end) const
{
    auto info = core::Value::dictionary({ { KeyboardFrameBeginUserInfoKey, rectValue(begin) },
        { KeyboardFrameEndUserInfoKey, rectValue(end) }, { KeyboardAnimationDurationUserInfoKey, AnimationDuration },
        { KeyboardAnimationCurveUserInfoKey, AnimationCurve } });
    core::NotificationCenter::defaultCenter().post(name, nullptr, std::move(info));
}

Keyboard::Hold::Hold() { ++Keyboard::shared().m_holds; }

Keyboard::Hold::~Hold()
{
    auto& keyboard = Keyboard::shared();
    // Holds nest, and only the release of the last one applies the waiting change.
    if (--keyboard.m_holds > 0)
        return;
    // The pending window is cleared before apply() runs, so the change is applied once. A window
    // destroyed in the meantime locks to null and is skipped.
    auto window = std::exchange(keyboard.m_pending, {}).lock();
    if (window)
        keyboard.apply(*window);
}

void Keyboard::firstResponderDidChange(Window& window)
{
    if (m_holds > 0) {
        // Only the latest window is kept. apply() reads the responder on release, so focus changes
        // in between cause no notifications.
        m_pending = std::static_pointer_cast<Window>(window.shared_from_this());
        return;
    }
    apply(window);
}

void Keyboard::apply(Window& window)
{
    auto* responder = window.firstResponder();
    double keys = 0;
    bool takesKeys = false;
    std::shared_ptr<View> accessory;
    std::shared_ptr<View> inputView;
    if (responder) {
        accessory = responder->inputAccessoryView();
        inputView = responder->inputView();
        // A responder inside the accessory on screen (a find bar taking
        // first responder, or its field) keeps that accessory up.
        if (auto* view = dynamic_cast<View*>(responder);
            !accessory && m_accessory && view && view->isDescendantOfView(m_accessory.get()))
            accessory = m_accessory;
        // A custom input view replaces the keys, and its own height decides how much shows.
        // takesKeys then stays false, so the keyboard counts as up only if the views have some
        // height.
        if (inputView)
            keys = inputView->frame().height();
        else if (auto* input = dynamic_cast<KeyInput*>(responder); input && input->acceptsKeys()) {
            keys = keyboardHeight();
            takesKeys = true;
        }
    }
    show(window, takesKeys, keys, std::move(accessory), std::move(inputView));
}

void Keyboard::show(
    Window& window, bool takesKeys, double keys, std::shared_ptr<View> accessory, std::shared_ptr<View> inputView)
{
    auto screen = Screen::main().bounds();
    double total = keys + (accessory ? accessory->frame().height() : 0);
    // Up while a responder takes keys, even with no height on screen.
    bool visible = takesKeys || total > 0;
    // With an 800-point-high screen and a 44-point accessory alone, the frame starts at y = 756.
    gfx::Rect frame { 0, screen.height() - total, screen.width(), total };
    // While hidden, frames are not compared, because m_frame is then the zero rect and the
    // computed one is not.
    if (visible == m_visible && (!visible || frame == m_frame) && accessory == m_accessory && inputView == m_inputView)
        return;
    auto below = [&](gfx::Rect r) { return gfx::Rect { r.origin.x, screen.height(), r.width(), r.height() }; };
    // Showing slides in from just below the screen, hiding slides out to there, and a change while
    // up goes from the old frame to the new. Both ends need the old m_visible and m_frame, so they
    // are computed before those are overwritten.
    gfx::Rect begin = m_visible ? m_frame : below(frame);
    gfx::Rect end = visible ? frame : below(m_frame);
    m_visible = visible;
    m_frame = visible ? frame : gfx::Rect {};
    // State and views are updated before the notifications, so an observer that asks the keyboard
    // sees the new situation.
    placeViews(window, keys, accessory, inputView);
    auto will = visible ? KeyboardWillShowNotification : KeyboardWillHideNotification;
    auto did = visible ? KeyboardDidShowNotification : KeyboardDidHideNotification;
    post(KeyboardWillChangeFrameNotification, begin, end);
    post(will, begin, end);
    // The frames are captured by value, so this reports its own change even if another has come
    // since.
    core::RunLoop::main().postAfter(AnimationDuration, [did, begin, end] {
        auto& keyboard = Keyboard::shared();
        keyboard.post(did, begin, end);
        keyboard.post(KeyboardDidChangeFrameNotification, begin, end);
    });
}

void Keyboard::placeViews(
    Window& window, double keys, std::shared_ptr<View> const& accessory, std::shared_ptr<View> const& inputView)
{
    auto screen = Screen::main().bounds();
    // A view is removed only when another takes its place, so one shared by two responders stays
    // on screen as the focus moves between them.
    if (m_accessory && m_accessory != accessory)
        m_accessory->removeFromSuperview();
    m_accessory = accessory;
    if (m_inputView && m_inputView != inputView)
        m_inputView->removeFromSuperview();
    m_inputView = inputView;
    if (inputView) {
        inputView->setFrame({ 0, screen.height() - keys, screen.width(), keys });
        inputView->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleTopMargin);
        if (inputView->superview() != &window.overlayView())
            window.overlayView().addSubview(inputView);
    }
    if (accessory) {
        double h = accessory->frame().height();
        // The accessory sits directly on top of the keys: on an 800-point screen with 200 of keys
        // and a 44-point accessory, y = 556.
        accessory->setFrame({ 0, screen.height() - keys - h, screen.width(), h });
        accessory->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleTopMargin);
        if (accessory->superview() != &window.overlayView())
            window.overlayView().addSubview(accessory);
    }
}

// Posts no notifications and leaves m_holds alone, so a Hold that is still alive stays balanced.
void Keyboard::resetForTesting()
{
    auto& keyboard = shared();
    if (keyboard.m_accessory)
        keyboard.m_accessory->removeFromSuperview();
    if (keyboard.m_inputView)
        keyboard.m_inputView->removeFromSuperview();
    keyboard.m_accessory.reset();
    keyboard.m_inputView.reset();
    keyboard.m_visible = false;
    keyboard.m_frame = {};
    keyboard.m_pending.reset();
}

}
