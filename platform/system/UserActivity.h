#pragma once

#include "platform/core/URL.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>

namespace sys {

class UserActivity;

// Told before the system saves the activity, to bring it up to date.
class UserActivityDelegate {
public:
    virtual ~UserActivityDelegate() = default;
    virtual void userActivityWillSave(UserActivity&) { }
};

// An activity this device advertises for other devices to continue. One is
// current at a time: becomeCurrent makes it so, and on the next turn of the
// main run loop the system saves it (asking the delegate first), as it does
// again whenever needsSave is set while it is current. What was saved last
// is what another device would be handed. Nothing leaves the process.
// Main thread only.
class UserActivity : public std::enable_shared_from_this<UserActivity> {
public:
    explicit UserActivity(std::string activityType);
    ~UserActivity();

    std::string const& activityType() const { return m_type; }
    std::string const& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    std::optional<core::URL> const& webpageURL() const { return m_webpageURL; }
    void setWebpageURL(std::optional<core::URL> url) { m_webpageURL = std::move(url); }
    core::Value const& userInfo() const { return m_userInfo; }
    void setUserInfo(core::Value userInfo);
    // Entries of a dictionary are added, replacing those of the same keys.
    void addUserInfoEntries(core::Value const& entries);

    std::shared_ptr<UserActivityDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<UserActivityDelegate> delegate) { m_delegate = std::move(delegate); }

    bool needsSave() const { return m_needsSave; }
    void setNeedsSave(bool needsSave);
    void becomeCurrent();
    // No longer current (another may be made so); does nothing otherwise.
    void resignCurrent();
    // Ends the activity for good: it is no longer current and never again.
    void invalidate();
    bool isInvalidated() const { return m_invalidated; }
    bool isCurrent() const;

    // The current activity, if any.
    static std::shared_ptr<UserActivity> current();
    // What the system saved of the current activity last: type, title, web
    // page URL and user info; none when no activity is current.
    struct Saved {
        std::string activityType;
        std::string title;
        std::optional<std::string> webpageURL;
        core::Value userInfo;
    };
    static std::optional<Saved> advertised();
    static void resetForTesting();

private:
    void scheduleSave();
    void save();

    std::string m_type;
    std::string m_title;
    std::optional<core::URL> m_webpageURL;
    core::Value m_userInfo;
    std::weak_ptr<UserActivityDelegate> m_delegate;
    bool m_needsSave = false;
    bool m_saveScheduled = false;
    bool m_invalidated = false;
};

}
