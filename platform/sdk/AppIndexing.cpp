#include "platform/sdk/AppIndexing.h"

#include "platform/sdk/CallObserver.h"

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
    notifyCall("appindexing", "registerApp", static_cast<long long>(storeIdentifier));
}

}
