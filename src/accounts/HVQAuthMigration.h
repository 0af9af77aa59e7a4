#pragma once

#include "accounts/HVQAccountSession.h"
#include "accounts/HVQUser.h"

#include "platform/core/Coding.h"
#include "platform/core/Error.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/OperationQueue.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

inline constexpr std::string_view HVQKeychainDataPersisterErrorDomain = "HVQKeychainDataPersister";
inline constexpr std::string_view HVQKeychainDataPersisterMigrationDomain = "HVQKeychainDataPersisterMigrationDomain";

class HVQAuthMigrationUser : public core::Coding {
public:
    static constexpr std::string_view className = "HVQAuthMigrationUser";
    HVQAuthMigrationUser() = default;
    HVQAuthMigrationUser(HVQUserPtr user, HVQAccountSessionPtr session, bool isCurrentlyLoggedIn);

    HVQUserPtr const& user() const { return m_user; }
    HVQAccountSessionPtr const& accountSession() const { return m_session; }
    bool isCurrentlyLoggedIn() const { return m_current; }
    bool isEqual(HVQAuthMigrationUser const& other) const;

    std::string_view archiveClassName() const override { return className; }
    void encodeWithCoder(core::KeyedArchiver&) const override;
    void initWithCoder(core::KeyedUnarchiver&);

private:
    HVQUserPtr m_user;
    HVQAccountSessionPtr m_session;
    bool m_current = false;
};

class HVQAuthMigrationPackage : public core::Coding {
public:
    static constexpr std::string_view className = "HVQAuthMigrationPackage";
    HVQAuthMigrationPackage() = default;
    explicit HVQAuthMigrationPackage(std::vector<std::shared_ptr<HVQAuthMigrationUser const>> users);
    std::vector<std::shared_ptr<HVQAuthMigrationUser const>> const& users() const { return m_users; }

    std::string_view archiveClassName() const override { return className; }
    void encodeWithCoder(core::KeyedArchiver&) const override;
    void initWithCoder(core::KeyedUnarchiver&);

    static void registerArchiveClasses();

private:
    std::vector<std::shared_ptr<HVQAuthMigrationUser const>> m_users;
};

class HVQAuthMigrationService {
public:
    explicit HVQAuthMigrationService(std::shared_ptr<HVQAccountSessionManager> accountSessionManager);
    std::shared_ptr<HVQAuthMigrationPackage const> generateMigrationPackageForUsers(
        std::vector<HVQUserPtr> const& users) const;
    HVQUserPtr restoreCredentialsWithMigrationPackage(
        std::shared_ptr<HVQAuthMigrationPackage const> const& package) const;

private:
    std::shared_ptr<HVQAccountSessionManager> m_sessionManager;
};

// Small blobs in the platform keychain (a file store of mode 0600, written
// atomically), one operation at a time on a shared queue; each result comes
// back on the caller's queue.
class HVQKeychainDataPersister {
public:
    using ErrorCompletion = std::function<void(std::optional<core::Error>)>;
    using DataCompletion = std::function<void(std::optional<std::string>, std::optional<core::Error>)>;
    using PackageCompletion
        = std::function<void(std::shared_ptr<HVQAuthMigrationPackage const>, std::optional<core::Error>)>;

    explicit HVQKeychainDataPersister(std::optional<std::string> accessGroup);
    static std::shared_ptr<HVQKeychainDataPersister> defaultPersister();
    std::optional<std::string> const& accessGroup() const { return m_accessGroup; }

    void persistData(std::string const& data, std::string const& accountName, std::string const& serviceName,
        ErrorCompletion completion);
    void fetchKeychainDataForAccountName(
        std::string const& accountName, std::string const& serviceName, DataCompletion completion);
    void deleteKeychainDataForAccountName(
        std::string const& accountName, std::string const& serviceName, ErrorCompletion completion);

    void persistMigrationPackage(
        std::shared_ptr<HVQAuthMigrationPackage const> const& package, ErrorCompletion completion);
    void fetchKeychainMigrationPackage(PackageCompletion completion);
    void deleteKeychainMigrationPackage(ErrorCompletion completion);

    static core::Error keychainErrorWithOSStatus(std::int32_t status);
    static core::Error nilParameterError();
    static core::Error archiveError();
    static core::Error accountNameEncodingError();
    static core::Error unarchivingErrorWrappingError(core::Error const* error);
    // Serial: every read and write of the persister's keychain items runs on it alone.
    static std::shared_ptr<core::OperationQueue> readWriteQueue();

private:
    std::optional<std::string> m_accessGroup;
};

// The one listener that reacts to every change of the current user for the
// app: the reactions the app installs (analytics, crash reporter, app
// group), then the migration package in the shared keychain when the
// feature flag is on.
class HVQUserActionCoordinator {
public:
    static std::shared_ptr<HVQUserActionCoordinator> defaultCoordinator();
    static void setUserChangeReaction(std::function<void()> reaction);
    static void resetForTesting();
    void currentUserDidChange();
    void storeMigrationPackageInSharedKeychain();
    static void postCurrentUserDidChangeNotification();
    HVQUserActionCoordinator();

private:
    core::ObserverToken m_observer;
};
