#pragma once

#include "platform/core/Coding.h"

#include <memory>
#include <string>
#include <string_view>

// One tag added to the device's subscription because a push named it.
class HVQForcedPellinoSubscription : public core::Coding {
public:
    // None for an empty name.
    static std::shared_ptr<HVQForcedPellinoSubscription> make(std::string subscriptionName);
    explicit HVQForcedPellinoSubscription(std::string subscriptionName);

    std::string_view archiveClassName() const override { return "HVQForcedPellinoSubscription"; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override;
    static void registerArchiveClass();

    std::string const& subscriptionName() const { return m_name; }
    bool operator==(HVQForcedPellinoSubscription const& other) const { return m_name == other.m_name; }
    std::string description() const;

private:
    std::string m_name;
};
