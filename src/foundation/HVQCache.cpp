#include "foundation/HVQCache.h"

HVQCache::HVQCache()
{
    m_memoryWarningObserver
        = core::NotificationCenter::defaultCenter().addObserver(core::ApplicationDidReceiveMemoryWarningNotification,
            nullptr, [this](core::Notification const&) { removeAll(); });
}

HVQCache::~HVQCache()
{
    // Stop observing before the cache goes; a post running on another thread finishes first.
    m_memoryWarningObserver.reset();
}
