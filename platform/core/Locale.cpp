/*
 * Wraps an identifier string and asks ICU about it on demand. Each language or country query
 * builds an icu::Locale from the stored text, so nothing parsed is kept. current() prefers a
 * process-wide override over ICU's default locale.
 */
#include "platform/core/Locale.h"

#include <unicode/locid.h>

#include <mutex>

namespace core {

namespace {

    std::mutex& currentMutex()
    {
        static std::mutex mutex;
        return mutex;
    }

    // Guarded by currentMutex().
    std::optional<Locale>& fixedCurrent()
    {
        static std::optional<Locale> locale;
        return locale;
    }

}

Locale::Locale(std::string_view identifier)
    : m_identifier(identifier)
{
}

Locale Locale::current()
{
    {
        // The copy returned is made while the lock is held, so setCurrentForTesting cannot replace
        // the text halfway.
        std::lock_guard lock(currentMutex());
        if (fixedCurrent())
            return *fixedCurrent();
    }
    return Locale(icu::Locale::getDefault().getName());
}

void Locale::setCurrentForTesting(std::optional<Locale> locale)
{
    std::lock_guard lock(currentMutex());
    fixedCurrent() = std::move(locale);
}

std::string Locale::languageCode() const { return icu::Locale(m_identifier.c_str()).getLanguage(); }

std::string Locale::countryCode() const { return icu::Locale(m_identifier.c_str()).getCountry(); }

}
