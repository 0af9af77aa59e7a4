#pragma once

#include <memory>

namespace core {
class DispatchQueue;
}

// The one serial queue on which all HTML parsing of article bodies and of
// the stripper runs, "com.hovaquin.XMLParserQueue". The data subsystem's
// queue manager hands out this same queue. Callers wait for it, so none may
// already run on it.
std::shared_ptr<core::DispatchQueue> const& HVQSharedXMLParserQueue();
core::DispatchQueue& HVQXMLParserQueue();
