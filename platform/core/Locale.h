#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace core {

// A locale by its identifier ("en_US", "de_DE", "en_US_POSIX").
class Locale {
public:
    explicit Locale(std::string_view identifier);

    // The user's locale (from the environment), unless a test fixed one.
    static Locale current();
    static void setCurrentForTesting(std::optional<Locale>);
    // Fixed formats (protocol dates) read and write in this locale.
    static Locale posix() { return Locale("en_US_POSIX"); }

    std::string const& identifier() const { return m_identifier; }
    std::string languageCode() const;
    std::string countryCode() const;

    bool operator==(Locale const&) const = default;

private:
    std::string m_identifier;
};

}
