#pragma once

#include "platform/core/Date.h"
#include "platform/core/Locale.h"
#include "platform/core/TimeZone.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace core {

enum class DateFormatterStyle { None, Short, Medium, Long, Full };

// Writes and reads dates by an ICU pattern ("MMMM d, yyyy", "h:mm a z") or
// by the locale's styles. The formatter keeps a lock, so one may be shared
// between threads.
class DateFormatter {
public:
    // The current locale and the default time zone, no styles, no pattern.
    DateFormatter();
    ~DateFormatter();
    DateFormatter(DateFormatter const&) = delete;
    DateFormatter& operator=(DateFormatter const&) = delete;

    // A fixed pattern; replaces the styles.
    void setDateFormat(std::string pattern);
    // The pattern in use: the fixed one, or the locale's for the styles.
    std::string dateFormat() const;
    // Choosing a style replaces a fixed pattern.
    void setDateStyle(DateFormatterStyle style);
    void setTimeStyle(DateFormatterStyle style);
    // The locale's best pattern for the fields a template names ("MMM d" ->
    // "MMM d" in en_US, "d. MMM" in de_DE).
    static std::string dateFormatFromTemplate(std::string_view skeleton, Locale const& locale);
    void setLocalizedDateFormatFromTemplate(std::string_view skeleton);

    Locale locale() const;
    void setLocale(Locale locale);
    TimeZone timeZone() const;
    void setTimeZone(TimeZone zone);

    std::string stringFromDate(Date date) const;
    // The whole string must match the pattern; nothing otherwise.
    std::optional<Date> dateFromString(std::string_view text) const;

    struct Impl;

private:
    mutable std::mutex m_mutex;
    std::unique_ptr<Impl> m_impl; // guarded by m_mutex
};

}
