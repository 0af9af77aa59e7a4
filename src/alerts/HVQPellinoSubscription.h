#pragma once

#include "platform/core/Coding.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view HVQPellinoSubscriptionArchiveFileName = "HVQPellinoSubscriptionArchive.arc";

// This device's registration with the push subscription service, kept in
// the Documents folder.
class HVQPellinoSubscription : public core::Coding {
public:
    HVQPellinoSubscription() = default;
    explicit HVQPellinoSubscription(core::KeyedUnarchiver& coder);

    std::string_view archiveClassName() const override { return "HVQPellinoSubscription"; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override;
    static void registerArchiveClass();

    std::string const& deviceType() const { return m_deviceType; }
    void setDeviceType(std::string type) { m_deviceType = std::move(type); }
    std::string const& deviceID() const { return m_deviceID; }
    void setDeviceID(std::string id) { m_deviceID = std::move(id); }
    std::optional<std::vector<std::string>> const& tags() const { return m_tags; }
    void setTags(std::optional<std::vector<std::string>> tags) { m_tags = std::move(tags); }
    bool hasVerifiedDevice() const { return m_verified; }
    void setHasVerifiedDevice(bool verified) { m_verified = verified; }

    bool isSubscribedToTag(std::string_view tag) const;

    static std::string pathForPersistedSubscription();
    // The stored record, or an empty one when the file is missing or damaged.
    static std::shared_ptr<HVQPellinoSubscription> persistedSubscription();
    // Written atomically; a failed write is reported and leaves the old file.
    void persist() const;
    std::string description() const;

private:
    std::string m_deviceType;
    std::string m_deviceID;
    std::optional<std::vector<std::string>> m_tags;
    bool m_verified = false;
};
