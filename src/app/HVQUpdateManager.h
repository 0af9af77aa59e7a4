#pragma once

#include "platform/core/Date.h"
#include "platform/core/Value.h"
#include "platform/ui/AlertView.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class HVQUpdateItem;

inline constexpr std::string_view HVQDefaultsVersionNaggedDateKey = "HVQDefaultsVersionNaggedDate";

// Acts on the remote configuration's update rules: a matching forced-update
// rule blocks the app with a required-update alert; otherwise a newer store
// version is offered at most once a day.
class HVQUpdateManager : public ui::AlertViewDelegate, public std::enable_shared_from_this<HVQUpdateManager> {
public:
    static constexpr double nagInterval = 86400;

    static std::shared_ptr<HVQUpdateManager> sharedManager();

    std::vector<std::shared_ptr<HVQUpdateItem>> const& updates() const { return m_updates; }
    void populateUpdatesWithUpdates(core::Array const& updates);
    void checkUpdatesForMatch();
    void checkForAvailableUpdate();
    static bool isUserDueForNag();
    static std::optional<core::Date> naggedDate();
    static void setNaggedDate(core::Date date);

    void displayUpdateAvailableAlert();
    void displayUpdateRequiredAlertForItem(HVQUpdateItem const& item);
    static void fadeContentViewToAlpha(double alpha);
    void clickedButtonAtIndex(ui::AlertView& alertView, long index) override;
    static void openAppStorePage();

    static void resetForTesting();

private:
    std::vector<std::shared_ptr<HVQUpdateItem>> m_updates;
};
