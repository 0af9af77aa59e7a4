/*
 * Turns random draws into newspaper-like prose, and also measures and folds UTF-8 text. A Writer
 * keeps a beat name and a borrowed generator; its public methods pick phrases or patterns from the
 * constant tables here, and patterns pass through fill(), which swaps tokens such as {L} for
 * further draws. The methods share the last person named and the set of patterns already used, so
 * what one returns can depend on the calls before it. Adding, dropping or reordering a draw
 * changes the text that follows.
 */
#include "demo/Text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <map>

namespace demo {

// Counts lead bytes only, so each code point is met once. The input must be valid UTF-8, as
// nothing here checks it. “Zoë🎉” is 8 bytes but 5 units: one each for Z, o and ë, and two for the
// emoji.
std::size_t utf16Length(std::string_view utf8)
{
    std::size_t units = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) == 0x80)
            continue; // continuation byte
        // Lead bytes from 0xF0 up start four-byte sequences, the code points above U+FFFF, which
        // UTF-16 writes as a surrogate pair.
        units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

// Walks the text one code point at a time and takes each as a letter, a word break or nothing. A
// dash is written only when the next word's first letter arrives, so the result has no dash at
// either end and no double ones. With maxWords 2, “In Lyon, a Quiet Deal” gives in-lyon: the “a”
// would start a third word, so the loop stops there.
std::string slugify(std::string_view utf8, std::size_t maxWords)
{
    // The accented letters the corpora use, folded to their base letter.
    static std::map<std::string, char, std::less<>> const folds = {
        { "á", 'a' },
        { "à", 'a' },
        { "â", 'a' },
        { "ä", 'a' },
        { "ã", 'a' },
        { "å", 'a' },
        { "ą", 'a' },
        { "é", 'e' },
        { "è", 'e' },
        { "ê", 'e' },
        { "ë", 'e' },
        { "ę", 'e' },
        { "ě", 'e' },
        { "í", 'i' },
        { "ì", 'i' },
        { "î", 'i' },
        { "ï", 'i' },
        { "ı", 'i' },
        { "ó", 'o' },
        { "ò", 'o' },
        { "ô", 'o' },
        { "ö", 'o' },
        { "õ", 'o' },
        { "ø", 'o' },
        { "ő", 'o' },
        { "ú", 'u' },
        { "ù", 'u' },
        { "û", 'u' },
        { "ü", 'u' },
        { "ű", 'u' },
        { "ñ", 'n' },
        { "ń", 'n' },
        { "ç", 'c' },
        { "č", 'c' },
        { "ć", 'c' },
        { "ş", 's' },
        { "š", 's' },
        { "ś", 's' },
        { "ž", 'z' },
        { "ź", 'z' },
        { "ż", 'z' },
        { "ł", 'l' },
        { "ř", 'r' },
        { "ğ", 'g' },
        { "ý", 'y' },
        { "ÿ", 'y' },
        { "đ", 'd' },
        { "ễ", 'e' },
        { "ồ", 'o' },
        { "ư", 'u' },
        { "Á", 'a' },
        { "É", 'e' },
        { "Í", 'i' },
        { "Ó", 'o' },
        { "Ú", 'u' },
        { "Ø", 'o' },
        { "Ö", 'o' },
        { "Ü", 'u' },
        { "Ł", 'l' },
        { "Ç", 'c' },
        { "Š", 's' },
        { "Ž", 'z' },
        { "Ş", 's' },
        { "Ä", 'a' },
    };
    std::string out;
    std::size_t words = 0;
    bool pendingDash = false;
    for (std::size_t i = 0; i < utf8.size();) {
        // Unsigned, because a negative char would pass for ASCII in the test below and is not a
        // valid argument for isalnum.
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the length of the sequence: é starts with 0xC3 and takes 2 bytes, ’
        // starts with 0xE2 and takes 3.
        std::size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        // A sequence cut off by the end of the text is shortened, so i never steps past the end.
        len = std::min(len, utf8.size() - i);
        char letter = 0;
        if (len == 1) {
            // Digits count as letters of a word, so “Top 10” becomes top-10.
            if (std::isalnum(c))
                letter = static_cast<char>(std::tolower(c));
        } else if (auto it = folds.find(utf8.substr(i, len)); it != folds.end()) {
            // The table folds accented capitals straight to lower case, so this branch needs no
            // tolower.
            letter = it->second;
        }
        if (letter) {
            // While out is empty no dash is due, so opening quotes or spaces leave no trace.
            if (pendingDash && !out.empty()) {
                // Counts the breaks reached so far. Testing before the dash is added keeps a
                // shortened slug from ending in one. A limit of 0 still lets the first word
                // through, since the test comes only at a break.
                if (++words >= maxWords)
                    break;
                out += '-';
            }
            pendingDash = false;
            out += letter;
        } else if (c != '\'' && !(len == 3 && utf8.substr(i, 3) == "’")) {
            // Spaces, punctuation and letters without a fold all end the word, and a run of them
            // sets the flag just once. Straight and curly apostrophes do not set it, so “It’s Our”
            // becomes its-our and not it-s-our.
            pendingDash = true;
        }
        i += len;
    }
    // Empty text, or text without one usable letter or digit, gives a fixed word so that callers
    // always get a non-empty slug.
    return out.empty() ? std::string("story") : out;
}

namespace {

    using List = std::vector<std::string>;

    // No entry in either name list may contain a space: fill() takes what follows the first space
    // of a full name as the surname, and teamDocumentJSON splits at the last one. Double names use
    // a hyphen instead, as in Eun-ji.
    List const firstNames = { "Zoë", "Amélie", "José", "Søren", "Björn", "Łukasz", "Ngozi", "Ayşe", "Chloé", "Renée",
        "Raúl", "François", "Jürgen", "Siobhán", "Mateus", "Ingrid", "Nadia", "Kwame", "Priya", "Tomás", "Hélène",
        "Oğuz", "Marta", "Dmitri", "Aoife", "Yusuf", "Camille", "Matías", "Eun-ji", "Liesel", "Bogdan", "Inés",
        "Olúmídé", "Henrik", "Margit", "Rafael", "Astrid", "Thandiwe", "Nikolaj", "Mireille" };
    List const surnames = { "Álvarez-Núñez", "Østergaard", "Dvořák", "Müller", "Ólafsdóttir", "Çelik", "Kowalczyk",
        "García", "Pérez", "Okonkwo", "Nakamura", "Nguyễn", "Haddad", "Lindqvist", "Brennan", "Moreau", "Szabó",
        "Fernández", "Adébáyọ̀", "Kristiansen", "Lefèvre", "Zieliński", "Mensah", "Ramírez", "Virtanen", "Papadopoulos",
        "O’Sullivan", "Ruiz", "Sørensen", "Bianchi", "Kovačević", "Dubois", "Ishikawa", "Jovanović", "Chávez", "Rahman",
        "Weiß", "Castellanos", "Haugen", "Mbeki" };

    // The word lists for one subject. The beats table fills this struct by position and every
    // field has the same type, so the compiler will not notice two lists in the wrong order:
    // change the fields here and the table together.
    struct Beat {
        // Fills {L}, and place() returns an entry directly.
        List places;
        // Fills {O}. Entries keep a lower-case article so that they fit inside a sentence;
        // headlines get their capitals from titleCased().
        List orgs;
        // Fills {N}, with capitals handled as for orgs. Singular and plural entries are mixed, and
        // the patterns are the same for both.
        List nouns;
        // Written to follow a name between commas, as in “{P}, {R}, said”.
        List roles;
        // Patterns for headline(), already capitalised except for what the tokens bring in.
        List headlines;
        // Complete sentences with their own full stop. They may hold tokens, and sentence(),
        // summary() and subHeadline() all draw on them.
        List sentences;
        // Stored without quotation marks or closing punctuation, because quoteSentence() and
        // pullQuote() add both. They are not passed through fill(), so a token in one would be
        // printed as it stands.
        List quotes;
        // Short labels that kicker() returns unfilled, so tokens would not work here either.
        List kickers;
    };

    // Shared sentence shapes; every beat adds its own.
    List const commonSentences = {
        "The decision, announced late on {Y}, surprised even people who had followed {N} for years.",
        "{P}, {R}, said the change had been “a long time coming.”",
        "In {L}, the reaction was swift — and, by most accounts, mixed.",
        "Officials declined to say how much the effort would cost, though estimates ran to {X} million.",
        "Critics of {N} argued that the timetable was unrealistic; others said it did not go far enough.",
        "It was not the first time {L} had faced such a choice, and it is unlikely to be the last.",
        "By the end of the week, more than {X},000 people had signed a petition opposing the plan.",
        "The numbers tell only part of the story — the rest, residents say, is harder to measure.",
        "{S} has spent much of the past year arguing for exactly this kind of change.",
        "Several people interviewed for this article asked that their names not be used.",
        "A spokeswoman for {O} said the organization would “study the proposal carefully.”",
        "Whether the approach will work is, for now, an open question.",
    };

    // The keys are the beat names that Writer accepts. The “world” entry must stay, since both the
    // constructor and beatFor() fall back on it. std::less<> allows lookups by string_view without
    // building a string first. A new beat needs all eight lists, in the order of the fields of
    // Beat.
    std::map<std::string, Beat, std::less<>> const beats = {
        { "world",
            { { "Lyon", "Kraków", "Nairobi", "Lisbon", "Hanoi", "Reykjavík", "Istanbul", "Bogotá", "Tromsø", "Accra" },
                { "the European Commission", "the foreign ministry", "the United Nations", "the African Union",
                    "the coalition government" },
                { "the border talks", "the ceasefire", "the election", "the reform package", "the trade agreement" },
                { "a senior diplomat", "the foreign minister", "an opposition leader", "a regional governor",
                    "a former ambassador" },
                { "{L} Votes on {N} as Tensions Rise", "In {L}, a Quiet Deal Reshapes {N}",
                    "Talks Stall in {L} Over {N}", "{O} Signals Shift on {N}",
                    "After Weeks of Protest, {L} Braces for a Decision", "A Border Town Learns to Live With {N}" },
                { "Diplomats in {L} described the mood as tense but hopeful.",
                    "The agreement must still be ratified by {O}.",
                    "Turnout in {L} was the highest in two decades, election officials said.",
                    "Crowds gathered in the main square of {L} shortly after dawn." },
                { "We have waited a long time for this moment", "Nobody here believes the promises any more",
                    "This is a beginning, not an end" },
                { "Analysis", "Dispatch", "On the Ground", "" } } },
        { "us",
            { { "Tulsa", "Albuquerque", "Duluth", "Savannah", "Boise", "Providence", "El Paso", "Fresno" },
                { "the city council", "the state legislature", "the school board", "the county sheriff’s office",
                    "the transit authority" },
                { "the housing plan", "the school budget", "the water system", "the bridge repairs",
                    "the new zoning rules" },
                { "the mayor", "a city councilwoman", "a local pastor", "a union organizer",
                    "the school superintendent" },
                { "In {L}, {N} Divides Neighbors", "{O} Approves {N} After Marathon Session",
                    "A Small City Bets Big on {N}", "How {L} Rebuilt After the Flood",
                    "Years Late, {N} Finally Opens in {L}" },
                { "The meeting in {L} stretched past midnight.", "Residents lined up for hours to speak before {O}.",
                    "The measure passed by a single vote.",
                    "Local businesses have already begun to feel the effects." },
                { "People here just want to be heard", "We did the math, and it works",
                    "It’s our town — we should decide" },
                { "", "Profile", "" } } },
        { "politics",
            { { "Washington", "Des Moines", "Phoenix", "Harrisburg", "Atlanta", "Madison" },
                { "the Senate", "the House committee", "the campaign", "the White House", "the state party" },
                { "the spending bill", "the primary", "the nomination", "the debate", "the redistricting fight" },
                { "a Senate aide", "the campaign manager", "a veteran strategist", "a first-term congresswoman",
                    "a pollster" },
                { "{O} Clashes Over {N} as Deadline Nears", "Inside the Fight Over {N}",
                    "Candidates Court Voters in {L} Ahead of {N}", "A Late Push Reshapes {N}",
                    "What {N} Means for the Midterms" },
                { "The vote is expected as early as next week.", "Aides on both sides said a deal remained possible.",
                    "Polls in {L} show the race tightening.", "The campaign declined to comment." },
                { "We’re not going to negotiate against ourselves", "Voters are tired of the noise",
                    "Every vote in this district matters" },
                { "Live Updates", "Explainer", "Analysis", "" } } },
        { "business",
            { { "Frankfurt", "Shenzhen", "Detroit", "São Paulo", "Rotterdam", "Seoul", "Chicago" },
                { "the central bank", "the automaker", "the shipping giant", "the retailer", "regulators" },
                { "interest rates", "the merger", "the supply chain", "quarterly earnings", "the electric-truck plan" },
                { "the chief executive", "an analyst at a Zurich bank", "a portfolio manager", "the chief economist",
                    "a union leader" },
                { "{O} Weighs {N} as Markets Wobble", "Why {N} Has Investors Nervous",
                    "In {L}, a Factory Town Rethinks {N}", "{O} Posts Surprise Gain on {N}",
                    "The Quiet Winner of {N}" },
                { "Shares rose {X} percent in early trading.", "The company will report results on Thursday.",
                    "Economists had expected a smaller increase.",
                    "The deal values the company at about {X} billion." },
                { "We are not in the business of guessing", "The fundamentals haven’t changed",
                    "Customers have voted with their wallets" },
                { "Market Watch", "Analysis", "" } } },
        { "technology",
            { { "San Jose", "Helsinki", "Bangalore", "Tallinn", "Austin", "Taipei" },
                { "the chip maker", "the start-up", "the social network", "the search company", "privacy regulators" },
                { "the new phone", "the data-center build-out", "the encryption debate", "the app store rules",
                    "the battery breakthrough" },
                { "a software engineer", "the company’s founder", "a security researcher", "a venture capitalist",
                    "a product manager" },
                { "{O} Unveils {N}, and Rivals Take Note", "The Fight Over {N} Heads to Court",
                    "What {N} Means for Your Phone", "In {L}, Engineers Race to Fix {N}",
                    "A Tiny Start-Up Takes On {O}" },
                { "The feature will roll out over the coming weeks.", "The code was published on Tuesday.",
                    "Early reviews were largely positive.", "The company said no customer data had been exposed." },
                { "We built it because nobody else would", "Security is never finished",
                    "This changes how people use their phones" },
                { "Review", "Explainer", "" } } },
        { "science",
            { { "Tromsø", "Hilo", "Cape Town", "Svalbard", "Geneva", "Antofagasta" },
                { "the space agency", "the research team", "the observatory", "the marine institute",
                    "the university lab" },
                { "the comet", "the coral reefs", "the gene therapy", "the glacier melt", "the new vaccine" },
                { "an astrophysicist", "a marine biologist", "the study’s lead author", "a climatologist",
                    "an epidemiologist" },
                { "Scientists Find Surprising Clue to {N}", "A Telescope in {L} Spots {N}", "The Strange Case of {N}",
                    "Why {N} Matters More Than You Think", "Researchers in {L} Race to Understand {N}" },
                { "The findings were published in a peer-reviewed journal.",
                    "The data took nearly a decade to collect.",
                    "Other researchers cautioned that the sample was small.",
                    "Measurements were taken every {X} minutes." },
                { "Nature keeps surprising us", "We didn’t believe the data at first",
                    "This is what curiosity looks like" },
                { "Discovery", "Explainer", "" } } },
        { "sports",
            { { "Manchester", "Barcelona", "Green Bay", "Melbourne", "Turin", "Boston" },
                { "the league", "the club", "the national team", "the players’ union", "the coaching staff" },
                { "the championship", "the transfer window", "the playoff race", "the doping case", "the new stadium" },
                { "the head coach", "the team captain", "a veteran midfielder", "the general manager",
                    "a rookie goalkeeper" },
                { "{L} Stuns Rivals to Keep {N} Hopes Alive", "A Late Goal, and {N} Turns", "Inside {O}’s Bet on {N}",
                    "The Rookie Who Changed {N}", "After the Whistle: {N} in {L}" },
                { "The winning goal came in the {X}th minute.", "The crowd in {L} stayed long after the final whistle.",
                    "It was the club’s first title in a generation.",
                    "The injury will keep him out for several weeks." },
                { "We never stopped believing", "That’s football — anything can happen",
                    "I just wanted to make my family proud" },
                { "Match Report", "Profile", "" } } },
        { "arts",
            { { "Vienna", "Brooklyn", "Marseille", "Mexico City", "Edinburgh", "Kyoto" },
                { "the museum", "the opera house", "the publisher", "the festival", "the orchestra" },
                { "the retrospective", "the new novel", "the revival", "the premiere", "the restoration" },
                { "the director", "the curator", "a first-time novelist", "the lead soprano", "a longtime critic" },
                { "Review: {N}, Bold and Unsettling", "In {L}, {N} Finds a New Audience", "The Long Road to {N}",
                    "{O} Opens {N} After Years of Delay", "What to See This Weekend: {N}" },
                { "The production runs through the end of the month.", "Tickets sold out within hours.",
                    "The exhibition fills six galleries.", "The translation took nearly four years." },
                { "Art should make you a little uncomfortable", "I wrote it for my grandmother",
                    "Every night is different" },
                { "Notebook", "Review", "" } } },
        { "opinion",
            { { "Berlin", "Chicago", "Lagos", "Manila", "Toronto" },
                { "Congress", "the courts", "the city", "the voters", "the party" },
                { "the housing crisis", "public schools", "the climate bill", "free speech", "the minimum wage" },
                { "a columnist", "a historian", "a former judge", "an economist", "a contributing writer" },
                { "The Truth About {N}", "Stop Pretending {N} Is Simple", "What I Learned About {N} in {L}",
                    "{N} Is Worth Fighting For", "We Need to Talk About {N}" },
                { "I have been wrong about this before.", "The evidence, frankly, is overwhelming.",
                    "Consider the alternative.", "That is not an argument; it is an excuse." },
                { "Democracy is a habit, not a possession", "The future is not a spectator sport",
                    "Decency is not weakness" },
                { "Column", "Essay", "Editorial" } } },
        { "living",
            { { "Asheville", "Bergen", "Oaxaca", "Kyoto", "Hobart" },
                { "the garden club", "the farmers’ market", "the park service", "the cooking school" },
                { "the heirloom tomatoes", "the long hike", "the sourdough starter", "winter birdwatching",
                    "the community garden" },
                { "a gardener", "a trail guide", "a chef", "a birder" },
                { "A Field Guide to {N}", "Notes From {L}: {N}", "Why We Keep Coming Back to {N}", "The Joy of {N}" },
                { "Bring a thermos and patience.", "The best time to go is just after sunrise.",
                    "Nobody gets it right the first time." },
                { "You learn to slow down out here", "It’s about the people, really",
                    "Every season has its own colors" },
                { "Field Notes", "" } } },
    };

    // An unknown name gets the “world” lists. The reference stays valid for as long as the table
    // does, because the map is constant and nothing is copied.
    Beat const& beatFor(std::string_view name)
    {
        auto it = beats.find(name);
        return it == beats.end() ? beats.at("world") : it->second;
    }

    // Several entries are more than one code point, which matters when positions are counted: 👏🏽
    // is a hand plus a skin tone and takes 4 UTF-16 units, 🇫🇷 is two regional letters and also
    // takes 4, while ⚽ takes 1.
    List const emoji = { "🎉", "👏🏽", "🇫🇷", "🌧️", "⚽", "📈", "🔭", "❤️" };
    // Holds weekday names, and fill() draws one for {Y}: “announced late on {Y}” becomes
    // “announced late on Tuesday”.
    List const months = { "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday" };
    // Complete credit lines, used by credit() when it names no photographer.
    List const agencies
        = { "Hovaquin Staff", "Pool Photo", "Agence Photo Nord", "Northwind Wire", "Courtesy of the artist" };

}

// An unknown beat is stored as “world”, so beat() reports the lists really in use and not the name
// asked for. The generator is held by reference: it must outlive the Writer, and draws the caller
// makes between calls shift the text as well.
Writer::Writer(std::string_view beat, Rng& rng)
    : m_beat(beats.contains(beat) ? std::string(beat) : std::string("world"))
    , m_rng(rng)
{
}

// Each call replaces m_lastPerson, including the calls made by fill(), quoteSentence() and
// credit(), so a later {S} means whoever was drawn last.
std::string Writer::personName()
{
    // Two statements: the order of the draws must not be left to the compiler.
    std::string first = m_rng.pick(firstNames);
    // The single space between the parts is what {S} later searches for.
    m_lastPerson = first + " " + m_rng.pick(surnames);
    return m_lastPerson;
}

// Drawn afresh on each call; no link is kept between a person and the role given to them.
std::string Writer::role() { return m_rng.pick(beatFor(m_beat).roles); }
std::string Writer::place() { return m_rng.pick(beatFor(m_beat).places); }

namespace {

    // Headline capitals for the words a fill brings in ("the water system" ->
    // "the Water System"), leaving short joining words alone.
    std::string titleCased(std::string text)
    {
        // Compared exactly, so only lower-case forms match. The first word gets no special
        // treatment here; headline() sees to a small word that opens the line.
        static std::vector<std::string> const small
            = { "a", "an", "the", "of", "and", "on", "in", "to", "for", "at", "by" };
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find(' ', start);
            if (end == std::string::npos)
                end = text.size();
            // Two spaces in a row give an empty word, which the test below skips before it looks
            // at word[0].
            std::string word = text.substr(start, end - start);
            bool joining = std::find(small.begin(), small.end(), word) != small.end();
            // Changes one byte in place, so the length and the positions found stay right. Only a
            // to z after a space is raised: “the data-center build-out” becomes “the Data-center
            // Build-out”. Words that begin with a digit or an accented letter pass unchanged.
            if (!joining && !word.empty() && word[0] >= 'a' && word[0] <= 'z')
                text[start] = static_cast<char>(text[start] - 'a' + 'A');
            // After the last word this is one past the size, which ends the loop.
            start = end + 1;
        }
        return text;
    }

}

// Copies the pattern and replaces each three-character token with a draw, from left to right, so
// the order of the tokens is the order of the draws. Inserted text is not scanned again. With
// headline set, “In {L}, {N} Divides Neighbors” can become “In Tulsa, the Housing Plan Divides
// Neighbors”; without it the noun stays in lower case.
std::string Writer::fill(std::string_view pattern, bool headline)
{
    Beat const& b = beatFor(m_beat);
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // The size test comes before pattern[i + 2] is read. A brace that does not open a
        // three-character token is copied like any other character.
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}') {
            char key = pattern[i + 1];
            switch (key) {
            case 'P':
                out += personName();
                break;
            case 'S': {
                // With nobody named yet, this draws a person just for the side effect on
                // m_lastPerson. Otherwise {S} costs no draw and repeats the surname already in
                // use.
                if (m_lastPerson.empty())
                    personName();
                // Keeps what follows the first space: “Zoë Müller” gives “Müller”.
                out += m_lastPerson.substr(m_lastPerson.find(' ') + 1);
                break;
            }
            case 'R':
                out += role();
                break;
            case 'L':
                out += place();
                break;
            case 'O':
                out += headline ? titleCased(m_rng.pick(b.orgs)) : m_rng.pick(b.orgs);
                break;
            case 'N':
                out += headline ? titleCased(m_rng.pick(b.nouns)) : m_rng.pick(b.nouns);
                break;
            case 'X':
                // Just the bare number; the pattern supplies the unit around it, so 12 in “more
                // than {X},000 people” reads as 12,000.
                out += std::to_string(m_rng.between(3, 97));
                break;
            case 'Y':
                out += m_rng.pick(months);
                break;
            default:
                // An unknown key is copied with its braces, so a mistyped token shows up in the
                // text instead of vanishing.
                out += pattern.substr(i, 3);
            }
            // Skips the key and the closing brace for every case above; the loop's own step then
            // moves past the token.
            i += 2;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

std::string Writer::headline()
{
    // The pattern is drawn before its tokens are. “{O} Approves {N} After Marathon Session” can
    // come back starting with “the City Council”, because titleCased() leaves the article small,
    // and the step below turns that into “The City Council”.
    std::string h = fill(m_rng.pick(beatFor(m_beat).headlines), true);
    // Title-case the first letter after a fill that began a headline.
    if (!h.empty() && h[0] >= 'a' && h[0] <= 'z')
        h[0] = static_cast<char>(h[0] - 'a' + 'A');
    return h;
}

// Does not consult or update m_usedPatterns, so the body of the story may use the same pattern
// again.
std::string Writer::subHeadline() { return fill(m_rng.pick(beatFor(m_beat).sentences)); }

std::string Writer::summary()
{
    // The general sentence is finished in its own statement before the beat's sentence is drawn,
    // which fixes the order of the draws. Neither pattern is recorded as used.
    std::string s = fill(m_rng.pick(commonSentences));
    return s + " " + fill(m_rng.pick(beatFor(m_beat).sentences));
}

std::string Writer::kicker() { return m_rng.pick(beatFor(m_beat).kickers); }

// The patterns are recorded, not the filled text, so one shape with another place name still
// counts as a repeat.
std::string Writer::sentence()
{
    // A few tries for a sentence the story has not used yet.
    std::string text;
    for (int attempt = 0; attempt < 4; ++attempt) {
        // About two tries in five take the beat's own patterns and the rest take the shared ones.
        // A rejected try has still used up this draw and the pick.
        bool own = m_rng.chance(0.4);
        std::string const& pattern = own ? m_rng.pick(beatFor(m_beat).sentences) : m_rng.pick(commonSentences);
        // insert() reports false for a pattern already in the set. The fourth try is taken even
        // so, which ends the search in a long story and makes sure that a sentence is returned.
        if (m_usedPatterns.insert(pattern).second || attempt == 3) {
            text = fill(pattern);
            break;
        }
    }
    return text;
}

// Builds a quotation with a speaker in one of three layouts. The quote, the optional emoji, the
// speaker and the layout are drawn in that order, each in a separate statement.
std::string Writer::quoteSentence(bool withEmoji)
{
    std::string quote = m_rng.pick(beatFor(m_beat).quotes);
    // Redraws at most three times. Each beat has only three quotes, so a fourth call on the same
    // Writer can find them all used; without the cap the loop would then never end.
    for (int attempt = 0; attempt < 3 && !m_usedPatterns.insert(quote).second; ++attempt)
        quote = m_rng.pick(beatFor(m_beat).quotes);
    // Added after the quote was recorded, so the set holds the bare quote and matches it with or
    // without an emoji.
    if (withEmoji)
        quote += " " + m_rng.pick(emoji);
    std::string who = personName();
    switch (m_rng.below(3)) {
    case 0:
        // role() is the only draw among these arguments, so the order in which the compiler
        // evaluates them makes no difference. The same holds for the last layout.
        return fmt::format("“{},” said {}, {}.", quote, who, role());
    case 1:
        return fmt::format("“{}” — that, {} said, is the point.", quote + ".", who);
    default:
        return fmt::format("As {}, {}, put it: “{}.”", who, role(), quote);
    }
}

// Leaves the quote unrecorded, so a pull quote may repeat one from the body.
std::string Writer::pullQuote() { return fmt::format("“{}.”", m_rng.pick(beatFor(m_beat).quotes)); }

std::string Writer::subhead()
{
    static List const heads = { "What Comes Next", "A Long Road", "The Numbers", "Looking Back",
        "Voices From the Street", "An Uncertain Future", "How It Started", "The Other Side" };
    // The same headings serve all beats, and repeats within a story are possible.
    return m_rng.pick(heads);
}

// Filled as running text, so nouns keep their lower-case article: “A view of Lyon on Friday, where
// the ceasefire has drawn attention.”
std::string Writer::caption() { return fill("A view of {L} on {Y}, where {N} has drawn attention."); }

std::string Writer::credit()
{
    // Roughly six credits in ten name a person, and that person then becomes the one {S} refers
    // to.
    if (m_rng.chance(0.6))
        return personName() + " for Hovaquin";
    return m_rng.pick(agencies);
}

}
