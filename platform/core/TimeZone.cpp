/*
 * Wraps ICU time zones in immutable values whose copies share one Impl, holding the zone and the
 * identifier it goes by. Named zones are looked up in ICU and fixed offsets are built from a
 * number of seconds; both end in the private constructor. The chosen default is one optional
 * behind one mutex, and while it is empty a request for the default asks the host again.
 */
#include "platform/core/TimeZone.h"

#include "platform/core/TimeZoneImpl.h"

#include <fmt/format.h>
#include <unicode/simpletz.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace core {

namespace {

    std::mutex& defaultMutex()
    {
        static std::mutex mutex;
        return mutex;
    }

    // Guarded by defaultMutex().
    std::optional<TimeZone>& chosenDefault()
    {
        static std::optional<TimeZone> zone;
        return zone;
    }

    std::string toUTF8(icu::UnicodeString const& s)
    {
        std::string out;
        s.toUTF8String(out);
        return out;
    }

}

TimeZone::TimeZone(std::shared_ptr<Impl const> impl)
    : m_impl(std::move(impl))
{
}

std::optional<TimeZone> TimeZone::named(std::string_view identifier)
{
    // The upper bound also keeps the narrowing of the size to int32_t below lossless.
    if (identifier.empty() || identifier.size() > 200)
        return std::nullopt;
    icu::UnicodeString id
        = icu::UnicodeString::fromUTF8(icu::StringPiece(identifier.data(), static_cast<int32_t>(identifier.size())));
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(id));
    // ICU answers an unknown name with its "unknown" zone rather than null, so the comparison is
    // what rejects bad names.
    if (!zone || *zone == icu::TimeZone::getUnknown())
        return std::nullopt;
    auto impl = std::make_shared<Impl>();
    // The caller's spelling is kept, and operator== compares it, so two names for the same zone
    // are unequal.
    impl->identifier = std::string(identifier);
    impl->zone = std::move(zone);
    return TimeZone(std::move(impl));
}

TimeZone TimeZone::forSecondsFromGMT(int seconds)
{
    // Offsets beyond a day are no time zone; keep them in range.
    seconds = std::clamp(seconds, -18 * 3600, 18 * 3600);
    auto impl = std::make_shared<Impl>();
    int magnitude = std::abs(seconds);
    // 19800 seconds give 5 hours and 330 % 60 = 30 minutes, so "GMT+0530"; -12600 gives
    // "GMT-0330". Dividing the magnitude keeps the sign out of both fields.
    impl->identifier = seconds == 0
        ? "GMT"
        : fmt::format("GMT{}{:02}{:02}", seconds < 0 ? '-' : '+', magnitude / 3600, magnitude / 60 % 60);
    icu::UnicodeString id = icu::UnicodeString::fromUTF8(impl->identifier);
    impl->zone = std::make_unique<icu::SimpleTimeZone>(seconds * 1000, id);
    return TimeZone(std::move(impl));
}

TimeZone TimeZone::defaultZone()
{
    {
        // The copy is made under the lock, which is released before the host lookup below.
        std::lock_guard lock(defaultMutex());
        if (chosenDefault())
            return *chosenDefault();
    }
    std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
    if (host && *host != icu::TimeZone::getUnknown()) {
        icu::UnicodeString id;
        host->getID(id);
        if (auto zone = named(toUTF8(id)))
            return *zone;
    }
    return gmt();
}

void TimeZone::setDefault(TimeZone zone)
{
    std::lock_guard lock(defaultMutex());
    chosenDefault() = std::move(zone);
}

void TimeZone::resetDefaultForTesting()
{
    std::lock_guard lock(defaultMutex());
    chosenDefault().reset();
}

std::string const& TimeZone::identifier() const { return m_impl->identifier; }

int TimeZone::secondsFromGMT(Date at) const
{
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    // ICU takes and returns milliseconds; false says the time is GMT, not local wall time. A raw
    // offset of -18000000 with 3600000 of daylight saving gives -14400 seconds.
    m_impl->zone->getOffset(at.timeIntervalSince1970() * 1000.0, false, raw, dst, status);
    if (U_FAILURE(status))
        return 0;
    return (raw + dst) / 1000;
}

bool TimeZone::isDaylightSavingTime(Date at) const
{
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    m_impl->zone->getOffset(at.timeIntervalSince1970() * 1000.0, false, raw, dst, status);
    return U_SUCCESS(status) && dst != 0;
}

}
