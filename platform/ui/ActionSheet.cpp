/*
 * Builds a sheet's list of buttons, shows it as a panel on a backdrop in the window's overlay
 * view, and passes taps on to the shared alert dismissal. The public show methods turn their
 * anchor into a window rectangle and end in show(), while button taps, outside taps and dismissal
 * by the program end in dismiss(). The backdrop pointer doubles as the visible state, so it
 * decides whether a call to show or dismiss does anything.
 */
#include "platform/ui/ActionSheet.h"

#include "platform/core/Log.h"
#include "platform/core/Make.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Device.h"
#include "platform/ui/Layer.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Window.h"

namespace ui {

ActionSheet::ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
    std::optional<std::string> cancelButtonTitle, std::optional<std::string> destructiveButtonTitle,
    std::vector<std::string> otherButtonTitles)
    : m_title(std::move(title))
    , m_delegate(std::move(delegate))
    , m_cancelTitle(std::move(cancelButtonTitle))
{
    // The indexes are taken as the list grows: a destructive title, two others and a cancel title
    // give destructive 0 and cancel 3. A title that is not given leaves its index at -1.
    if (destructiveButtonTitle) {
        m_buttons.push_back(*destructiveButtonTitle);
        m_destructiveIndex = 0;
    }
    for (auto& other : otherButtonTitles)
        m_buttons.push_back(std::move(other));
    if (m_cancelTitle) {
        m_buttons.push_back(*m_cancelTitle);
        m_cancelIndex = static_cast<long>(m_buttons.size()) - 1;
    }
}

ActionSheet::~ActionSheet()
{
    // The overlay view has the backdrop as a subview, so a sheet destroyed while showing has to
    // take it out of there.
    if (m_backdrop)
        m_backdrop->removeFromSuperview();
}

long ActionSheet::addButtonWithTitle(std::string title)
{
    // Buttons added later go before the cancel button, which stays last.
    if (m_cancelIndex >= 0 && m_cancelIndex == numberOfButtons() - 1) {
        m_buttons.insert(m_buttons.begin() + m_cancelIndex, std::move(title));
        // With three buttons and cancel at 2, the new title takes index 2, which is returned, and
        // cancel moves on to 3.
        return m_cancelIndex++;
    }
    m_buttons.push_back(std::move(title));
    return numberOfButtons() - 1;
}

std::string ActionSheet::buttonTitleAtIndex(long index) const
{
    if (index < 0 || index >= numberOfButtons())
        return {};
    return m_buttons[static_cast<std::size_t>(index)];
}

long ActionSheet::firstOtherButtonIndex() const
{
    // With destructive at 0 and cancel at 3 this answers 1. A sheet with no button besides those
    // two answers -1.
    for (long i = 0; i < numberOfButtons(); ++i)
        if (i != m_cancelIndex && i != m_destructiveIndex)
            return i;
    return -1;
}

void ActionSheet::showInView(View& view)
{
    // The window supplies both the anchor's coordinates and the overlay the sheet goes into, so a
    // view outside a window cannot show one.
    if (!view.window()) {
        core::log::warning("ui: an action sheet was shown in a view in no window");
        return;
    }
    auto frame = view.convertRectToView(view.bounds(), nullptr);
    // The anchor is an empty rectangle at the view's centre. It matters on the tablet alone, as
    // elsewhere the panel goes to the bottom of the window.
    gfx::Rect anchor { frame.midX(), frame.midY(), 0, 0 };
    show(anchor, *view.window(), false);
}

void ActionSheet::showFromRect(gfx::Rect rect, View& view, bool)
{
    if (!view.window()) {
        core::log::warning("ui: an action sheet was shown from a view in no window");
        return;
    }
    show(view.convertRectToView(rect, nullptr), *view.window(), true);
}

void ActionSheet::showFromBarButtonItem(BarButtonItem& item, bool)
{
    auto* view = item.view();
    if (!view || !view->window()) {
        core::log::warning("ui: an action sheet was shown from a bar button item that is not on screen");
        return;
    }
    show(view->convertRectToView(view->bounds(), nullptr), *view->window(), true);
}

void ActionSheet::show(gfx::Rect anchor, Window& window, bool popover)
{
    UI_MAIN_THREAD();
    // A second backdrop would replace the pointer to the first and leave that one in the overlay
    // with nothing here to remove it.
    if (isVisible())
        return;
    // The delegate is told before the content is gathered, so buttons it adds in this call still
    // appear in the panel.
    if (auto delegate = m_delegate.lock())
        delegate->willPresentActionSheet(*this);
    bool pad = Device::current().userInterfaceIdiom() == UserInterfaceIdiom::Pad;
    AlertPanelView::Content content { m_title, {}, {}, {}, pad ? 300.0 : window.bounds().size.width, true };
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        bool cancel = static_cast<long>(i) == m_cancelIndex;
        if (cancel && pad)
            continue;
        // Each entry carries its index in m_buttons, not its row in the panel, so leaving out the
        // cancel button does not change what a tap reports.
        content.buttons.push_back({ m_buttons[i],
            cancel                                           ? AlertButtonKind::Cancel
                : static_cast<long>(i) == m_destructiveIndex ? AlertButtonKind::Destructive
                                                             : AlertButtonKind::Default,
            i });
    }
    // The handlers belong to views this sheet owns through its backdrop, so capturing a strong
    // pointer would form a cycle and keep the sheet alive.
    std::weak_ptr<ActionSheet> weak = shared_from_this();
    auto panel = core::make<AlertPanelView>(content, [weak](std::size_t index) {
        if (auto sheet = weak.lock())
            sheet->tapAlertButton(index);
    });
    auto backdrop = core::make<PopoverBackdropView>(window.overlayView().bounds());
    backdrop->setOutsideTapHandler([weak] {
        if (auto sheet = weak.lock())
            sheet->tapOutside();
    });
    if (pad) {
        auto placement = placePopover(panel->bounds().size, anchor,
            popover ? PopoverArrowDirectionAny : PopoverArrowDirectionAny, window.bounds());
        auto chrome = core::make<PopoverView>();
        chrome->setFrame(placement.frame);
        chrome->setArrowDirection(placement.arrowDirection);
        panel->setFrame(chrome->contentRect());
        panel->layer().setCornerRadius(8);
        panel->setClipsToBounds(true);
        chrome->addSubview(panel);
        backdrop->addSubview(chrome);
    } else {
        backdrop->setBackgroundColor(gfx::Color::black().withAlpha(0.4));
        auto size = panel->bounds().size;
        // The panel sits flush with the bottom edge: 200 high in a window 568 high, it starts at y
        // 368.
        panel->setFrame({ 0, window.bounds().size.height - size.height, size.width, size.height });
        backdrop->addSubview(panel);
    }
    // Stored before didPresentActionSheet(), so the delegate already finds the sheet visible and
    // can dismiss it from inside that call.
    m_backdrop = backdrop;
    window.overlayView().addSubview(backdrop);
    registerVisible(shared_from_this());
    if (auto delegate = m_delegate.lock())
        delegate->didPresentActionSheet(*this);
}

void ActionSheet::tapAlertButton(std::size_t index)
{
    if (!isVisible() || index >= m_buttons.size())
        return;
    dismiss(static_cast<long>(index), true);
}

void ActionSheet::tapOutside()
{
    if (!isVisible())
        return;
    // Without a cancel button this passes on -1, which is then the index the dismissal gets.
    dismiss(m_cancelIndex, true);
}

void ActionSheet::dismissWithClickedButtonIndex(long index, bool)
{
    // Takes the same route as a tap but with clicked false, so the dismissal can tell the
    // program's call from the user's.
    if (isVisible())
        dismiss(index, false);
}

void ActionSheet::dismiss(long index, bool clicked)
{
    // The delegate may drop the last outside reference during the dismissal, so this one keeps the
    // sheet alive until the call returns.
    auto self = shared_from_this();
    runAlertDismissal(*this, m_delegate.lock(), index, clicked, m_backdrop);
}

}
