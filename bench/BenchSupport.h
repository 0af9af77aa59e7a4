#pragma once

#include "platform/core/Container.h"

#include <cstdlib>
#include <string>

#include <stdlib.h>

namespace benchsupport {

// A fresh folder under $TMPDIR (or /tmp) with the app's container inside it;
// gives the folder, which the caller removes.
inline std::string makeTemporaryContainer()
{
    char const* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/hvq-bench-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        std::abort();
    core::Container::setHomeForTesting(pattern + "/hovaquin");
    return pattern;
}

}
