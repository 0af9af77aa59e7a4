#include "text/HVQXMLParserQueue.h"

#include "platform/core/DispatchQueue.h"

std::shared_ptr<core::DispatchQueue> const& HVQSharedXMLParserQueue()
{
    static std::shared_ptr<core::DispatchQueue> const queue = core::DispatchQueue::make("com.hovaquin.XMLParserQueue");
    return queue;
}

core::DispatchQueue& HVQXMLParserQueue() { return *HVQSharedXMLParserQueue(); }
