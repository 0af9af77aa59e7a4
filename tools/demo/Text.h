#pragma once

#include "demo/Random.h"

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

// Length of UTF-8 text in UTF-16 code units, the unit of every text
// position in the feeds.
std::size_t utf16Length(std::string_view utf8);

// Lower-case ASCII words joined by "-", for URLs: accents are folded.
std::string slugify(std::string_view utf8, std::size_t maxWords = 8);

// Newspaper prose for one beat (a section's subject).
class Writer {
public:
    Writer(std::string_view beat, Rng& rng);

    std::string personName();
    std::string role();
    std::string place();
    std::string headline();
    std::string subHeadline();
    std::string summary();
    std::string kicker();
    std::string sentence();
    std::string quoteSentence(bool withEmoji);
    std::string pullQuote();
    std::string subhead();
    std::string caption();
    std::string credit();

    std::string const& beat() const { return m_beat; }

private:
    std::string fill(std::string_view pattern, bool headline = false);

    std::string m_beat;
    Rng& m_rng;
    std::string m_lastPerson;
    std::set<std::string> m_usedPatterns; // one Writer writes one story
};

}
