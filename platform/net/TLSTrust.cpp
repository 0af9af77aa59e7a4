/*
 * Keeps one optional path for the whole process behind a mutex; the getter returns a copy, so a
 * later set does not alter what a caller already holds.
 */
#include "platform/net/TLSTrust.h"

#include <mutex>

namespace net {

namespace {
    std::mutex& trustMutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    std::optional<std::string>& trustFile()
    {
        static std::optional<std::string> file;
        return file;
    }
}

void setAdditionalTrustedCertificatesFile(std::optional<std::string> path)
{
    std::lock_guard lock(trustMutex());
    trustFile() = std::move(path);
}

std::optional<std::string> additionalTrustedCertificatesFile()
{
    std::lock_guard lock(trustMutex());
    return trustFile();
}

}
