/*
 * Configures and starts the crash reporter, gives it the signed-in reader and keeps the previous
 * run's activity text as its log. The reader's details can be refreshed later without repeating
 * the setup.
 */
#include "app/HVQHockey.h"

#include "app/HVQAppServices.h"
#include "config/HVQConfiguration.h"
#include "foundation/DeviceAdditions.h"

#include "platform/core/Container.h"
#include "platform/core/FileManager.h"

std::optional<std::string> HVQHockey::hockeyDistributionIdentifier()
{
    if (isiPhoneUserInterface())
        return std::string(HVQHockeyPhoneIdentifier);
    if (isiPadUserInterface())
        return std::string(HVQHockeyTabletIdentifier);
    return std::nullopt;
}

std::optional<std::string> HVQHockey::hockeyBetaIdentifier()
{
    if (HVQConfiguration::isDistributionConfiguration())
        return hockeyDistributionIdentifier();
    if (HVQHockeyBetaIdentifier.empty())
        return std::nullopt;
    return std::string(HVQHockeyBetaIdentifier);
}

void HVQHockey::setupHockeyService()
{
    auto beta = hockeyBetaIdentifier();
    // Leaving here also skips loading the old activity and setting the user.
    if (!beta || HVQConfiguration::isDebugConfiguration())
        return;
    auto& reporter = sdk::CrashReporter::sharedManager();
    // weak_from_this is empty unless a shared_ptr already owns this object, so the owner must hold
    // it that way before setup.
    reporter.configure(*beta, hockeyDistributionIdentifier().value_or(std::string()), weak_from_this());
    reporter.setSendsReportsAutomatically(true);
    // Loaded before the reporter starts, so the log is there when it is asked for.
    loadPreviousUserActivity();
    reporter.startManager();
    reporter.authenticateInstallation();
    if (HVQAppServices::current().isUserLoggedIn())
        updateHockeyServiceForUserInfoChange();
}

void HVQHockey::updateHockeyServiceForUserInfoChange()
{
    auto services = HVQAppServices::current();
    auto& reporter = sdk::CrashReporter::sharedManager();
    reporter.setUserID(services.userIDString());
    reporter.setUserEmail(services.userEmail());
}

void HVQHockey::loadPreviousUserActivity()
{
    auto path = core::Container::cachesPath();
    if (!path.empty() && path.back() != '/')
        path += '/';
    auto text = core::readFile(path + std::string(HVQUserEventsFileName));
    // A failed read drops any text loaded earlier.
    if (text)
        m_userActivityString = std::move(text).value();
    else
        m_userActivityString.reset();
}
