/*
 * Declares the manager that ties one stored subscription record to a user, a network client and an
 * environment number, and offers the calls that register, verify, create, tag and delete it. Only
 * the record is passed to the constructor; the user, client, environment and default tags come
 * through setters. Operations that take a Completion report through one shape, a subscription
 * pointer plus an optional error. Subclasses can adjust the tag lists and the device registration
 * through the virtual methods.
 */
#pragma once

#include "platform/core/Error.h"
#include "platform/ui/Application.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Forward declarations are enough because the header only holds these types by pointer or names
// them in signatures. A caller of defaultPellinoRequest, which returns by value, needs the full
// HVQPellinoRequest definition.
class HVQNetworkClient;
class HVQPellinoRequest;
class HVQPellinoResponse;
class HVQPellinoSubscription;
class HVQUser;

// Keeps this device registered with the push subscription service and its
// tags there in step with the app. Runs on the main thread; every
// completion runs on the main queue. A failed operation leaves the stored
// record as it was.
class HVQPellinoSubscriptionManager : public std::enable_shared_from_this<HVQPellinoSubscriptionManager> {
public:
    using Completion = std::function<void(
        std::shared_ptr<HVQPellinoSubscription> const& subscription, std::optional<core::Error> const& error)>;

    // The new object must be owned by a shared_ptr before shared_from_this is called on it, so
    // create it with std::make_shared and not on the stack.
    explicit HVQPellinoSubscriptionManager(std::shared_ptr<HVQPellinoSubscription> subscription);
    virtual ~HVQPellinoSubscriptionManager();

    static bool remoteNotificationAlertsEnabled();

    // Returns a reference to the member, not a copy. Copy the pointer to hold on to a record
    // across a call that may replace it.
    std::shared_ptr<HVQPellinoSubscription> const& subscription() const { return m_subscription; }
    std::shared_ptr<HVQUser const> const& user() const { return m_user; }
    void setUser(std::shared_ptr<HVQUser const> user) { m_user = std::move(user); }
    std::shared_ptr<HVQNetworkClient> const& networkClient() const { return m_networkClient; }
    void setNetworkClient(std::shared_ptr<HVQNetworkClient> client) { m_networkClient = std::move(client); }
    std::int64_t environment() const { return m_environment; }
    void setEnvironment(std::int64_t environment);
    virtual std::vector<std::string> defaultTags() const;
    // An empty optional and an empty vector are stored as different states: the first means no
    // list was given, the second is a given list without tags.
    void setDefaultTags(std::optional<std::vector<std::string>> tags) { m_defaultTags = std::move(tags); }

    void registerForPushNotificationsWithAppIdentifier(
        std::string const& identifier, ui::UserNotificationSettings const& settings);
    void registerDeviceType(std::string const& type);
    virtual void registerDeviceIDWithTokenData(std::vector<std::uint8_t> const& token);
    // Static, so the ID cannot depend on the manager's record, user or environment.
    static std::string deviceIDForTokenData(std::vector<std::uint8_t> const& token);

    void verifyCurrentSubscriptionForUser(std::shared_ptr<HVQUser const> user, Completion completion);
    void verifyCurrentSubscriptionWithCompletion(Completion completion);
    void createOrUpdateSubscriptionWithCompletion(Completion completion);
    void deleteCurrentSubscriptionWithCompletion(Completion completion);
    void addTags(std::vector<std::string> const& tags, Completion completion);
    void removeTags(std::vector<std::string> const& tags, Completion completion);
    void removeTagsFromVerifiedDevice(std::vector<std::string> const& tags, Completion completion);

    // Whether the service's record is stale against this device and user.
    bool remoteDataOutOfSyncWithLocal(HVQPellinoResponse const& response) const;
    HVQPellinoRequest defaultPellinoRequest() const;
    virtual std::vector<std::string> tagsToRemoveWhenAlertsAreOff(std::vector<std::string> const& tags) const;

protected:
    // Static, so a callback can report a result without a live manager; the record and the error
    // come in as arguments.
    static void runCompletionHandler(Completion const& completion,
        std::shared_ptr<HVQPellinoSubscription> const& subscription, std::optional<core::Error> const& error);
    void send(HVQPellinoRequest const& request,
        std::function<void(std::shared_ptr<HVQPellinoResponse const> const&, std::optional<core::Error> const&)>
            handler);
    void updateTagsForRequest(HVQPellinoRequest const& request, Completion completion);
    void updateTagsForVerifiedDeviceWithRequest(HVQPellinoRequest const& request, Completion completion);

    std::shared_ptr<HVQPellinoSubscription> m_subscription;
    std::shared_ptr<HVQUser const> m_user;
    std::shared_ptr<HVQNetworkClient> m_networkClient;
    std::int64_t m_environment = 0;
    std::optional<std::vector<std::string>> m_defaultTags;
};
