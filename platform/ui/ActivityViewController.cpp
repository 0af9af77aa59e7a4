/*
 * Offers activities for a set of items, runs the chosen one and reports the outcome to a
 * completion handler. chooseActivity() gives the items either to one of the app's activities,
 * which ends the sheet later through activityDidFinish(), or to a system activity, which finishes
 * at once and is recorded in a process-wide list. finish() and viewDidDisappear() share the
 * m_finished flag, so whichever comes first decides the result and the other does nothing.
 */
#include "platform/ui/ActivityViewController.h"

#include "platform/core/Log.h"
#include "platform/core/Make.h"
#include "platform/text/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/PopoverController.h"

#include <algorithm>

namespace ui {

namespace {

    struct SystemActivity {
        std::string_view type;
        std::string_view title;
    };
    // The order here is the order of the rows in the sheet, after the app's own activities.
    constexpr SystemActivity SystemActivities[] = {
        { ActivityTypeAirDrop, "AirDrop" },
        { ActivityTypeMessage, "Message" },
        { ActivityTypeMail, "Mail" },
        { ActivityTypePostToTwitter, "Twitter" },
        { ActivityTypePostToFacebook, "Facebook" },
        { ActivityTypeAddToReadingList, "Add to Reading List" },
        { ActivityTypeCopyToPasteboard, "Copy" },
        { ActivityTypePrint, "Print" },
    };

    std::vector<ActivityViewController::Performed>& performed()
    {
        static std::vector<ActivityViewController::Performed> list;
        return list;
    }

}

void Activity::activityDidFinish(bool completed)
{
    // The link to the controller is weak, so an activity that finishes after its sheet is gone
    // reports to nobody.
    if (auto controller = m_controller.lock())
        controller->finish(activityType(), completed, {});
}

ActivityViewController::ActivityViewController(
    std::vector<ActivityItem> activityItems, std::vector<std::shared_ptr<Activity>> applicationActivities)
    : m_items(std::move(activityItems))
    , m_activities(std::move(applicationActivities))
{
}

void ActivityViewController::didInit()
{
    if (Device::current().userInterfaceIdiom() == UserInterfaceIdiom::Pad)
        setModalPresentationStyle(ModalPresentationStyle::Popover);
}

std::vector<ActivityViewController::Performed> const& ActivityViewController::performedForTesting()
{
    return performed();
}

void ActivityViewController::resetForTesting() { performed().clear(); }

std::vector<ActivityValue> ActivityViewController::itemsForActivityType(std::string_view type) const
{
    std::vector<ActivityValue> values;
    for (auto const& item : m_items) {
        // A source is asked anew for each activity type, so it can supply different values to
        // different activities, or none. Plain items go to every activity unchanged.
        if (auto const* source = std::get_if<std::shared_ptr<ActivityItemSource>>(&item)) {
            if (!*source)
                continue;
            if (auto value = (*source)->itemForActivityType(type))
                values.push_back(std::move(*value));
        } else {
            std::visit(
                [&](auto const& v) {
                    // The visitor is compiled for each alternative of the variant, so the source
                    // pointer has to be ruled out at compile time although the branch above
                    // already took that case.
                    if constexpr (!std::is_same_v<std::decay_t<decltype(v)>, std::shared_ptr<ActivityItemSource>>)
                        values.push_back(v);
                },
                item);
        }
    }
    return values;
}

std::vector<std::string> ActivityViewController::availableActivityTypes() const
{
    std::vector<std::string> types;
    // Exclusion applies to the app's own activities as well.
    for (auto const& activity : m_activities) {
        auto type = activity->activityType();
        // Exclusion is tested first, so an excluded activity is not asked and no item source is
        // called on its behalf.
        if (std::find(m_excluded.begin(), m_excluded.end(), type) == m_excluded.end()
            && activity->canPerformWithActivityItems(itemsForActivityType(type)))
            types.push_back(std::move(type));
    }
    for (auto const& system : SystemActivities) {
        if (std::find(m_excluded.begin(), m_excluded.end(), system.type) == m_excluded.end())
            types.emplace_back(system.type);
    }
    return types;
}

std::string ActivityViewController::titleFor(std::string_view type) const
{
    // The app's activities are searched first, so their title wins when one shares a type with a
    // system activity. A type found in neither list serves as its own title.
    for (auto const& activity : m_activities)
        if (activity->activityType() == type)
            return activity->activityTitle();
    for (auto const& system : SystemActivities)
        if (system.type == type)
            return std::string(system.title);
    return std::string(type);
}

bool ActivityViewController::chooseActivity(std::string_view type)
{
    // One choice at a time: m_running stays set from the start of an app activity until finish()
    // clears it, and a finished sheet takes no more choices.
    if (m_finished || m_running)
        return false;
    // The list is worked out again here, so a type excluded since the rows were built is refused.
    auto types = availableActivityTypes();
    if (std::find(types.begin(), types.end(), type) == types.end()) {
        core::log::warning("ui: the share sheet offers no activity {}", type);
        return false;
    }
    auto items = itemsForActivityType(type);
    for (auto const& activity : m_activities) {
        if (activity->activityType() != type)
            continue;
        // Both links are set before the activity runs, because it may call activityDidFinish()
        // from inside performActivity(). Set afterwards, m_controller would miss that call and
        // m_running would stay set on a finished sheet.
        m_running = activity;
        activity->m_controller = std::static_pointer_cast<ActivityViewController>(shared_from_this());
        activity->prepareWithActivityItems(items);
        activity->performActivity();
        return true;
    }
    // The system's activities: the pasteboard is real; the others (mail,
    // messages, social networks) have no service here and are recorded.
    if (type == ActivityTypeCopyToPasteboard) {
        // Values are written one after another in item order, and kinds other than text, URL and
        // image are passed over.
        for (auto const& value : items) {
            if (auto const* text = std::get_if<std::string>(&value))
                Pasteboard::general().setString(*text);
            else if (auto const* url = std::get_if<ActivityURL>(&value))
                Pasteboard::general().setURL(url->url);
            else if (auto const* image = std::get_if<std::shared_ptr<gfx::Image const>>(&value))
                Pasteboard::general().setImage(*image);
        }
    }
    // Recorded before finish(), so a completion handler that runs straight away already finds the
    // entry.
    performed().push_back({ std::string(type), items });
    finish(std::string(type), true, {});
    return true;
}

// Also works while an app activity is running: finish() lets go of it, and its later
// activityDidFinish() finds the sheet finished and changes nothing.
void ActivityViewController::cancel() { finish(std::nullopt, false, {}); }

void ActivityViewController::finish(std::optional<std::string> type, bool completed, std::vector<ActivityValue> items)
{
    if (m_finished)
        return;
    // Set before the dismissal starts, or viewDidDisappear() would take the closing view for a
    // cancellation and report a second result.
    m_finished = true;
    m_running.reset();
    auto self = std::static_pointer_cast<ActivityViewController>(shared_from_this());
    // Holding self keeps the controller alive until the completion handler has run, which can be
    // after its presenter has let go of it.
    auto done = [self, type = std::move(type), completed, items = std::move(items)] {
        if (self->m_completion)
            self->m_completion(type, completed, items, std::nullopt);
    };
    // A presented sheet hands the report to the dismissal as its completion. Otherwise, or when a
    // dismissal is already under way, the report is made directly below.
    if (presentingViewController() && !isBeingDismissed()) {
        dismissViewController(true, done);
        return;
    }
    // A popover controller's content has no presenter: the sheet closes
    // its popover itself, or it would stay open over the finished share.
    for (auto const& popover : PopoverController::visiblePopovers()) {
        if (popover->contentViewController() == self)
            popover->dismissPopover(true);
    }
    done();
}

void ActivityViewController::viewDidDisappear(bool)
{
    // The flag is still unset when the view went away without finish(), so the closing is reported
    // as a cancellation with no type and no items.
    if (m_finished)
        return;
    m_finished = true;
    m_running.reset();
    if (m_completion)
        m_completion(std::nullopt, false, {}, std::nullopt);
}

void ActivityViewController::loadView()
{
    auto types = availableActivityTypes();
    // Each row is 56 high, so the eight system activities alone, with none excluded, give 448.
    gfx::Size size { 320, 56.0 * static_cast<double>(types.size()) };
    setPreferredContentSize(size);
    auto view = core::make<View>(gfx::Rect { { 0, 0 }, size });
    view->setBackgroundColor(gfx::Color::white(0.97));
    double y = 0;
    // The buttons belong to the controller's view, so a strong capture in their handlers would be
    // a cycle.
    std::weak_ptr<Responder> weak = weak_from_this();
    for (auto const& type : types) {
        auto button = core::make<Button>(ButtonType::System);
        button->setTitle(titleFor(type), 0);
        button->titleLabel()->setFont(text::Font::systemFont(17));
        button->setFrame({ 0, y, 320, 56 });
        button->setAccessibilityLabel(titleFor(type));
        button->addTarget(
            [weak, type](Control&, Event*) {
                // weak_from_this() yields the Responder base, so the handler casts back, and a tap
                // does nothing once the controller is gone.
                if (auto self = std::dynamic_pointer_cast<ActivityViewController>(weak.lock()))
                    self->chooseActivity(type);
            },
            ControlEventTouchUpInside);
        view->addSubview(button);
        y += 56;
    }
    setView(view);
}

}
