#include "text/HVQXMLParserQueue.h"

#include "platform/core/DispatchQueue.h"

std::shared_ptr<core::DispatchQueue> const& HVQSharedXMLParserQueue()
{
    // Runs the XML parses one at a time; it guards no state of its own.
    static std::shared_ptr<core::DispatchQueue> const queue = core::DispatchQueue::make("com.hovaquin.XMLParserQueue");
    return queue;
}

core::DispatchQueue& HVQXMLParserQueue() { return *HVQSharedXMLParserQueue(); }
