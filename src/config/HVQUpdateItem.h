#pragma once

#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One forced-update rule of the remote configuration's "mandatoryUpdates".
// A missing bound or list does not restrict; bounds are inclusive.
class HVQUpdateItem {
public:
    static std::shared_ptr<HVQUpdateItem> updateItemWithDictionary(core::Dictionary const& dictionary);

    std::string const& title() const { return m_title; }
    std::string const& message() const { return m_message; }
    std::optional<std::string> const& osVersionMinimum() const { return m_osVersionMinimum; }
    std::optional<std::string> const& osVersionMaximum() const { return m_osVersionMaximum; }
    std::optional<std::string> const& appVersionMinimum() const { return m_appVersionMinimum; }
    std::optional<std::string> const& appVersionMaximum() const { return m_appVersionMaximum; }
    std::vector<std::string> const& accountTypes() const { return m_accountTypes; }
    std::vector<std::string> const& devices() const { return m_devices; }

    // Whether the running app falls under the rule: OS and app versions in
    // range, the account type listed, the device ("ipad" or "iphone") listed.
    bool matchesCurrentConfiguration() const;

private:
    HVQUpdateItem() = default;

    std::string m_title;
    std::string m_message;
    std::optional<std::string> m_osVersionMinimum;
    std::optional<std::string> m_osVersionMaximum;
    std::optional<std::string> m_appVersionMinimum;
    std::optional<std::string> m_appVersionMaximum;
    std::vector<std::string> m_accountTypes;
    std::vector<std::string> m_devices;
};
