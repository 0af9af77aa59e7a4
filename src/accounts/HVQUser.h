#pragma once

#include "platform/core/Coding.h"
#include "platform/core/Error.h"
#include "platform/core/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class HVQUser;
using HVQUserPtr = std::shared_ptr<HVQUser const>;

inline constexpr std::string_view HVQUserPersistenceCurrentUserKey = "HVQUserPersistenceCurrentUserKey";
inline constexpr std::string_view HVQUserPersistenceCurrentUserDidChangeNotification
    = "HVQUserPersistenceCurrentUserDidChangeNotification";

// A publisher account on the device: its e-mail and registration id. Immutable.
class HVQUser : public core::Coding {
public:
    static constexpr std::string_view className = "HVQUser";

    HVQUser() = default;
    HVQUser(std::optional<std::string> email, std::optional<std::int64_t> registrationID);
    static HVQUserPtr make(std::optional<std::string> email, std::optional<std::int64_t> registrationID);

    std::optional<std::string> const& email() const { return m_email; }
    std::optional<std::int64_t> const& registrationID() const { return m_registrationID; }

    // Without e-mails on both sides the ids decide (two absent ids differ);
    // otherwise e-mails (exactly) and ids must both be equal.
    bool isEqualToUser(HVQUser const& other) const;
    std::size_t hash() const;
    std::string description() const;
    // The user as notifications carry it: {"email", "registrationID"}.
    core::Value dictionaryValue() const;

    std::string_view archiveClassName() const override { return className; }
    void encodeWithCoder(core::KeyedArchiver&) const override;
    void initWithCoder(core::KeyedUnarchiver&);

private:
    std::optional<std::string> m_email;
    std::optional<std::int64_t> m_registrationID;
};

bool operator==(HVQUser const&, HVQUser const&);

// The current user, kept in the user defaults (its keyed archive), and the
// announcement of each change. The account facade is its only writer.
class HVQUserPersistence {
public:
    static void registerArchiveClasses();
    static void setSharedApplicationGroupSuiteName(std::optional<std::string> name);
    static void persistUser(HVQUserPtr const& user, std::string_view key);
    // None, with error code 1 of the auth domain, when nothing decodes to a user.
    static HVQUserPtr fetchUserForKey(std::string_view key, std::optional<core::Error>* error = nullptr);
    static HVQUserPtr currentUser();
    // Stores (or clears) the user, then posts the user-store notification:
    // payload the user, user info {"HVQUserPersistenceCurrentUserKey": user}
    // or an empty dictionary when cleared.
    static void changeCurrentUser(HVQUserPtr const& user);
    static void resetForTesting();
};
