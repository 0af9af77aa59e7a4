#pragma once

#include "platform/core/Error.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace gfx {
class Image;
}

namespace ui {

inline constexpr std::string_view ActivityTypeMail = "com.apple.UIKit.activity.Mail";
inline constexpr std::string_view ActivityTypeMessage = "com.apple.UIKit.activity.Message";
inline constexpr std::string_view ActivityTypeCopyToPasteboard = "com.apple.UIKit.activity.CopyToPasteboard";
inline constexpr std::string_view ActivityTypePostToFacebook = "com.apple.UIKit.activity.PostToFacebook";
inline constexpr std::string_view ActivityTypePostToTwitter = "com.apple.UIKit.activity.PostToTwitter";
inline constexpr std::string_view ActivityTypeAirDrop = "com.apple.UIKit.activity.AirDrop";
inline constexpr std::string_view ActivityTypeAddToReadingList = "com.apple.UIKit.activity.AddToReadingList";
inline constexpr std::string_view ActivityTypePrint = "com.apple.UIKit.activity.Print";

struct ActivityURL {
    std::string url;
    bool operator==(ActivityURL const&) const = default;
};
class ActivityItemSource;
// One shared thing: text, a URL, an image, or a source that decides per activity.
using ActivityItem
    = std::variant<std::string, ActivityURL, std::shared_ptr<gfx::Image const>, std::shared_ptr<ActivityItemSource>>;
// What an activity is finally given (sources resolved).
using ActivityValue = std::variant<std::string, ActivityURL, std::shared_ptr<gfx::Image const>>;

class ActivityItemSource {
public:
    virtual ~ActivityItemSource() = default;
    virtual ActivityValue placeholderItem() const = 0;
    // None leaves the item out for that activity.
    virtual std::optional<ActivityValue> itemForActivityType(std::string_view activityType) const = 0;
    virtual std::string subjectForActivityType(std::string_view) const { return {}; }
};

class ActivityViewController;

// An activity of the app's own, shown beside the system's.
class Activity {
public:
    virtual ~Activity() = default;
    virtual std::string activityType() const = 0;
    virtual std::string activityTitle() const = 0;
    virtual std::shared_ptr<gfx::Image const> activityImage() const { return nullptr; }
    virtual bool canPerformWithActivityItems(std::vector<ActivityValue> const&) const { return true; }
    virtual void prepareWithActivityItems(std::vector<ActivityValue> const&) { }
    // Calls activityDidFinish when done; the default finishes at once.
    virtual void performActivity() { activityDidFinish(true); }
    void activityDidFinish(bool completed);

private:
    friend class ActivityViewController;
    std::weak_ptr<ActivityViewController> m_controller;
};

// The share sheet: the system activities (less the excluded ones) and the
// app's own. Choosing one resolves the items for it, runs it, dismisses the
// sheet and then calls the completion. On the tablet it shows in a popover,
// which needs a source view or bar item.
class ActivityViewController : public ViewController {
public:
    using Completion = std::function<void(std::optional<std::string> activityType, bool completed,
        std::vector<ActivityValue> const& returnedItems, std::optional<core::Error> const& error)>;

    ActivityViewController(
        std::vector<ActivityItem> activityItems, std::vector<std::shared_ptr<Activity>> applicationActivities = {});
    void didInit();

    std::vector<std::string> const& excludedActivityTypes() const { return m_excluded; }
    void setExcludedActivityTypes(std::vector<std::string> types) { m_excluded = std::move(types); }
    Completion const& completionWithItemsHandler() const { return m_completion; }
    void setCompletionWithItemsHandler(Completion completion) { m_completion = std::move(completion); }

    // The activity types offered, in the order shown.
    std::vector<std::string> availableActivityTypes() const;
    // The items an activity of the type would get.
    std::vector<ActivityValue> itemsForActivityType(std::string_view type) const;
    // What a tap on an activity does; false when it is not offered.
    bool chooseActivity(std::string_view type);
    // What a tap outside (or Cancel) does.
    void cancel();
    // What system activities were handed, for tests: type and items.
    struct Performed {
        std::string activityType;
        std::vector<ActivityValue> items;
    };
    static std::vector<Performed> const& performedForTesting();
    static void resetForTesting();

    void loadView() override;
    // Dismissed from outside (a tap beside the popover): a cancel.
    void viewDidDisappear(bool animated) override;

private:
    friend class Activity;
    void finish(std::optional<std::string> type, bool completed, std::vector<ActivityValue> items);
    std::string titleFor(std::string_view type) const;

    std::vector<ActivityItem> m_items;
    std::vector<std::shared_ptr<Activity>> m_activities;
    std::vector<std::string> m_excluded;
    Completion m_completion;
    std::shared_ptr<Activity> m_running;
    bool m_finished = false;
};

}
