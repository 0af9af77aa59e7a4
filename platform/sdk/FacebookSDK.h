#pragma once

#include "platform/core/Value.h"

#include <string>

namespace sdk {

// The log-in SDK's application-delegate hooks. The launch hook's answer is
// what the app's launch returns; tests can set it. Told to the call observer
// under "facebook".
class FacebookSDK {
public:
    static FacebookSDK& sharedInstance();

    bool applicationDidFinishLaunching(core::Value const& launchOptions);
    // True when the URL was the SDK's own (its "fb" scheme).
    bool applicationOpenURL(std::string const& url, std::string const& sourceApplication);
    void activateApp();

    void setLaunchAnswerForTesting(bool answer) { m_launchAnswer = answer; }
    static void resetForTesting();

private:
    FacebookSDK() = default;
    bool m_launchAnswer = true;
};

}
