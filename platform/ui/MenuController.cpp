/*
 * Shows a bar of commands near a target rectangle and sends the chosen one to the key window's
 * first responder. available() asks that responder which commands have a target, show() builds one
 * button for each, and perform() hides the bar before delivering the action. m_shown lists the
 * commands in the order of the bar's buttons, and itemFrame() relies on that match. Hiding sends
 * its Will notification at once and queues the Did notification on the main run loop.
 */
#include "platform/ui/MenuController.h"

#include "platform/core/Make.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/text/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

namespace {
    constexpr double barHeight = 36;
    constexpr double gap = 8;

    void post(std::string_view name)
    {
        core::NotificationCenter::defaultCenter().post(name, &MenuController::shared());
    }

    class MenuBarView : public View {
    public:
        using View::View;
        std::string className() const override { return "MenuBarView"; }
    };
}

MenuController& MenuController::shared()
{
    static MenuController menu;
    return menu;
}

std::vector<MenuItem> const& MenuController::standardItems()
{
    static std::vector<MenuItem> const items { { "Cut", "cut:" }, { "Copy", "copy:" }, { "Paste", "paste:" },
        { "Select", "select:" }, { "Select All", "selectAll:" }, { "Delete", "delete:" }, { "Define", "_define:" } };
    return items;
}

void MenuController::setMenuItems(std::vector<MenuItem> items)
{
    m_items = std::move(items);
    if (isMenuVisible())
        update();
}

void MenuController::setTargetRect(gfx::Rect rect, View* view)
{
    m_targetRect = rect;
    // With a null view the weak pointer is empty; show() then uses the key window and takes the
    // rectangle as it stands, without converting it.
    m_targetView = view ? std::static_pointer_cast<View>(view->shared_from_this()) : std::weak_ptr<View> {};
}

std::vector<MenuItem> MenuController::available() const
{
    std::vector<MenuItem> found;
    auto* window = Window::keyWindow();
    auto* responder = window ? window->firstResponder() : nullptr;
    // With no first responder nothing could carry out a command, and the empty list makes show()
    // put up no bar.
    if (!responder)
        return found;
    auto const* sender = this;
    for (auto const& item : standardItems())
        if (responder->targetForAction(item.action, sender))
            found.push_back(item);
    for (auto const& item : m_items)
        if (responder->targetForAction(item.action, sender))
            found.push_back(item);
    return found;
}

// A visible menu reports the list its bar was built from, even if the responder would answer
// differently by now.
std::vector<MenuItem> MenuController::visibleItems() const { return isMenuVisible() ? m_shown : available(); }

gfx::Rect MenuController::menuFrame() const { return m_bar ? m_bar->frame() : gfx::Rect {}; }

void MenuController::setMenuVisible(bool visible, bool)
{
    UI_MAIN_THREAD();
    // Asking for the state the menu is already in does nothing, so no notification is repeated.
    if (visible == isMenuVisible())
        return;
    if (visible)
        show();
    else
        hide();
}

void MenuController::update()
{
    if (!isMenuVisible())
        return;
    auto bar = std::move(m_bar);
    bar->removeFromSuperview();
    show();
}

void MenuController::show()
{
    auto target = m_targetView.lock();
    auto* window = target ? target->window() : Window::keyWindow();
    auto items = available();
    // The platform shows no menu without a command or a place for it.
    if (!window || items.empty())
        return;
    bool announce = !m_bar;
    if (announce)
        post(MenuControllerWillShowMenuNotification);
    m_shown = items;
    m_bar = core::make<MenuBarView>();
    m_bar->setBackgroundColor(gfx::Color(0.1, 0.1, 0.1, 0.92));
    m_bar->layer().setCornerRadius(8);
    m_bar->setClipsToBounds(true);
    double x = 0;
    for (auto const& item : items) {
        auto button = Button::buttonWithType(ButtonType::Custom);
        button->setTitle(item.title, ControlStateNormal);
        button->setTitleColor(gfx::Color::whiteColor(), ControlStateNormal);
        button->titleLabel()->setFont(text::Font::systemFont(14));
        button->setContentEdgeInsets({ 0, 12, 0, 12 });
        button->sizeToFit();
        // Short titles still get a button 44 wide. Titles needing 30 and 60 give widths 44 and 60,
        // so the second button starts at 44 and x ends at 104, the full width of the bar.
        double w = std::max(44.0, button->frame().width());
        button->setFrame({ x, 0, w, barHeight });
        // The handler needs its own copy, because the loop variable refers to a local list that is
        // gone when show() returns.
        auto action = item;
        button->addTarget(
            [action](Control&, Event*) { MenuController::shared().perform(action); }, ControlEventTouchUpInside);
        m_bar->addSubview(button);
        x += w;
    }
    // Above the target, or below it when there is no room above.
    auto rect = target ? target->convertRectToView(m_targetRect, nullptr) : m_targetRect;
    auto bounds = window->bounds();
    double width = std::min(x, bounds.width());
    // Centred on the target, then pushed inside the window. In a window 320 wide, a bar of 200
    // over midX 50 would start at -50 and is moved to 0; over midX 300 it is moved from 200 to
    // 120. The inner max keeps the upper limit from falling below the lower one, which std::clamp
    // requires.
    double left = std::clamp(rect.midX() - width / 2, 0.0, std::max(0.0, bounds.width() - width));
    double top = rect.minY() - gap - barHeight;
    // A target from 60 to 90 would put the bar at 60 - 8 - 36 = 16, which is too high, so it goes
    // below at 98. The min keeps it from running past the bottom edge.
    if (top < 20)
        top = std::min(rect.maxY() + gap, bounds.height() - barHeight);
    m_bar->setFrame({ left, top, width, barHeight });
    window->overlayView().addSubview(m_bar);
    if (announce)
        core::RunLoop::main().post([] { post(MenuControllerDidShowMenuNotification); });
}

void MenuController::hide()
{
    // Sent while the bar is still in place, so observers can still read its frame.
    post(MenuControllerWillHideMenuNotification);
    // The members are emptied before the view is taken out, so code run by the removal finds no
    // bar or commands left here.
    auto bar = std::move(m_bar);
    m_bar.reset();
    m_shown.clear();
    if (bar)
        bar->removeFromSuperview();
    core::RunLoop::main().post([] { post(MenuControllerDidHideMenuNotification); });
}

gfx::Rect MenuController::itemFrame(std::string_view titleOrAction) const
{
    if (!m_bar)
        return gfx::Rect::null();
    auto const& buttons = m_bar->subviews();
    // Button i belongs to command i; the second bound keeps the index within the subviews. A match
    // on either title or action will do, and no match gives the null rectangle.
    for (std::size_t i = 0; i < m_shown.size() && i < buttons.size(); ++i)
        if (m_shown[i].title == titleOrAction || m_shown[i].action == titleOrAction)
            return buttons[i]->convertRectToView(buttons[i]->bounds(), nullptr);
    return gfx::Rect::null();
}

bool MenuController::tap(std::string_view titleOrAction)
{
    for (auto const& item : m_shown)
        if (item.title == titleOrAction || item.action == titleOrAction) {
            // perform() hides the menu, which clears m_shown and would leave a reference into it
            // dangling.
            auto copy = item;
            perform(copy);
            return true;
        }
    return false;
}

void MenuController::perform(MenuItem const& item)
{
    auto* window = Window::keyWindow();
    auto* responder = window ? window->firstResponder() : nullptr;
    setMenuVisible(false);
    if (!responder)
        return;
    // The action may cause the responder to be released, so it is kept alive until the call is
    // over.
    auto keep = responder->shared_from_this();
    // The target is looked up again after hiding and may be another object than the first
    // responder. If none accepts the action any more, nothing is sent.
    if (auto* target = responder->targetForAction(item.action, this))
        target->performAction(item.action, this);
}

// Unlike hide(), this sends no notifications, and it also forgets the custom items and the target.
void MenuController::resetForTesting()
{
    auto& menu = shared();
    if (menu.m_bar)
        menu.m_bar->removeFromSuperview();
    menu.m_bar.reset();
    menu.m_shown.clear();
    menu.m_items.clear();
    menu.m_targetRect = {};
    menu.m_targetView.reset();
}

}
