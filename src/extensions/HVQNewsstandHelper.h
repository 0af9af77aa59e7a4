#pragma once

#include "data/HVQBackgroundMediaLoader.h"

#include "platform/core/Date.h"
#include "platform/core/Value.h"

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

namespace sys {
class AssetDownload;
class NewsstandIssue;
}

inline constexpr std::string_view HVQNewsstandHelperHasShownBackgroundRefreshAlertKey
    = "HVQNewsstandHelperHasShownBackgroundRefreshAlertKey";
inline constexpr std::string_view HVQNewsstandBackgroundTaskIDKey = "HVQNewsstandBackgroundTaskIDKey";

// The app as a Newsstand publication: one issue a calendar day, through which
// the background image loader downloads; the other issues purged, pending
// downloads reconnected after a launch, the icon badge, and a warning once
// per install when background refresh is off.
class HVQNewsstandHelper {
public:
    static HVQNewsstandHelper& sharedHelper();

    // Today's issue, made on the Newsstand issue queue when missing.
    std::shared_ptr<sys::NewsstandIssue> currentIssue();
    // "hvq-issue-Mar. 5, 2016" in an English locale.
    static std::string newsstandIssueNameForDate(core::Date date);
    void purgeOldIssuesExcludingIssue(std::shared_ptr<sys::NewsstandIssue> const& issue);
    void purgeAllIssues();
    // Marks the update as a push's and restarts today's downloads of content type 2.
    void resumeAllDownloads();
    static bool newsstandDownloadCausedLaunch(core::Value const& launchOptions);
    void showNewsstandDisabledAlertIfNecessary();

    bool shouldSetBadge() const;
    void addBadge();
    void removeBadge();
    bool hasNewBadge() const;

    bool isUpdatingFromPush() const { return m_updatingFromPush; }
    void setUpdatingFromPush(bool updating) { m_updatingFromPush = updating; }

    // The download's user-info values: 0, and the invalid task, when absent.
    static std::int64_t contentType(sys::AssetDownload const& download);
    static std::uint64_t backgroundTaskIdentifier(sys::AssetDownload const& download);

private:
    std::atomic<bool> m_updatingFromPush { false };
};
