#include "platform/core/Json.h"
#include "platform/core/ByteScanning.h"
#include "platform/core/Log.h"

#include <simdjson.h>

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace core {

namespace {

    // MARK: Reader: simdjson's On-Demand API straight into Value in an arena

    // Documents simdjson's DOM refuses (see readTape) are read this way, so
    // that a fault is located and numbers beyond its range are read.

    // simdjson reads a little past the end of its input, and its parser keeps
    // buffers sized to the largest document it saw. Documents up to this size
    // are read with one parser of each kind and one padded copy per thread,
    // which spares a large allocation and free per document; larger ones get
    // their own, released at once, so no thread keeps hundreds of megabytes.
    constexpr std::size_t reuseUpTo = 4u << 20;

    // simdjson finds a document's structure with the best kernel of the
    // processor, chosen at run time: the active implementation when a parser
    // reserves its buffers, which the parser keeps.
    struct ThreadBuffers {
        simdjson::dom::parser tapeParser;
        simdjson::ondemand::parser parser;
        simdjson::implementation const* kernel = nullptr;
        simdjson::implementation const* tapeKernel = nullptr;
        std::unique_ptr<char[]> padded;
        std::size_t capacity = 0;

        char* paddedCopy(std::string_view bytes)
        {
            if (!padded || bytes.size() > capacity) {
                capacity = std::max(bytes.size(), std::size_t(64 * 1024));
                padded.reset(new char[capacity + simdjson::SIMDJSON_PADDING]);
            }
            if (!bytes.empty())
                std::memcpy(padded.get(), bytes.data(), bytes.size());
            std::memset(padded.get() + bytes.size(), 0, simdjson::SIMDJSON_PADDING);
            return padded.get();
        }

        // The parser, made again when another kernel has been made active.
        simdjson::ondemand::parser& parserForActiveKernel()
        {
            simdjson::implementation const* active = simdjson::get_active_implementation();
            if (kernel != active) {
                parser = simdjson::ondemand::parser();
                kernel = active;
                if (parser.allocate(64 * 1024, Json::maxDepth) != simdjson::SUCCESS)
                    core::log::warning("JSON parser could not reserve its buffers");
            }
            return parser;
        }

        simdjson::dom::parser& tapeParserForActiveKernel()
        {
            simdjson::implementation const* active = simdjson::get_active_implementation();
            if (tapeKernel != active) {
                tapeParser = simdjson::dom::parser();
                tapeKernel = active;
                if (tapeParser.allocate(64 * 1024, Json::maxDepth) != simdjson::SUCCESS)
                    core::log::warning("JSON parser could not reserve its buffers");
            }
            return tapeParser;
        }
    };

    bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    std::size_t skipSpace(std::string_view text, std::size_t at)
    {
        while (at < text.size() && isSpace(text[at]))
            ++at;
        return at;
    }

    // Where a read stopped: simdjson's error, and the start of the token it
    // was reading when known.
    struct Fault {
        simdjson::error_code code { simdjson::SUCCESS };
        char const* token { nullptr };
    };

    std::size_t numberEnd(std::string_view text, std::size_t at);

    // Whether a well-formed number out of a double's range is out of it
    // below rather than above: by the decimal order of its first significant
    // digit (an exponent of many digits is clamped).
    bool tooSmall(std::string_view number)
    {
        long order = 0;
        long place = 0;
        bool seen = false;
        bool fraction = false;
        std::size_t i = number.front() == '-' ? 1 : 0;
        for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
            char const c = number[i];
            if (c == '.') {
                fraction = true;
            } else if (!fraction) {
                if (seen)
                    ++order;
                else if (c != '0')
                    seen = true;
            } else {
                ++place;
                if (!seen && c != '0') {
                    seen = true;
                    order = -place;
                }
            }
        }
        long exponent = 0;
        bool negative = false;
        if (i < number.size()) {
            ++i;
            negative = number[i] == '-';
            if (number[i] == '-' || number[i] == '+')
                ++i;
            for (; i < number.size(); ++i)
                exponent = std::min(exponent * 10 + (number[i] - '0'), 1L << 40);
        }
        return order + (negative ? -exponent : exponent) < 0;
    }

    // The walk's depth is bounded by Json::maxDepth, so the recursion is too.
    class Converter {
    public:
        Converter(detail::DocumentBuilder& builder, simdjson::ondemand::document& document, std::string_view text)
            : m_builder(builder)
            , m_document(document)
            , m_text(text)
        {
        }

        std::optional<Value> read()
        {
            if (auto error = m_document.is_scalar().get(m_scalarRoot))
                return fail(error);
            detail::ArenaValue root;
            if (m_scalarRoot) {
                // A lone scalar is read through the document itself.
                char const* token = m_text.data() + skipSpace(m_text, 0);
                simdjson::ondemand::json_type type;
                if (auto error = m_document.type().get(type))
                    return fail(error, token);
                // simdjson's own reading of a lone literal takes "false1" for
                // false and refuses "false" followed by two spaces.
                if (type == simdjson::ondemand::json_type::boolean || type == simdjson::ondemand::json_type::null)
                    return literal(token);
                if (!scalar(m_document, type, root)) {
                    m_fault.token = token;
                    return std::nullopt;
                }
                // simdjson leaves a lone number unread; number() has seen
                // that only space follows it.
                if (type == simdjson::ondemand::json_type::number)
                    return m_builder.finish(std::move(root));
            } else {
                simdjson::ondemand::value value;
                if (auto error = m_document.get_value().get(value))
                    return fail(error);
                if (!convert(value, root, 0))
                    return std::nullopt;
            }
            // Past the end there is no location.
            char const* rest = nullptr;
            if (!m_document.current_location().get(rest))
                return fail(simdjson::TRAILING_CONTENT, rest);
            return m_builder.finish(std::move(root));
        }

        Fault const& fault() const { return m_fault; }
        bool scalarRoot() const { return m_scalarRoot; }

    private:
        std::optional<Value> literal(char const* token)
        {
            std::size_t const start = static_cast<std::size_t>(token - m_text.data());
            for (auto const& [word, value] : { std::pair { "true", Value(true) }, std::pair { "false", Value(false) },
                     std::pair { "null", Value() } }) {
                std::string_view const text(word);
                if (m_text.substr(start, text.size()) != text)
                    continue;
                std::size_t const rest = skipSpace(m_text, start + text.size());
                if (rest != m_text.size())
                    return fail(simdjson::TRAILING_CONTENT, m_text.data() + rest);
                return value;
            }
            return fail(simdjson::INCORRECT_TYPE, token);
        }

        // Without a token, the fault is where the document's walk stands.
        std::nullopt_t fail(simdjson::error_code error, char const* token = nullptr)
        {
            m_fault.code = error;
            m_fault.token = token;
            if (!token && m_document.current_location().get(m_fault.token))
                m_fault.token = nullptr;
            return std::nullopt;
        }

        // The value by reference: a copy of its handle at each level was
        // built by two stores and read back as one, which stalls the load
        // (a third of this walk's cycles in a profile).
        bool convert(simdjson::ondemand::value& value, detail::ArenaValue& out, std::size_t depth)
        {
            using Type = simdjson::ondemand::json_type;
            Type type;
            if (auto error = value.type().get(type)) {
                fail(error, value.raw_json_token().data());
                return false;
            }
            switch (type) {
            case Type::array: {
                simdjson::ondemand::array array;
                if (depth == Json::maxDepth) {
                    fail(simdjson::DEPTH_ERROR, value.raw_json_token().data());
                    return false;
                }
                if (auto error = value.get_array().get(array)) {
                    fail(error);
                    return false;
                }
                // Items wait on a stack shared by every level, so each array
                // takes exactly its size from the arena.
                std::size_t const mark = m_items.size();
                for (auto item : array) {
                    simdjson::ondemand::value element;
                    detail::ArenaValue converted;
                    if (auto error = item.get(element)) {
                        fail(error);
                        return false;
                    }
                    if (!convert(element, converted, depth + 1))
                        return false;
                    m_items.push_back(std::move(converted));
                }
                out = m_builder.array(std::span(m_items).subspan(mark));
                m_items.resize(mark);
                return true;
            }
            case Type::object: {
                simdjson::ondemand::object object;
                if (depth == Json::maxDepth) {
                    fail(simdjson::DEPTH_ERROR, value.raw_json_token().data());
                    return false;
                }
                if (auto error = value.get_object().get(object)) {
                    fail(error);
                    return false;
                }
                std::size_t const mark = m_fields.size();
                for (auto item : object) {
                    simdjson::ondemand::field field;
                    std::string_view key;
                    if (auto error = std::move(item).get(field)) {
                        fail(error);
                        return false;
                    }
                    // The raw key begins after its quote; reading it lets it go.
                    char const* const keyToken = field.key().raw() - 1;
                    if (auto error = field.unescaped_key().get(key)) {
                        fail(error, keyToken);
                        return false;
                    }
                    detail::ArenaValue converted;
                    if (!convert(field.value(), converted, depth + 1))
                        return false;
                    // The key stays in the parser's buffer until the object is built.
                    m_fields.push_back({ key, std::move(converted) });
                }
                out = m_builder.dictionary(std::span(m_fields).subspan(mark));
                m_fields.resize(mark);
                return true;
            }
            default:
                if (!scalar(value, type, out)) {
                    m_fault.token = value.raw_json_token().data();
                    return false;
                }
                return true;
            }
        }

        // A number, string, boolean or null, of a value or of a document that
        // is one; the caller says where its token is.
        template<typename Node> bool scalar(Node& node, simdjson::ondemand::json_type type, detail::ArenaValue& out)
        {
            using Type = simdjson::ondemand::json_type;
            switch (type) {
            case Type::number:
                return number(tokenText(node), out);
            case Type::string: {
                std::string_view text;
                if (auto error = node.get_string().get(text))
                    return failAtToken(error);
                out = m_builder.string(text);
                return true;
            }
            case Type::boolean: {
                bool flag = false;
                if (auto error = node.get_bool().get(flag))
                    return failAtToken(error);
                out = detail::ArenaValue(Value(flag));
                return true;
            }
            case Type::null: {
                bool null = false;
                if (auto error = node.is_null().get(null))
                    return failAtToken(error);
                if (!null)
                    return failAtToken(simdjson::INCORRECT_TYPE);
                out = detail::ArenaValue();
                return true;
            }
            default:
                return failAtToken(simdjson::INCORRECT_TYPE);
            }
        }

        // Integers that fit 64 bits stay integers (from 2^63, a Value makes
        // them reals), any other number is a real. simdjson finds a number's
        // text, but its header-built reader gets long ones wrong (get_number()
        // reads a real of 19 or more significant digits as zero, get_double()
        // some of more digits still as another number, a lone integer of 21
        // digits as one of 20, and refuses exponents of many digits): the
        // number is checked against JSON's grammar and read by from_chars,
        // which rounds to the nearest double.
        bool number(std::string_view text, detail::ArenaValue& out)
        {
            std::size_t const end = numberEnd(text, 0);
            if (end == std::string_view::npos)
                return failAtToken(simdjson::NUMBER_ERROR);
            // Out of range comes before what follows.
            bool const alone = skipSpace(text, end) == text.size();
            char const* const first = text.data();
            char const* const last = first + end;
            if (alone && std::none_of(first, last, [](char c) { return c == '.' || c == 'e' || c == 'E'; })) {
                long long integer;
                if (auto [at, error] = std::from_chars(first, last, integer); error == std::errc() && at == last) {
                    out = detail::ArenaValue(Value(integer));
                    return true;
                }
                unsigned long long unsignedInteger;
                if (auto [at, error] = std::from_chars(first, last, unsignedInteger);
                    error == std::errc() && at == last) {
                    out = detail::ArenaValue(Value(unsignedInteger));
                    return true;
                }
            }
            double real;
            auto const [at, error] = std::from_chars(first, last, real);
            if (error == std::errc::result_out_of_range) {
                // Too small to hold reads as zero; too large is refused.
                if (!tooSmall(text.substr(0, end)))
                    return failAtToken(simdjson::NUMBER_OUT_OF_RANGE);
                real = *first == '-' ? -0.0 : 0.0;
            } else if (error != std::errc() || at != last) {
                return failAtToken(simdjson::NUMBER_ERROR);
            }
            if (!alone)
                return failAtToken(simdjson::NUMBER_ERROR);
            out = detail::ArenaValue(Value(real));
            return true;
        }

        // A value's token runs to the next structural character; a lone
        // number at the root, to the end of the text.
        std::string_view tokenText(simdjson::ondemand::value& value) { return value.raw_json_token(); }
        std::string_view tokenText(simdjson::ondemand::document&) { return m_text.substr(skipSpace(m_text, 0)); }

        bool failAtToken(simdjson::error_code error)
        {
            m_fault.code = error;
            return false;
        }

        detail::DocumentBuilder& m_builder;
        simdjson::ondemand::document& m_document;
        std::string_view m_text;
        std::vector<detail::ArenaValue> m_items;
        std::vector<detail::ArenaField> m_fields;
        Fault m_fault;
        bool m_scalarRoot { false };
    };

    // MARK: Reader of well-formed documents: simdjson's DOM into Value

    // simdjson's DOM parse checks and reads a whole document with the
    // processor's best kernel, where the On-Demand walk above runs the
    // generic one built from its header: a well-formed feed of 1 MB is read
    // in three quarters of the time (3.5 times simdjson's DOM parse alone,
    // now 2.7). A document it refuses is read again by the walk, which says
    // where it goes wrong, or reads what the DOM refuses and JSON allows
    // (integers beyond 64 bits, numbers beyond a double's range, which the
    // walk reads or refuses itself). What it reads of the rest is what the
    // walk reads: integers of 64 bits exact, every real rounded to the
    // nearest double as from_chars rounds it, underflow to a signed zero.
    // The walk's depth is bounded by Json::maxDepth, so the recursion is too.
    class TapeConverter {
    public:
        explicit TapeConverter(detail::DocumentBuilder& builder)
            : m_builder(builder)
        {
        }

        detail::ArenaValue convert(simdjson::dom::element element)
        {
            using Type = simdjson::dom::element_type;
            switch (element.type()) {
            case Type::ARRAY: {
                // Items wait on a stack shared by every level, so each array
                // takes exactly its size from the arena.
                std::size_t const mark = m_items.size();
                simdjson::dom::array const items = element.get_array().value_unsafe();
                for (simdjson::dom::element item : items)
                    m_items.push_back(convert(item));
                auto made = m_builder.array(std::span(m_items).subspan(mark));
                m_items.resize(mark);
                return made;
            }
            case Type::OBJECT: {
                std::size_t const mark = m_fields.size();
                // The keys stay in the parser's buffer until the object is built.
                simdjson::dom::object const fields = element.get_object().value_unsafe();
                for (auto field : fields)
                    m_fields.push_back({ field.key, convert(field.value) });
                auto made = m_builder.dictionary(std::span(m_fields).subspan(mark));
                m_fields.resize(mark);
                return made;
            }
            case Type::STRING:
                return m_builder.string(element.get_string().value_unsafe());
            case Type::INT64:
                return detail::ArenaValue(Value(static_cast<long long>(element.get_int64().value_unsafe())));
            case Type::UINT64:
                return detail::ArenaValue(Value(static_cast<unsigned long long>(element.get_uint64().value_unsafe())));
            case Type::DOUBLE:
                return detail::ArenaValue(Value(element.get_double().value_unsafe()));
            case Type::BOOL:
                return detail::ArenaValue(Value(element.get_bool().value_unsafe()));
            case Type::NULL_VALUE:
                break;
            }
            return detail::ArenaValue();
        }

    private:
        detail::DocumentBuilder& m_builder;
        std::vector<detail::ArenaValue> m_items;
        std::vector<detail::ArenaField> m_fields;
    };

    // The document, or nothing when simdjson's DOM refuses it.
    std::optional<Value> readTape(simdjson::dom::parser& parser, std::string_view text)
    {
        simdjson::dom::element root;
        if (parser.parse(text.data(), text.size(), false).get(root))
            return std::nullopt;
        // Decoded documents take about three times their text.
        detail::DocumentBuilder builder(text.size() * 3 + 256);
        TapeConverter converter(builder);
        return builder.finish(converter.convert(root));
    }

    // MARK: Where a document goes wrong

    // simdjson says what went wrong and at which token; these say where
    // inside the token, or, for faults its first pass finds in the whole
    // text, where in the text. Offsets are those of the first fault a reader
    // going from the start would meet.
    struct Located {
        std::size_t offset;
        char const* message;
    };

    bool hex4(std::string_view text, std::size_t at, std::uint32_t& out)
    {
        if (text.size() < at + 4)
            return false;
        out = 0;
        for (std::size_t i = at; i < at + 4; ++i) {
            int const digit = hexDigitValue(text[i]);
            if (digit < 0)
                return false;
            out = out * 16 + static_cast<std::uint32_t>(digit);
        }
        return true;
    }

    // The escape that spoils the string whose quote is at quote.
    Located escapeFault(std::string_view text, std::size_t quote)
    {
        for (std::size_t i = quote + 1; i < text.size() && text[i] != '"';) {
            if (text[i] != '\\') {
                ++i;
                continue;
            }
            // A backslash that ends the text leaves the string open.
            if (i + 1 == text.size())
                break;
            char const escaped = text[i + 1];
            if (escaped && std::strchr("\"\\/bfnrt", escaped)) {
                i += 2;
                continue;
            }
            std::uint32_t unit;
            if (escaped != 'u' || !hex4(text, i + 2, unit))
                return { i, "Invalid escape in string." };
            if (unit >= 0xDC00 && unit <= 0xDFFF)
                return { i, "Unpaired low surrogate in \\u escape." };
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                std::uint32_t low;
                if (text.substr(i + 6, 2) != "\\u" || !hex4(text, i + 8, low) || low < 0xDC00 || low > 0xDFFF)
                    return { i, "Unpaired high surrogate in \\u escape." };
                i += 12;
                continue;
            }
            i += 6;
        }
        return { quote, "Invalid string." };
    }

    // The first byte that isn't UTF-8, control character in a string (even
    // escaped), backslash outside one, or string left open: what simdjson's
    // first pass refuses, which it checks in the whole text at once. The
    // text before `clean` holds none of them.
    struct LexicalFault {
        Located located;
        std::size_t clean;
    };

    LexicalFault lexicalFault(std::string_view text)
    {
        bool open = false;
        std::size_t opened = 0;
        // A fault in a string comes after any broken escape before it.
        auto faultInString = [&](std::size_t at, char const* message) -> LexicalFault {
            Located const escape = escapeFault(text.substr(0, at), opened);
            return { escape.offset != opened ? escape : Located { at, message }, opened };
        };
        for (std::size_t i = 0; i < text.size();) {
            auto const c = static_cast<unsigned char>(text[i]);
            if (c >= 0x80) {
                std::size_t const length = utf8SequenceLength(text, i);
                if (!length) {
                    if (open)
                        return faultInString(i, "Invalid UTF-8.");
                    return { { i, "Invalid UTF-8." }, i };
                }
                i += length;
                continue;
            }
            if (c == '\\' && !open)
                return { { i, "Invalid value." }, i };
            if (!open) {
                if (c == '"') {
                    open = true;
                    opened = i;
                }
            } else if (c == '"') {
                open = false;
            } else if (c < 0x20) {
                return faultInString(i, "Unescaped control character in string.");
            } else if (c == '\\' && i + 1 < text.size()) {
                // The escaped byte; one past ASCII is looked at as UTF-8.
                auto const escaped = static_cast<unsigned char>(text[i + 1]);
                if (escaped < 0x20)
                    return faultInString(i, "Invalid escape in string.");
                if (escaped < 0x80)
                    ++i;
            }
            ++i;
        }
        if (open) {
            LexicalFault unterminated = faultInString(text.size(), "Unterminated string.");
            if (unterminated.located.offset == text.size())
                unterminated.located.offset = opened;
            return unterminated;
        }
        return { { text.size(), "Unexpected end of data." }, text.size() };
    }

    // The end of the number at `at`, or npos when it breaks JSON's grammar.
    std::size_t numberEnd(std::string_view text, std::size_t at)
    {
        if (at >= text.size())
            return std::string_view::npos;
        auto digits = [&](std::size_t& i) {
            std::size_t const from = i;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9')
                ++i;
            return i - from;
        };
        std::size_t i = at;
        if (text[i] == '-')
            ++i;
        std::size_t const integerStart = i;
        std::size_t const integerDigits = digits(i);
        if (!integerDigits || (integerDigits > 1 && text[integerStart] == '0'))
            return std::string_view::npos;
        if (i < text.size() && text[i] == '.' && !digits(++i))
            return std::string_view::npos;
        if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
            ++i;
            if (i < text.size() && (text[i] == '+' || text[i] == '-'))
                ++i;
            if (!digits(i))
                return std::string_view::npos;
        }
        return i;
    }

    // Just past the closing quote of the string at quote, or npos.
    std::size_t stringEnd(std::string_view text, std::size_t quote)
    {
        for (std::size_t i = quote + 1; i < text.size(); ++i) {
            if (text[i] == '\\')
                ++i;
            else if (text[i] == '"')
                return i + 1;
        }
        return std::string_view::npos;
    }

    // A scalar refused: malformed, or whole but followed by something no
    // value may be followed by (at the root, anything but space).
    Located scalarFault(std::string_view text, std::size_t at, bool root)
    {
        auto after = [&](std::size_t end) -> Located {
            std::size_t const next = skipSpace(text, end);
            if (next == text.size())
                return { next, "Unexpected end of data." };
            return { next, root ? "Garbage at end." : "Unexpected text after a value." };
        };
        auto followed = [&](std::size_t end) { return root && skipSpace(text, end) < text.size(); };
        char const c = text[at];
        if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t const end = numberEnd(text, at);
            if (end == std::string_view::npos)
                return { at, "Invalid number." };
            return after(end);
        }
        if (c == '"') {
            std::size_t const end = stringEnd(text, at);
            return end != std::string_view::npos && followed(end) ? after(end) : escapeFault(text, at);
        }
        for (std::string_view word : { "true", "false", "null" }) {
            if (text.substr(at, word.size()) == word)
                return after(at + word.size());
        }
        return { at, "Invalid value." };
    }

    Located locate(std::string_view text, Fault const& fault, bool scalarRoot)
    {
        switch (fault.code) {
        case simdjson::EMPTY:
            return { skipSpace(text, 0), "No value." };
        case simdjson::UTF8_ERROR:
        case simdjson::UNESCAPED_CHARS:
        case simdjson::UNCLOSED_STRING:
            return lexicalFault(text).located;
        default:
            break;
        }
        std::size_t const at = fault.token ? static_cast<std::size_t>(fault.token - text.data()) : text.size();
        if (at >= text.size())
            return { text.size(), "Unexpected end of data." };
        if (fault.code == simdjson::NUMBER_OUT_OF_RANGE)
            return { at, "Number out of range." };
        // A lone scalar: whatever went wrong is in it or after it.
        if (scalarRoot && at == skipSpace(text, 0))
            return scalarFault(text, at, true);
        switch (fault.code) {
        case simdjson::STRING_ERROR:
            return text[at] == '"' ? escapeFault(text, at) : Located { at, "Invalid string." };
        case simdjson::NUMBER_ERROR:
        case simdjson::NUMBER_OUT_OF_RANGE:
        case simdjson::INCORRECT_TYPE:
        case simdjson::T_ATOM_ERROR:
        case simdjson::F_ATOM_ERROR:
        case simdjson::N_ATOM_ERROR:
            return scalarFault(text, at, false);
        case simdjson::DEPTH_ERROR:
            return { at, "Too deeply nested." };
        case simdjson::TRAILING_CONTENT:
            return { at, "Garbage at end." };
        default:
            return { at, "Invalid structure." };
        }
    }

    Error readFailure(Located const& located, std::size_t skipped)
    {
        std::size_t const offset = skipped + located.offset;
        return Error(std::string(Json::errorDomain), Json::errorCode,
            "The data couldn\u2019t be read because it isn\u2019t in the correct format.",
            Value::dictionary({
                { "NSDebugDescription", fmt::format("{} (at byte {})", located.message, offset) },
                { std::string(Json::errorIndexKey), static_cast<unsigned long long>(offset) },
            }));
    }

    struct Outcome {
        std::optional<Value> value;
        Located fault { 0, nullptr };
    };

    Outcome read(simdjson::ondemand::parser&, std::string_view text, std::size_t capacity);

    // A fault simdjson's first pass finds may come after one a reader going
    // from the start would meet first: the clean text before it is read too.
    Located firstFault(simdjson::ondemand::parser& parser, std::string_view text)
    {
        auto const lexical = lexicalFault(text);
        if (lexical.clean > 0 && lexical.clean < text.size()) {
            // simdjson reads what follows a text as its padding: a copy ends
            // the clean part with zeros, not the rest of the text.
            simdjson::padded_string clean(text.substr(0, lexical.clean));
            auto prefix = read(parser, clean, clean.size() + simdjson::SIMDJSON_PADDING);
            if (!prefix.value && prefix.fault.offset < lexical.clean)
                return prefix.fault;
        }
        return lexical.located;
    }

    // The text lies in a buffer of capacity bytes, padding and all.
    Outcome read(simdjson::ondemand::parser& parser, std::string_view text, std::size_t capacity)
    {
        simdjson::ondemand::document document;
        if (auto error = parser.iterate(text.data(), text.size(), capacity).get(document)) {
            if (error == simdjson::UTF8_ERROR || error == simdjson::UNESCAPED_CHARS
                || error == simdjson::UNCLOSED_STRING)
                return { std::nullopt, firstFault(parser, text) };
            return { std::nullopt, locate(text, Fault { error, nullptr }, false) };
        }
        // Decoded documents take about three times their text.
        detail::DocumentBuilder builder(text.size() * 3 + 256);
        Converter converter(builder, document, text);
        if (auto value = converter.read())
            return { std::move(value) };
        return { std::nullopt, locate(text, converter.fault(), converter.scalarRoot()) };
    }

    Result<Value> readPadded(
        simdjson::ondemand::parser& parser, std::string_view text, std::size_t capacity, std::size_t skipped)
    {
        auto outcome = read(parser, text, capacity);
        if (outcome.value)
            return std::move(*outcome.value);
        return readFailure(outcome.fault, skipped);
    }

    // MARK: Writer

    class Writer {
    public:
        explicit Writer(JsonWriteOptions options)
            : m_options(options)
        {
        }

        std::string take() { return std::move(m_out); }

        // Iterative, so a value nested however deep is written without deep
        // recursion.
        void write(Value const& root)
        {
            std::vector<Frame> open;
            Value const* value = &root;
            for (;;) {
                if (value) {
                    writeOne(*value, open);
                    value = nullptr;
                }
                if (open.empty())
                    return;
                auto& top = open.back();
                std::size_t const level = open.size();
                std::size_t const count = top.items ? top.items->size() : top.entries.size();
                if (top.next == count) {
                    if (m_options.pretty)
                        newline(level - 1);
                    m_out += top.items ? ']' : '}';
                    open.pop_back();
                    continue;
                }
                if (top.next)
                    m_out += ',';
                if (m_options.pretty)
                    newline(level);
                if (top.items) {
                    value = &(*top.items)[top.next++];
                } else {
                    auto const* entry = top.entries[top.next++];
                    writeString(entry->first);
                    m_out += m_options.pretty ? " : " : ":";
                    value = &entry->second;
                }
            }
        }

    private:
        void newline(std::size_t level)
        {
            m_out += '\n';
            m_out.append(level * 2, ' ');
        }

        void writeNumber(Value const& value)
        {
            switch (value.numberKind()) {
            case Value::NumberKind::Boolean:
                m_out += value.integerValue() ? "true" : "false";
                return;
            case Value::NumberKind::Integer:
                fmt::format_to(std::back_inserter(m_out), "{}", value.integerValue());
                return;
            case Value::NumberKind::Real: {
                double d = value.doubleValue();
                if (!std::isfinite(d))
                    m_out += "null";
                else {
                    auto const start = m_out.size();
                    fmt::format_to(std::back_inserter(m_out), "{}", d);
                    // A whole number keeps a fraction, so it reads back as a real
                    // (and -0 as -0.0, not the integer 0).
                    if (m_out.find_first_of(".e", start) == std::string::npos)
                        m_out += ".0";
                }
                return;
            }
            }
        }

        void writeString(std::string_view s)
        {
            static constexpr char hex[] = "0123456789abcdef";
            m_out += '"';
            std::size_t i = 0;
            while (i < s.size()) {
                auto c = static_cast<unsigned char>(s[i]);
                if (c >= 0x80) {
                    std::size_t length = utf8SequenceLength(s, i);
                    if (!length) {
                        m_out += "\ufffd";
                        ++i;
                        continue;
                    }
                    // U+2028 and U+2029 end lines in JavaScript.
                    if (length == 3 && c == 0xE2 && static_cast<unsigned char>(s[i + 1]) == 0x80
                        && (static_cast<unsigned char>(s[i + 2]) == 0xA8
                            || static_cast<unsigned char>(s[i + 2]) == 0xA9)) {
                        m_out += static_cast<unsigned char>(s[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
                    } else {
                        m_out.append(s.substr(i, length));
                    }
                    i += length;
                    continue;
                }
                switch (c) {
                case '"':
                    m_out += "\\\"";
                    break;
                case '\\':
                    m_out += "\\\\";
                    break;
                case '\n':
                    m_out += "\\n";
                    break;
                case '\r':
                    m_out += "\\r";
                    break;
                case '\t':
                    m_out += "\\t";
                    break;
                case '\b':
                    m_out += "\\b";
                    break;
                case '\f':
                    m_out += "\\f";
                    break;
                default:
                    if (c < 0x20) {
                        m_out += "\\u00";
                        m_out += hex[c >> 4];
                        m_out += hex[c & 0xF];
                    } else {
                        m_out += static_cast<char>(c);
                    }
                }
                ++i;
            }
            m_out += '"';
        }

        // An array or dictionary being written, and its next element.
        struct Frame {
            Array const* items = nullptr;
            std::vector<Dictionary::Entry const*> entries;
            std::size_t next = 0;
        };

        // A scalar whole, or the opening of a container (pushed on open).
        void writeOne(Value const& value, std::vector<Frame>& open)
        {
            switch (value.type()) {
            case Value::Type::Null:
            case Value::Type::Data:
            case Value::Type::Date:
            case Value::Type::Uid:
                m_out += "null";
                return;
            case Value::Type::Number:
                writeNumber(value);
                return;
            case Value::Type::String:
                writeString(*value.asString());
                return;
            case Value::Type::Array: {
                auto const& items = *value.asArray();
                if (items.empty()) {
                    m_out += "[]";
                    return;
                }
                m_out += '[';
                open.push_back(Frame { &items, {}, 0 });
                return;
            }
            case Value::Type::Dictionary: {
                auto const& dictionary = *value.asDictionary();
                if (dictionary.empty()) {
                    m_out += "{}";
                    return;
                }
                Frame frame;
                frame.entries.reserve(dictionary.size());
                for (auto const& entry : dictionary)
                    frame.entries.push_back(&entry);
                if (m_options.sortKeys)
                    std::sort(frame.entries.begin(), frame.entries.end(),
                        [](auto* a, auto* b) { return a->first < b->first; });
                m_out += '{';
                open.push_back(std::move(frame));
                return;
            }
            }
        }

        JsonWriteOptions m_options;
        std::string m_out;
    };

    // Iterative, as the writer.
    bool isValid(Value const& root)
    {
        std::vector<Value const*> pending { &root };
        while (!pending.empty()) {
            Value const& value = *pending.back();
            pending.pop_back();
            switch (value.type()) {
            case Value::Type::Null:
            case Value::Type::String:
                break;
            case Value::Type::Number:
                if (!std::isfinite(value.doubleValue()))
                    return false;
                break;
            case Value::Type::Data:
            case Value::Type::Date:
            case Value::Type::Uid:
                return false;
            case Value::Type::Array:
                for (auto const& item : *value.asArray())
                    pending.push_back(&item);
                break;
            case Value::Type::Dictionary:
                for (auto const& entry : *value.asDictionary())
                    pending.push_back(&entry.second);
                break;
            }
        }
        return true;
    }

}

Result<Value> Json::parse(std::string_view bytes)
{
    // Offsets count from the start of the input, byte-order mark and all.
    std::size_t skipped = 0;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
        skipped = 3;
    }
    std::size_t const capacity = bytes.size() + simdjson::SIMDJSON_PADDING;
    if (bytes.size() <= reuseUpTo) {
        thread_local ThreadBuffers buffers;
        char const* padded = buffers.paddedCopy(bytes);
        if (auto value = readTape(buffers.tapeParserForActiveKernel(), { padded, bytes.size() }))
            return std::move(*value);
        return readPadded(buffers.parserForActiveKernel(), { padded, bytes.size() }, capacity, skipped);
    }
    simdjson::padded_string padded(bytes);
    {
        simdjson::dom::parser tapeParser;
        if (tapeParser.allocate(bytes.size(), maxDepth) != simdjson::SUCCESS)
            return readFailure({ 0, "Not enough memory for the document." }, skipped);
        if (auto value = readTape(tapeParser, padded))
            return std::move(*value);
    }
    simdjson::ondemand::parser parser;
    if (parser.allocate(bytes.size(), maxDepth) != simdjson::SUCCESS)
        return readFailure({ 0, "Not enough memory for the document." }, skipped);
    return readPadded(parser, padded, capacity, skipped);
}

std::string Json::write(Value const& value, JsonWriteOptions options)
{
    Writer writer(options);
    writer.write(value);
    return writer.take();
}

bool Json::isValidJSONObject(Value const& value) { return isValid(value); }

}
