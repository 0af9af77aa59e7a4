/*
 * Gives a test a container home in a fresh temporary directory, and on destruction resets the
 * process-wide defaults and container and deletes the directory.
 */
#include "support/TempContainer.h"

#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/UserDefaults.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace hvq::testing {

TempContainer::TempContainer()
{
    char const* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/hvq-container-XXXXXX";
    // Replaces the X's in place, so pattern holds the real name afterwards.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("TempContainer: mkdtemp failed");
    m_root = pattern;
    m_home = m_root + "/hovaquin";
    core::UserDefaults::resetForTesting();
    core::Container::setHomeForTesting(m_home);
    (void)core::Container::home(); // makes the standard folders
}

TempContainer::~TempContainer()
{
    core::UserDefaults::resetForTesting();
    core::Container::resetForTesting();
    // With an error code, a failed removal doesn't throw from the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

}
