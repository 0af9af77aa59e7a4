/*
 * Keeps one Newsstand issue for each calendar day, found again by a name built from the formatted
 * date, and hangs the other Newsstand duties on it. Looking up or adding the issue runs on a
 * shared queue; purging and resuming both begin with that lookup. What a download is for, and
 * which background task it belongs to, is read from the user info it carries. The icon badge and
 * the background refresh warning work apart from the issues, from the application's settings and
 * the stored defaults.
 */
#include "extensions/HVQNewsstandHelper.h"

#include "config/HVQConfiguration.h"
#include "data/HVQBackgroundMediaLoader.h"
#include "data/HVQQueueManager.h"
#include "foundation/HVQAlertView.h"

#include "platform/core/Bundle.h"
#include "platform/core/Clock.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Locale.h"
#include "platform/core/TimeZone.h"
#include "platform/core/UserDefaults.h"
#include "platform/system/AssetDownload.h"
#include "platform/system/NewsstandIssue.h"
#include "platform/system/NewsstandLibrary.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"

#include <mutex>

HVQNewsstandHelper& HVQNewsstandHelper::sharedHelper()
{
    // Built on the first call; C++ makes that initialization happen once even when threads race
    // here.
    static HVQNewsstandHelper helper;
    return helper;
}

std::string HVQNewsstandHelper::newsstandIssueNameForDate(core::Date date)
{
    // One formatter for the process; formatting from several threads takes turns.
    static std::mutex mutex;
    // Set up once, on the first call, so the locale and zone are not looked up again for each
    // name. The default zone decides which day a moment belongs to: an issue changes at local
    // midnight.
    static auto formatter = [] {
        auto made = std::make_unique<core::DateFormatter>();
        made->setLocale(core::Locale::current());
        made->setTimeZone(core::TimeZone::defaultZone());
        made->setDateFormat("MMM. d, yyyy");
        return made;
    }();
    std::lock_guard lock(mutex);
    return "hvq-issue-" + formatter->stringFromDate(date);
}

std::shared_ptr<sys::NewsstandIssue> HVQNewsstandHelper::currentIssue()
{
    // Read once, so that the name and the date given to a new issue agree even if midnight passes
    // in between.
    auto now = core::Clock::now();
    auto name = newsstandIssueNameForDate(now);
    // Filled inside the block below. The call is synchronous, so the references it captures
    // outlive it and the result is ready on return.
    std::shared_ptr<sys::NewsstandIssue> issue;
    // One queue for every caller, so a day's issue is made once.
    HVQQueueManager::newsstandIssueQueue()->sync([&] {
        auto library = sys::NewsstandLibrary::sharedLibrary();
        issue = library->issueWithName(name);
        if (!issue)
            issue = library->addIssueWithName(name, now);
    });
    return issue;
}

void HVQNewsstandHelper::purgeOldIssuesExcludingIssue(std::shared_ptr<sys::NewsstandIssue> const& issue)
{
    // Issues are compared by pointer, not by name. A null argument matches none of them, so the
    // whole library is emptied.
    auto library = sys::NewsstandLibrary::sharedLibrary();
    for (auto const& other : library->issues())
        if (other != issue)
            library->removeIssue(other);
}

// Today's issue survives, and is first added when it is missing.
void HVQNewsstandHelper::purgeAllIssues() { purgeOldIssuesExcludingIssue(currentIssue()); }

void HVQNewsstandHelper::resumeAllDownloads()
{
    // Set before the issue is looked up, so the flag stays true even when the return below is
    // taken.
    setUpdatingFromPush(true);
    auto issue = currentIssue();
    if (!issue)
        return;
    // Downloads of another content type are left as they are.
    for (auto const& download : issue->downloadingAssets())
        if (contentType(*download) == HVQNewsstandContentTypeImage)
            download->downloadWithDelegate(HVQBackgroundMediaLoader::sharedLoader());
}

bool HVQNewsstandHelper::newsstandDownloadCausedLaunch(core::Value const& launchOptions)
{
    // A missing key counts the same as an empty list: neither means a download launched the app.
    auto const* downloads = launchOptions[ui::ApplicationLaunchOptionsNewsstandDownloadsKey].asArray();
    return downloads && !downloads->empty();
}

void HVQNewsstandHelper::showNewsstandDisabledAlertIfNecessary()
{
    if (HVQConfiguration::isAppleDemoConfiguration())
        return;
    auto& defaults = core::UserDefaults::standard();
    // The stored flag is checked before the refresh status, so a reader already warned is not
    // asked about again.
    if (defaults.boolForKey(HVQNewsstandHelperHasShownBackgroundRefreshAlertKey))
        return;
    if (ui::Application::shared().backgroundRefreshStatus() == ui::BackgroundRefreshStatus::Available)
        return;
    auto const& bundle = core::Bundle::main();
    HVQAlertView::alertWithOKButtonAndTitle(
        bundle.localizedString("Background Refresh Disabled", "Background Refresh Disabled"),
        bundle.localizedString(
            "To receive the latest news, go to the Settings app and choose General → Background App Refresh.",
            "To receive the latest news, go to the Settings app and choose General → Background App Refresh."))
        ->show();
    // Stored only after the alert was shown. A launch with refresh available returns earlier and
    // leaves the warning for a later one.
    defaults.set(HVQNewsstandHelperHasShownBackgroundRefreshAlertKey, core::Value(true));
}

bool HVQNewsstandHelper::shouldSetBadge() const
{
    auto const& settings = ui::Application::shared().currentUserNotificationSettings();
    return settings && (settings->types & ui::UserNotificationTypeBadge);
}

void HVQNewsstandHelper::addBadge()
{
    // The badge is a marker rather than a count, so adding it twice still shows 1.
    if (shouldSetBadge())
        ui::Application::shared().setApplicationIconBadgeNumber(1);
}

void HVQNewsstandHelper::removeBadge()
{
    if (!shouldSetBadge())
        return;
    auto& application = ui::Application::shared();
    // Passing through 1 makes the step to 0 a real change even when the badge was already 0.
    application.setApplicationIconBadgeNumber(1);
    application.setApplicationIconBadgeNumber(0);
}

bool HVQNewsstandHelper::hasNewBadge() const { return ui::Application::shared().applicationIconBadgeNumber() > 0; }

std::int64_t HVQNewsstandHelper::contentType(sys::AssetDownload const& download)
{
    // Kept in a local because the value below may refer into it.
    auto info = download.userInfo();
    auto const& value = info[HVQNewsstandContentTypeKey];
    return value.isNumber() ? value.integerValue() : 0;
}

std::uint64_t HVQNewsstandHelper::backgroundTaskIdentifier(sys::AssetDownload const& download)
{
    auto info = download.userInfo();
    auto const& value = info[HVQNewsstandBackgroundTaskIDKey];
    // A value that is not a number gives the invalid task, so callers can compare with that one
    // constant.
    return value.isNumber() ? static_cast<std::uint64_t>(value.integerValue()) : ui::BackgroundTaskInvalid;
}
