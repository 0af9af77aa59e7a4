#pragma once

#include "platform/core/Coding.h"
#include "platform/core/Date.h"
#include "platform/core/Value.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {
class KeyedUnarchiver;
}

// One interaction of the testers' session log: what happened, when, and
// the application state and network at that moment.
class HVQDebugInteraction : public core::Coding {
public:
    static constexpr std::string_view className = "HVQDebugInteraction";
    using Categories = std::map<std::string, std::vector<std::shared_ptr<HVQDebugInteraction>>>;

    HVQDebugInteraction() = default;
    explicit HVQDebugInteraction(core::KeyedUnarchiver& coder);

    core::Date date;
    std::string name;
    core::Value userInfo;
    std::int32_t applicationState = 0; // 0 active, 1 inactive, 2 background
    std::uint32_t networkStatus = 0; // 0 offline, 1 cellular, 2 Wi-Fi

    // Outside store builds: appends an interaction to the category.
    static void logInteractionWithCategory(
        std::string const& category, std::string const& name, core::Value const& userInfo);
    static std::shared_ptr<HVQDebugInteraction> interactionWithCategory(
        std::string const& category, std::string const& name, core::Value const& userInfo);
    // The category's list, made on first use; none for an empty category.
    static std::vector<std::shared_ptr<HVQDebugInteraction>>* interactionsForCategory(std::string const& category);
    static Categories const& categories();
    // Sorted without regard to case.
    static std::vector<std::string> currentInteractionCategories();
    static std::string htmlForInteractionsWithCategory(std::string const& category);
    static std::string htmlForInteractions(std::vector<std::shared_ptr<HVQDebugInteraction>> const& interactions);

    // Replaces this session's file in Caches/debug-logs (outside store builds).
    static void writeToFileIfDebugBuild();
    static std::string cachePath();
    // "DebugSession_Mar-04_15_07_09", fixed at first use.
    static std::string const& currentSessionIdentifier();
    // File names of the sessions written, descending.
    static std::vector<std::string> previousDebugSessionPaths();
    static std::vector<std::string> previousDebugSessions();
    static std::optional<Categories> categoriesForSessionWithIdentifier(std::string const& identifier);
    static std::vector<std::string> interactionCategoriesForSessionWithIdentifier(std::string const& identifier);
    static std::string htmlForInteractionsWithCategory(std::string const& category, std::string const& session);
    // "Mar-04 at 15:07"; none with fewer than four parts.
    static std::optional<std::string> titleForDebugSessionWithIdentifier(std::string const& identifier);
    static void deleteAllPreviousSessionData();

    std::string hypertextMarkupTableRowForDebugDisplay() const;

    std::string_view archiveClassName() const override { return className; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override;

    static void resetForTesting();
};

void registerDebugInteractionArchiveClasses();
