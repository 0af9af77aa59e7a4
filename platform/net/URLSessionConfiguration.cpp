/*
 * Builds the two kinds of configuration: the default takes the process's shared cookie storage,
 * and the background one is that default plus an identifier, which makes isBackground() true.
 */
#include "platform/net/URLSessionConfiguration.h"

namespace net {

URLSessionConfiguration URLSessionConfiguration::defaultConfiguration()
{
    URLSessionConfiguration configuration;
    configuration.m_cookieStorage = HTTPCookieStorage::shared();
    return configuration;
}

URLSessionConfiguration URLSessionConfiguration::backgroundSessionConfiguration(std::string identifier)
{
    URLSessionConfiguration configuration = defaultConfiguration();
    configuration.m_identifier = std::move(identifier);
    return configuration;
}

}
