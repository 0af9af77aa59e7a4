/*
 * Carries logged-in accounts through the keychain as one archived package. The service pairs users
 * with their sessions and marks the current one, or puts such a package back into the stores; the
 * persister archives the package and reads, writes or deletes it on one serial queue. The
 * coordinator ties these together: when it is created, and again on each current-user
 * notification, it stores a new package if the feature flag is on. The archive classes must be
 * registered before a package is decoded, which the fetch does itself.
 */
#include "accounts/HVQAuthMigration.h"

#include "accounts/HVQAuth.h"

#include "config/HVQFeatureFlagManager.h"

#include "platform/core/Bundle.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/Log.h"
#include "platform/security/Keychain.h"

#include <mutex>

namespace {

// Account and service together locate the stored package. Changing either one leaves packages that
// are already written out of reach.
constexpr std::string_view packageAccountName = "HVQKeychainDataPersisterMigrationPackageKeychainAccountName";
constexpr std::string_view packageServiceName = "HVQKeychainDataPersisterMigrationPackageKeychainServiceName";

// Two missing sessions count as equal; a missing one and a present one do not.
bool sameSession(HVQAccountSessionPtr const& a, HVQAccountSessionPtr const& b)
{
    if (!a || !b)
        return !a && !b;
    return a->isEqualToSession(*b);
}

}

HVQAuthMigrationUser::HVQAuthMigrationUser(HVQUserPtr user, HVQAccountSessionPtr session, bool isCurrentlyLoggedIn)
    : m_user(std::move(user))
    , m_session(std::move(session))
    , m_current(isCurrentlyLoggedIn)
{
}

// Entries without a user equal nothing but themselves, so two separate entries that both lack a
// user compare unequal.
bool HVQAuthMigrationUser::isEqual(HVQAuthMigrationUser const& other) const
{
    return this == &other
        || (m_current == other.m_current && m_user && other.m_user && m_user->isEqualToUser(*other.m_user)
            && sameSession(m_session, other.m_session));
}

// These keys are the stored format and must match those in initWithCoder. The session is left out
// when there is none.
void HVQAuthMigrationUser::encodeWithCoder(core::KeyedArchiver& coder) const
{
    coder.encodeObject("HVQAuthMigrationUserCodingKeyUser", m_user);
    if (m_session)
        coder.encodeObject("HVQAuthMigrationUserCodingKeyEntitlements", m_session);
    coder.encodeBool("HVQAuthMigrationUserCodingKeyIsCurrentlyLoggedIn", m_current);
}

void HVQAuthMigrationUser::initWithCoder(core::KeyedUnarchiver& coder)
{
    m_user = coder.decodeObject<HVQUser>("HVQAuthMigrationUserCodingKeyUser");
    m_session = coder.decodeObject<HVQAccountSession>("HVQAuthMigrationUserCodingKeyEntitlements");
    m_current = coder.decodeBool("HVQAuthMigrationUserCodingKeyIsCurrentlyLoggedIn");
}

HVQAuthMigrationPackage::HVQAuthMigrationPackage(std::vector<std::shared_ptr<HVQAuthMigrationUser const>> users)
    : m_users(std::move(users))
{
}

void HVQAuthMigrationPackage::encodeWithCoder(core::KeyedArchiver& coder) const
{
    coder.encodeObjectSet("HVQAuthMigrationPackageCodingKeyUsers", m_users);
}

void HVQAuthMigrationPackage::initWithCoder(core::KeyedUnarchiver& coder)
{
    for (auto& user : coder.decodeObjects<HVQAuthMigrationUser>("HVQAuthMigrationPackageCodingKeyUsers")) {
        // An entry whose user did not decode is dropped here, because restoring dereferences the
        // user without a check.
        if (user->user())
            m_users.push_back(std::move(user));
    }
}

void HVQAuthMigrationPackage::registerArchiveClasses()
{
    HVQUserPersistence::registerArchiveClasses();
    HVQAccountSessionManager::registerArchiveClasses();
    core::ArchiveClassRegistry::registerClass<HVQAuthMigrationUser>(std::string(HVQAuthMigrationUser::className));
    core::ArchiveClassRegistry::registerClass<HVQAuthMigrationPackage>(std::string(HVQAuthMigrationPackage::className));
}

HVQAuthMigrationService::HVQAuthMigrationService(std::shared_ptr<HVQAccountSessionManager> accountSessionManager)
    : m_sessionManager(std::move(accountSessionManager))
{
}

std::shared_ptr<HVQAuthMigrationPackage const> HVQAuthMigrationService::generateMigrationPackageForUsers(
    std::vector<HVQUserPtr> const& users) const
{
    // Read once before the loop, so every entry is judged against the same current user.
    auto current = HVQUserPersistence::currentUser();
    std::vector<std::shared_ptr<HVQAuthMigrationUser const>> list;
    for (auto const& user : users) {
        if (!user)
            continue;
        // With nobody logged in, current is null and every entry is marked as not current.
        list.push_back(std::make_shared<HVQAuthMigrationUser const>(
            user, m_sessionManager->accountSessionForUser(*user), current && current->isEqualToUser(*user)));
    }
    return std::make_shared<HVQAuthMigrationPackage const>(std::move(list));
}

// Returns the user made current, or null if no entry carries that mark, though the sessions are
// still handed over. If several entries are marked, the last one wins.
HVQUserPtr HVQAuthMigrationService::restoreCredentialsWithMigrationPackage(
    std::shared_ptr<HVQAuthMigrationPackage const> const& package) const
{
    HVQUserPtr restored;
    if (!package)
        return restored;
    for (auto const& migrated : package->users()) {
        // The session goes in before the user becomes current, so code that reacts to the change
        // can already find it.
        m_sessionManager->updateUserWithAccountSession(*migrated->user(), migrated->accountSession());
        if (migrated->isCurrentlyLoggedIn()) {
            HVQUserPersistence::changeCurrentUser(migrated->user());
            restored = migrated->user();
        }
    }
    return restored;
}

HVQKeychainDataPersister::HVQKeychainDataPersister(std::optional<std::string> accessGroup)
    : m_accessGroup(std::move(accessGroup))
{
}

std::shared_ptr<HVQKeychainDataPersister> HVQKeychainDataPersister::defaultPersister()
{
    return std::make_shared<HVQKeychainDataPersister>("com.hovaquin.core");
}

// One queue shared by all persisters, running one operation at a time. persistData relies on this:
// its add, compare and update steps must not interleave with another write or delete made through
// this class.
std::shared_ptr<core::OperationQueue> HVQKeychainDataPersister::readWriteQueue()
{
    static auto queue = [] {
        auto q = core::OperationQueue::make("com.hovaquin.HVQKeychainDataPersister.readwritequeue");
        q->setMaxConcurrentOperationCount(1);
        return q;
    }();
    return queue;
}

// The outer code is 0 whatever went wrong; the status sits in the underlying error. A status of
// -25300 gives code 0 outside and -25300 inside, so callers that need the cause must look there.
core::Error HVQKeychainDataPersister::keychainErrorWithOSStatus(std::int32_t status)
{
    return core::Error(std::string(HVQKeychainDataPersisterErrorDomain), 0, "Keychain operation failed.", {},
        std::make_shared<core::Error const>("OSStatusError", status));
}

core::Error HVQKeychainDataPersister::nilParameterError()
{
    return core::Error(std::string(HVQKeychainDataPersisterErrorDomain), 2, "Empty parameter");
}

core::Error HVQKeychainDataPersister::archiveError()
{
    return core::Error(std::string(HVQKeychainDataPersisterErrorDomain), 1, "Unable to unarchive object.");
}

core::Error HVQKeychainDataPersister::accountNameEncodingError()
{
    return core::Error(std::string(HVQKeychainDataPersisterErrorDomain), 3,
        "Unable to encode account name.  Please verify account name is a valid NSString.");
}

// Uses the migration domain, not the persister's. Code 1 exists in both, so a caller must compare
// the domain as well as the code.
core::Error HVQKeychainDataPersister::unarchivingErrorWrappingError(core::Error const* error)
{
    return core::Error(std::string(HVQKeychainDataPersisterMigrationDomain), 1,
        "Unarchiving the migration package failed.", {}, error ? std::make_shared<core::Error const>(*error) : nullptr);
}

namespace {

// Yields no query when account or service is empty, which callers report as an encoding error.
std::optional<security::KeychainAttributes> searchQuery(
    std::optional<std::string> const& accessGroup, std::string const& account, std::string const& service)
{
    if (account.empty() || service.empty())
        return std::nullopt;
    security::KeychainAttributes query;
    query.account = account;
    query.service = service;
    if (accessGroup) {
        // The full group is the bundle's prefix followed by the given name: "ABCDE." and
        // "com.hovaquin.core" give "ABCDE.com.hovaquin.core". If the prefix is absent or not a
        // string, the bare name is used.
        auto const& prefix = core::Bundle::main().objectForInfoDictionaryKey("AppIdentifierPrefix");
        query.accessGroup = std::string(prefix.isString() ? prefix.stringView() : std::string_view()) + *accessGroup;
    }
    return query;
}

// Every status except Success becomes an error, so callers can treat an empty result as success.
std::optional<core::Error> statusError(security::OSStatus status)
{
    if (status == security::SecStatus::Success)
        return std::nullopt;
    return HVQKeychainDataPersister::keychainErrorWithOSStatus(static_cast<std::int32_t>(status));
}

// Runs the block at once when already on the target queue, otherwise enqueues it. A completion may
// therefore run before this returns.
template<typename F> void runOn(std::shared_ptr<core::OperationQueue> const& queue, F block)
{
    if (core::OperationQueue::currentQueue() == queue)
        block();
    else
        queue->addOperation(std::move(block));
}

}

void HVQKeychainDataPersister::persistData(
    std::string const& data, std::string const& accountName, std::string const& serviceName, ErrorCompletion completion)
{
    // Taken on the caller's side, before the work moves to the read-write queue, where asking for
    // it could give a different answer.
    auto queue = HVQCompletionQueue();
    // Copied so that the block does not reach through this: the persister may be a temporary that
    // is gone before the block runs.
    auto group = m_accessGroup;
    readWriteQueue()->addOperation([=] {
        auto finish = [&](std::optional<core::Error> error) {
            // The inner block copies the completion and the error because it can outlive this
            // operation.
            if (completion)
                runOn(queue, [completion, error] { completion(error); });
        };
        if (data.empty() || accountName.empty() || serviceName.empty())
            return finish(nilParameterError());
        auto query = searchQuery(group, accountName, serviceName);
        if (!query)
            return finish(accountNameEncodingError());
        auto& keychain = security::Keychain::standard();
        // A copy, so that the query stays free of the value and can still match an item holding
        // different data.
        auto item = *query;
        item.valueData = data;
        item.accessible = std::string(security::KeychainAccessibleAfterFirstUnlock);
        auto status = keychain.add(item);
        // The item already exists, so it is replaced in place. If the stored bytes equal the new
        // ones, the update is skipped and success is reported.
        if (status == security::SecStatus::DuplicateItem) {
            auto [fetchStatus, stored] = keychain.copyMatching(*query);
            if (fetchStatus == security::SecStatus::Success && stored == data)
                return finish(std::nullopt);
            security::KeychainAttributes changes;
            changes.valueData = data;
            changes.accessible = std::string(security::KeychainAccessibleAfterFirstUnlock);
            return finish(statusError(keychain.update(*query, changes)));
        }
        finish(statusError(status));
    });
}

void HVQKeychainDataPersister::fetchKeychainDataForAccountName(
    std::string const& accountName, std::string const& serviceName, DataCompletion completion)
{
    auto queue = HVQCompletionQueue();
    auto group = m_accessGroup;
    readWriteQueue()->addOperation([=] {
        auto query = searchQuery(group, accountName, serviceName);
        std::optional<std::string> data;
        std::optional<core::Error> error;
        if (!query) {
            error = accountNameEncodingError();
        } else {
            auto [status, value] = security::Keychain::standard().copyMatching(*query);
            error = statusError(status);
            // Success without a value becomes an empty string, so data is present whenever there
            // is no error.
            if (!error)
                data = value.value_or(std::string());
        }
        if (completion)
            runOn(queue, [completion, data, error] { completion(data, error); });
    });
}

void HVQKeychainDataPersister::deleteKeychainDataForAccountName(
    std::string const& accountName, std::string const& serviceName, ErrorCompletion completion)
{
    auto queue = HVQCompletionQueue();
    auto group = m_accessGroup;
    readWriteQueue()->addOperation([=] {
        auto query = searchQuery(group, accountName, serviceName);
        std::optional<core::Error> error
            = query ? statusError(security::Keychain::standard().remove(*query)) : accountNameEncodingError();
        if (completion)
            runOn(queue, [completion, error] { completion(error); });
    });
}

void HVQKeychainDataPersister::persistMigrationPackage(
    std::shared_ptr<HVQAuthMigrationPackage const> const& package, ErrorCompletion completion)
{
    if (!package)
        return;
    // Archiving happens on the calling thread; just the resulting bytes go to the queue.
    auto data = core::KeyedArchiver::archivedData(package);
    if (!data) {
        core::log::error(
            "accounts: the migration package could not be archived: {}", data.error().localizedDescription());
        return;
    }
    persistData(*data, std::string(packageAccountName), std::string(packageServiceName), std::move(completion));
}

void HVQKeychainDataPersister::fetchKeychainMigrationPackage(PackageCompletion completion)
{
    if (!completion)
        return;
    // Must come before decoding, since the unarchiver needs the classes registered to rebuild the
    // package and its contents.
    HVQAuthMigrationPackage::registerArchiveClasses();
    fetchKeychainDataForAccountName(std::string(packageAccountName), std::string(packageServiceName),
        [completion](std::optional<std::string> data, std::optional<core::Error> error) {
            if (!error && data && !data->empty()) {
                auto package = core::KeyedUnarchiver::unarchiveObject<HVQAuthMigrationPackage>(*data);
                if (package)
                    completion(package.value(), std::nullopt);
                else
                    completion(nullptr, unarchivingErrorWrappingError(nullptr));
                return;
            }
            // Reached on a keychain error or when the stored item is empty. In the second case
            // both the package and the error are empty, so a null package does not by itself mean
            // failure.
            completion(nullptr, error);
        });
}

void HVQKeychainDataPersister::deleteKeychainMigrationPackage(ErrorCompletion completion)
{
    deleteKeychainDataForAccountName(
        std::string(packageAccountName), std::string(packageServiceName), std::move(completion));
}

namespace {

std::mutex& coordinatorMutex()
{
    // Guards the shared coordinator.
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<HVQUserActionCoordinator>& coordinatorInstance()
{
    static std::shared_ptr<HVQUserActionCoordinator> instance;
    return instance;
}

// Kept outside the coordinator, so a reaction can be set before the coordinator exists.
std::function<void()>& userChangeReaction()
{
    static std::function<void()> reaction;
    return reaction;
}

// Asked anew on each call, so a changed flag takes effect at the next user change. Without a
// manager the answer is no.
bool keychainPersistenceEnabled()
{
    auto manager = HVQFeatureFlagManager::sharedManager();
    return manager && manager->flagIsEnabledForKey("HVQFeatureFlagKeychainPersistence");
}

}

// Stores a package straight away as well as observing, so a user who was current before the
// coordinator existed is covered too. The observer holds a bare this and must not fire after the
// coordinator is gone.
HVQUserActionCoordinator::HVQUserActionCoordinator()
{
    m_observer = core::NotificationCenter::defaultCenter().addObserver(HVQAuthCurrentUserDidChangeNotification, nullptr,
        [this](core::Notification const&) { currentUserDidChange(); });
    if (keychainPersistenceEnabled())
        storeMigrationPackageInSharedKeychain();
}

std::shared_ptr<HVQUserActionCoordinator> HVQUserActionCoordinator::defaultCoordinator()
{
    // The constructor runs with this mutex held, and the mutex is not recursive, so nothing it
    // calls on this thread may take it again.
    std::lock_guard lock(coordinatorMutex());
    if (!coordinatorInstance())
        coordinatorInstance() = std::make_shared<HVQUserActionCoordinator>();
    return coordinatorInstance();
}

void HVQUserActionCoordinator::setUserChangeReaction(std::function<void()> reaction)
{
    std::lock_guard lock(coordinatorMutex());
    userChangeReaction() = std::move(reaction);
}

void HVQUserActionCoordinator::resetForTesting()
{
    std::lock_guard lock(coordinatorMutex());
    coordinatorInstance().reset();
    userChangeReaction() = nullptr;
}

void HVQUserActionCoordinator::currentUserDidChange()
{
    // Copied under the lock and called after its release, so the reaction may itself call
    // functions here that take the mutex. It runs whether or not keychain persistence is on, and
    // before the package is generated.
    std::function<void()> reaction;
    {
        std::lock_guard lock(coordinatorMutex());
        reaction = userChangeReaction();
    }
    if (reaction)
        reaction();
    if (keychainPersistenceEnabled())
        storeMigrationPackageInSharedKeychain();
}

void HVQUserActionCoordinator::storeMigrationPackageInSharedKeychain()
{
    // No completion is passed, so the outcome of the keychain write is not reported back here.
    HVQKeychainDataPersister::defaultPersister()->persistMigrationPackage(
        HVQAuth::authController()->generateMigrationPackage(), nullptr);
}

// Posts the name the constructor observes, so an existing coordinator responds through
// currentUserDidChange.
void HVQUserActionCoordinator::postCurrentUserDidChangeNotification()
{
    core::NotificationCenter::defaultCenter().post(HVQAuthCurrentUserDidChangeNotification);
}
