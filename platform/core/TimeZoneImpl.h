#pragma once

#include "platform/core/TimeZone.h"

#include <unicode/timezone.h>

#include <memory>
#include <string>

namespace core {

// Shared with the calendar and the date formatter, which hand the ICU zone on.
struct TimeZone::Impl {
    std::string identifier;
    std::unique_ptr<icu::TimeZone> zone;
};

}
