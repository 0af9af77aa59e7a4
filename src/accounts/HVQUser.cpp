/*
 * Converts users into the forms used for comparing, logging, announcing and archiving, and keeps
 * them in the user defaults. persistUser archives a user under a key, or removes the key for a
 * null user, and fetchUserForKey decodes it again into a new object. changeCurrentUser stores
 * first and posts afterwards, so a listener that calls currentUser() reads after the store. The
 * suite name is shared state behind a mutex and selects the defaults for both reading and writing,
 * so set it before the first access.
 */
#include "accounts/HVQUser.h"

#include "accounts/HVQAuthError.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"

#include <fmt/format.h>

#include <functional>
#include <mutex>

HVQUser::HVQUser(std::optional<std::string> email, std::optional<std::int64_t> registrationID)
    : m_email(std::move(email))
    , m_registrationID(registrationID)
{
}

HVQUserPtr HVQUser::make(std::optional<std::string> email, std::optional<std::int64_t> registrationID)
{
    return std::make_shared<HVQUser const>(std::move(email), registrationID);
}

bool HVQUser::isEqualToUser(HVQUser const& other) const
{
    // More than a shortcut: a user with neither e-mail nor id equals itself only through this
    // test, while two separate users of that kind differ.
    if (this == &other)
        return true;
    if (!m_email && !other.m_email)
        return m_registrationID && other.m_registrationID && *m_registrationID == *other.m_registrationID;
    return m_email == other.m_email && m_registrationID == other.m_registrationID;
}

bool operator==(HVQUser const& a, HVQUser const& b) { return a.isEqualToUser(b); }

std::size_t HVQUser::hash() const
{
    // Equal users have equal fields and so equal hashes, as hashed containers require. The reverse
    // does not hold: two separate empty users both hash to 0 yet compare unequal.
    return (m_email ? std::hash<std::string>()(*m_email) : 0)
        ^ (m_registrationID ? std::hash<std::int64_t>()(*m_registrationID) : 0);
}

std::string HVQUser::description() const
{
    return fmt::format("<HVQUser: email: {}; regiID: {}>", m_email.value_or("(null)"),
        m_registrationID ? std::to_string(*m_registrationID) : std::string("(null)"));
}

core::Value HVQUser::dictionaryValue() const
{
    core::Dictionary d;
    // Absent fields are left out instead of stored as null, so readers must allow for a missing
    // key.
    if (m_email)
        d.set("email", core::Value(*m_email));
    if (m_registrationID)
        d.set("registrationID", core::Value(*m_registrationID));
    return core::Value(std::move(d));
}

void HVQUser::encodeWithCoder(core::KeyedArchiver& coder) const
{
    if (m_email)
        coder.encodeString("email", *m_email);
    if (m_registrationID)
        coder.encodeInt64("registrationID", *m_registrationID);
}

void HVQUser::initWithCoder(core::KeyedUnarchiver& coder)
{
    m_email = coder.decodeString("email");
    // Tested first so that a user archived without an id comes back without one, mirroring
    // encodeWithCoder.
    if (coder.containsValue("registrationID"))
        m_registrationID = coder.decodeInt64("registrationID");
}

namespace {

std::mutex& suiteMutex()
{
    // Guards the defaults suite's name.
    static std::mutex mutex;
    return mutex;
}

std::optional<std::string>& suiteName()
{
    static std::optional<std::string> name;
    return name;
}

// The defaults in use: the app group's when a suite was named.
std::shared_ptr<core::UserDefaults> userDefaults()
{
    std::optional<std::string> suite;
    {
        // Held only while the name is copied; the defaults are opened after the lock is released.
        std::lock_guard lock(suiteMutex());
        suite = suiteName();
    }
    if (suite)
        return core::UserDefaults::suite(*suite);
    // The standard defaults are not owned here, so the deleter does nothing; a normal one would
    // delete an object that others still use.
    return std::shared_ptr<core::UserDefaults>(&core::UserDefaults::standard(), [](core::UserDefaults*) {});
}

}

void HVQUserPersistence::registerArchiveClasses() { core::ArchiveClassRegistry::registerClass<HVQUser>("HVQUser"); }

void HVQUserPersistence::setSharedApplicationGroupSuiteName(std::optional<std::string> name)
{
    std::lock_guard lock(suiteMutex());
    // Switches later reads and writes only; users already stored stay in the defaults they were
    // written to.
    suiteName() = std::move(name);
}

void HVQUserPersistence::persistUser(HVQUserPtr const& user, std::string_view key)
{
    auto defaults = userDefaults();
    if (!user) {
        defaults->remove(key);
    } else {
        auto data = core::KeyedArchiver::archivedData(user);
        // When archiving fails, the value already stored under the key is left untouched.
        if (!data)
            return;
        defaults->set(key, core::Value(core::Data(data->begin(), data->end())));
    }
    // The captured pointer keeps the defaults alive until the block has run, and the caller does
    // not wait for it.
    core::DispatchQueue::global().async([defaults] { defaults->synchronize(); });
}

HVQUserPtr HVQUserPersistence::fetchUserForKey(std::string_view key, std::optional<core::Error>* error)
{
    // Registered on every fetch, before decoding, so callers need no set-up step of their own.
    registerArchiveClasses();
    auto data = userDefaults()->dataForKey(key);
    HVQUserPtr user;
    if (data) {
        auto decoded = core::KeyedUnarchiver::unarchiveObject<HVQUser>(
            std::string_view(reinterpret_cast<char const*>(data->data()), data->size()));
        if (decoded)
            user = decoded.value();
    }
    // Missing data and data that does not decode give the same error. On success the error is not
    // cleared, so judge the outcome by the returned user.
    if (!user && error)
        *error = hvq_authError(HVQAuthErrorCodeUserNotFound, "A user couldn't be found stored under the given key.");
    return user;
}

HVQUserPtr HVQUserPersistence::currentUser() { return fetchUserForKey(HVQUserPersistenceCurrentUserKey); }

void HVQUserPersistence::changeCurrentUser(HVQUserPtr const& user)
{
    persistUser(user, HVQUserPersistenceCurrentUserKey);
    core::Notification notification;
    notification.name = std::string(HVQUserPersistenceCurrentUserDidChangeNotification);
    core::Dictionary info;
    if (user) {
        info.set(HVQUserPersistenceCurrentUserKey, user->dictionaryValue());
        notification.setPayload(user);
    }
    notification.userInfo = core::Value(std::move(info));
    core::NotificationCenter::defaultCenter().post(notification);
}

void HVQUserPersistence::resetForTesting() { setSharedApplicationGroupSuiteName(std::nullopt); }
