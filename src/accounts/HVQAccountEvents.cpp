/*
 * Turns account actions into analytics events. Log-in and account creation share one helper that
 * builds the parameter dictionary, while the 1Password and screen calls go straight to
 * HVQAnalytics.
 */
#include "accounts/HVQAccountEvents.h"

#include "analytics/HVQAnalytics.h"

namespace {

void logMethodEvent(std::string const& name, long method, std::string const& referringSource)
{
    core::Value parameters { core::Dictionary() };
    // An unknown method, say 3, yields no detail: the event still goes out, with its referring
    // source but without a "Method" entry.
    if (auto detail = loginEventDetailStringForMethod(method))
        parameters.mutableDictionary().set("Method", core::Value(*detail));
    parameters.mutableDictionary().set("Referring Source", core::Value(referringSource));
    HVQAnalytics::logEvent(name, parameters);
}

}

std::optional<std::string> loginEventDetailStringForMethod(long method)
{
    switch (method) {
    case 0:
        return "Email";
    case 1:
        return "Facebook";
    case 2:
        return "Google";
    default:
        return std::nullopt;
    }
}

void logUserLoginEventWithMethod(long method) { logMethodEvent("Account Login Succeeded", method, "Default Login"); }

void logUserCreateAccountEventWithMethod(long method)
{
    logMethodEvent("Account Creation Succeeded", method, "Default Create Account");
}

void log1PasswordLoginEvent() { HVQAnalytics::logEvent("1Password Login"); }

void logAccountScreen(std::string const& name) { HVQAnalytics::logScreen(name, core::Value(core::Dictionary())); }
