/*
 * Keeps the current activity and its last saved copy in one registry for the process. Becoming
 * current, or needing a save while current, posts a save to the main run loop; the save asks the
 * delegate, then stores the copy that advertised() returns. The registry holds the activity
 * weakly, so its owner must keep it alive in a shared_ptr.
 */
#include "platform/system/UserActivity.h"

#include "platform/core/RunLoop.h"

namespace sys {

namespace {
    struct Registry {
        std::weak_ptr<UserActivity> current;
        std::optional<UserActivity::Saved> saved;
    };
    Registry& registry()
    {
        static Registry shared;
        return shared;
    }
}

UserActivity::UserActivity(std::string activityType)
    : m_type(std::move(activityType))
    , m_userInfo(core::Value::dictionary({}))
{
}

// One that goes away stops being advertised: advertised() finds it expired.
UserActivity::~UserActivity() = default;

void UserActivity::setUserInfo(core::Value userInfo)
{
    // Anything but a dictionary becomes an empty one, so addUserInfoEntries() can rely on finding
    // a dictionary.
    m_userInfo = userInfo.isDictionary() ? std::move(userInfo) : core::Value::dictionary({});
}

void UserActivity::addUserInfoEntries(core::Value const& entries)
{
    auto const* added = entries.asDictionary();
    if (!added)
        return;
    auto& mine = m_userInfo.mutableDictionary();
    for (auto const& entry : *added)
        mine.set(entry.first, entry.second);
}

void UserActivity::setNeedsSave(bool needsSave)
{
    m_needsSave = needsSave;
    if (needsSave && isCurrent())
        scheduleSave();
}

bool UserActivity::isCurrent() const { return registry().current.lock().get() == this; }

void UserActivity::becomeCurrent()
{
    if (m_invalidated)
        return;
    auto& shared = registry();
    // Becoming current again keeps the last copy until the new save; taking over from another
    // activity drops that one's copy.
    if (!isCurrent()) {
        shared.current = weak_from_this();
        shared.saved.reset();
    }
    scheduleSave();
}

void UserActivity::resignCurrent()
{
    if (!isCurrent())
        return;
    auto& shared = registry();
    shared.current.reset();
    shared.saved.reset();
}

void UserActivity::invalidate()
{
    resignCurrent();
    m_invalidated = true;
}

void UserActivity::scheduleSave()
{
    if (m_saveScheduled)
        return;
    m_saveScheduled = true;
    core::RunLoop::main().post([weak = weak_from_this()] {
        if (auto activity = weak.lock()) {
            // Cleared before saving, so a request the delegate makes during the save posts another
            // one. Requests made while one is pending share it.
            activity->m_saveScheduled = false;
            activity->save();
        }
    });
}

void UserActivity::save()
{
    if (!isCurrent())
        return;
    // The delegate may keep the activity; it is held for the call.
    auto keep = shared_from_this();
    if (auto listener = delegate())
        listener->userActivityWillSave(*this);
    m_needsSave = false;
    // The delegate may have resigned this activity or made another current, whose place this copy
    // must not take.
    if (!isCurrent())
        return;
    registry().saved = Saved { m_type, m_title,
        m_webpageURL ? std::optional<std::string>(m_webpageURL->absoluteString()) : std::nullopt, m_userInfo };
}

std::shared_ptr<UserActivity> UserActivity::current() { return registry().current.lock(); }

std::optional<UserActivity::Saved> UserActivity::advertised()
{
    auto& shared = registry();
    if (shared.current.expired())
        return std::nullopt;
    return shared.saved;
}

void UserActivity::resetForTesting()
{
    auto& shared = registry();
    shared.current.reset();
    shared.saved.reset();
}

}
