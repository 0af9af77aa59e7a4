#pragma once

#include <compare>

namespace core {

// A point in time, kept as seconds since the reference date with fractions,
// as archives and binary property lists carry it: a date read from one reads
// back the same, and only the 1970 figures are converted.
class Date {
public:
    // Seconds between 1970 and the platform's reference date, 2001-01-01 UTC.
    static constexpr double referenceDateOffset = 978307200.0;

    constexpr Date() = default;
    static constexpr Date fromTimeIntervalSince1970(double seconds) { return Date(seconds - referenceDateOffset); }
    static constexpr Date fromTimeIntervalSinceReferenceDate(double seconds) { return Date(seconds); }
    static Date now();
    static constexpr Date distantPast() { return Date(-63114076800.0); }
    static constexpr Date distantFuture() { return Date(63113904000.0); }

    constexpr double timeIntervalSince1970() const { return m_seconds + referenceDateOffset; }
    constexpr double timeIntervalSinceReferenceDate() const { return m_seconds; }
    constexpr double timeIntervalSince(Date other) const { return m_seconds - other.m_seconds; }
    double timeIntervalSinceNow() const;
    constexpr Date addingTimeInterval(double seconds) const { return Date(m_seconds + seconds); }

    constexpr auto operator<=>(Date const&) const = default;

private:
    constexpr explicit Date(double seconds)
        : m_seconds(seconds)
    {
    }
    double m_seconds { -referenceDateOffset }; // 1970-01-01
};

}
