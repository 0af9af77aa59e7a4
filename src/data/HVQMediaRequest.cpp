/*
 * Builds the request through HVQURLRequestWithURL at construction and offers no setter.
 */
#include "data/HVQMediaRequest.h"

#include "network/HVQURLRequestAdditions.h"

HVQMediaRequest::HVQMediaRequest(core::URL const& url)
    : m_urlRequest(HVQURLRequestWithURL(url))
{
}
