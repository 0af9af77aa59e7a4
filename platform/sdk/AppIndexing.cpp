#include "platform/sdk/AppIndexing.h"

#include "platform/sdk/CallLog.h"

namespace sdk {

AppIndexing& AppIndexing::sharedInstance()
{
    static AppIndexing client;
    return client;
}

void AppIndexing::resetForTesting() { sharedInstance() = AppIndexing(); }

void AppIndexing::registerApp(std::int64_t storeIdentifier)
{
    m_identifier = storeIdentifier;
    CallLog::shared().record("appindexing", "registerApp", static_cast<long long>(storeIdentifier));
}

}
