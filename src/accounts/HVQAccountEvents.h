#pragma once

#include <optional>
#include <string>

// The log-in screens' events (HVQAnalytics NewsAdditions): method 0 e-mail,
// 1 Facebook, 2 Google.
std::optional<std::string> loginEventDetailStringForMethod(long method);
void logUserLoginEventWithMethod(long method);
void logUserCreateAccountEventWithMethod(long method);
void log1PasswordLoginEvent();
void logAccountScreen(std::string const& name);
