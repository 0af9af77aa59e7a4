/*
 * Reports the app-delegate hooks to the observer and answers the two that return a value.
 */
#include "platform/sdk/FacebookSDK.h"

#include "platform/sdk/CallObserver.h"

namespace sdk {

namespace {
    constexpr std::string_view Name = "facebook";
}

FacebookSDK& FacebookSDK::sharedInstance()
{
    static FacebookSDK sdk;
    return sdk;
}

void FacebookSDK::resetForTesting() { sharedInstance() = FacebookSDK(); }

bool FacebookSDK::applicationDidFinishLaunching(core::Value const& launchOptions)
{
    notifyCall(Name, "applicationDidFinishLaunching", launchOptions);
    return m_launchAnswer;
}

bool FacebookSDK::applicationOpenURL(std::string const& url, std::string const& sourceApplication)
{
    notifyCall(Name, "applicationOpenURL",
        core::Value::dictionary({ { "url", url }, { "sourceApplication", sourceApplication } }));
    return url.rfind("fb", 0) == 0 && url.find("://") != std::string::npos
        && url.substr(2, url.find(':') - 2).find_first_not_of("0123456789") == std::string::npos;
}

void FacebookSDK::activateApp() { notifyCall(Name, "activateApp"); }

}
