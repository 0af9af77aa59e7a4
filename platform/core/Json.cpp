#include "platform/core/Json.h"
#include "platform/core/ByteScanning.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Strings.h"

#include "platform/core/Log.h"

#include <simdjson.h>

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

namespace core {

namespace {

// MARK: Fast path: simdjson's DOM, then one walk into Value

class DomConverter {
public:
    Value convert(simdjson::dom::element element)
    {
        using Type = simdjson::dom::element_type;
        switch (element.type()) {
        case Type::ARRAY: {
            auto array = element.get_array().value_unsafe();
            Array out;
            out.reserve(array.size());
            for (auto item : array)
                out.push_back(convert(item));
            return Value(std::move(out));
        }
        case Type::OBJECT: {
            auto object = element.get_object().value_unsafe();
            Dictionary out;
            out.reserve(object.size());
            for (auto field : object) {
                // Last value wins, in the place the key first appeared.
                if (auto* existing = out.find(field.key))
                    *existing = convert(field.value);
                else
                    out.append(std::string(field.key), convert(field.value));
            }
            return Value(std::move(out));
        }
        case Type::INT64:
            return Value(static_cast<long long>(element.get_int64().value_unsafe()));
        case Type::UINT64:
            return Value(static_cast<unsigned long long>(element.get_uint64().value_unsafe()));
        case Type::DOUBLE:
            return Value(element.get_double().value_unsafe());
        case Type::STRING:
            return Value(element.get_string().value_unsafe());
        case Type::BOOL:
            return Value(element.get_bool().value_unsafe());
        case Type::NULL_VALUE:
            return Value();
        }
        return Value();
    }
};

// The same walk into one arena, straight along simdjson's tape (its
// documented layout: one word per value, two for numbers, container starts
// holding the index past their end). A long array at the top of the document
// (a feed's assets) is built in parts on several threads, each part in an
// arena of its own that the document's arena holds.
class ArenaConverter {
public:
    // Without a builder, it only looks at the tape.
    ArenaConverter(std::uint64_t const* tape, std::uint8_t const* strings, detail::DocumentBuilder* builder)
        : m_tape(tape)
        , m_strings(strings)
        , m_builder(builder)
    {
    }

    static Value convert(simdjson::dom::document const& document, std::size_t inputSize)
    {
        auto const* tape = document.tape.get();
        // Decoded documents take about four times their text; what is built
        // apart takes its share of that with it.
        std::size_t hint = inputSize * 4 + 256;
        std::size_t const words = static_cast<std::uint32_t>(tape[0]);
        std::size_t const apart = ArenaConverter(tape, nullptr, nullptr).wordsBuiltApart();
        detail::DocumentBuilder builder(words ? hint - hint * apart / words : hint, true);
        ArenaConverter converter(tape, document.string_buf.get(), &builder);
        converter.m_bytesPerWord = words ? static_cast<double>(hint) / static_cast<double>(words) : 0;
        converter.m_mayBuildApart = apart > 0;
        // The root is the word after the tape's opening one.
        alignas(Value) unsigned char root[sizeof(Value)];
        auto* slot = reinterpret_cast<Value*>(root);
        converter.fill(*slot, 1, 0);
        // Nothing to destroy: a value in the arena holds no reference.
        return builder.finish(*slot);
    }

private:
    static constexpr std::uint64_t payloadMask = 0x00FFFFFFFFFFFFFF;
    static constexpr std::uint32_t countSaturated = 0xFFFFFF;
    // Below these, handing parts to other threads costs more than it saves.
    static constexpr std::size_t apartMinimumWords = 1 << 15;
    static constexpr std::size_t itemsPerPart = 8;
    static constexpr std::size_t buildingThreads = 4;

    char kind(std::size_t at) const { return static_cast<char>(m_tape[at] >> 56); }

    std::size_t after(std::size_t at) const
    {
        switch (kind(at)) {
        case '[':
        case '{':
            return static_cast<std::uint32_t>(m_tape[at]);
        case 'l':
        case 'u':
        case 'd':
            return at + 2;
        default:
            return at + 1;
        }
    }

    // Elements of an array or fields of an object, which the tape counts
    // only up to a limit.
    std::size_t count(std::size_t at) const
    {
        auto counted = static_cast<std::uint32_t>((m_tape[at] >> 32) & countSaturated);
        if (counted < countSaturated)
            return counted;
        std::size_t n = 0;
        for (std::size_t i = at + 1, end = after(at) - 1; i < end; i = after(i))
            ++n;
        // An object's keys and values each take a place.
        return kind(at) == '{' ? n / 2 : n;
    }

    // Arrays built apart: the root, or a value of the root object, when long.
    bool buildsApart(std::size_t at) const
    {
        return kind(at) == '[' && after(at) - at >= apartMinimumWords && count(at) >= 2 * itemsPerPart
            && concurrentPerformWidth() > 1;
    }

    std::size_t wordsBuiltApart() const
    {
        if (buildsApart(1))
            return after(1) - 1;
        if (kind(1) != '{')
            return 0;
        std::size_t words = 0;
        for (std::size_t i = 2, end = after(1) - 1; i < end; i = after(i + 1)) {
            if (buildsApart(i + 1))
                words += after(i + 1) - (i + 1);
        }
        return words;
    }

    std::string_view string(std::size_t at) const
    {
        auto const* start = m_strings + (m_tape[at] & payloadMask);
        std::uint32_t length;
        std::memcpy(&length, start, sizeof length);
        return { reinterpret_cast<char const*>(start + sizeof length), length };
    }

    template<typename T>
    T next(std::size_t at) const
    {
        T out;
        std::memcpy(&out, m_tape + at + 1, sizeof out);
        return out;
    }

    void fillApart(Value* items, std::size_t n, std::size_t at)
    {
        std::vector<std::size_t> starts;
        starts.reserve(n + 1);
        for (std::size_t i = at + 1, k = 0; k < n; ++k, i = after(i))
            starts.push_back(i);
        starts.push_back(after(at) - 1);
        std::size_t const parts = std::min({ concurrentPerformWidth(), buildingThreads, n / itemsPerPart });
        // Parts of about equal length on the tape.
        std::vector<std::size_t> first(parts + 1, n);
        first[0] = 0;
        std::size_t const span = starts[n] - starts[0];
        for (std::size_t p = 1; p < parts; ++p) {
            auto target = starts[0] + span * p / parts;
            first[p] = static_cast<std::size_t>(
                std::lower_bound(starts.begin(), starts.end() - 1, target) - starts.begin());
        }
        std::vector<std::unique_ptr<detail::DocumentBuilder>> builders(parts);
        concurrentPerform(parts, [&](std::size_t p) {
            if (first[p] >= first[p + 1])
                return;
            auto words = static_cast<double>(starts[first[p + 1]] - starts[first[p]]);
            builders[p] = std::make_unique<detail::DocumentBuilder>(
                static_cast<std::size_t>(words * m_bytesPerWord) + 256, true);
            ArenaConverter part(m_tape, m_strings, builders[p].get());
            for (std::size_t k = first[p]; k < first[p + 1]; ++k)
                part.fill(items[k], starts[k], 2);
        });
        for (auto& builder : builders) {
            if (builder)
                m_builder->adopt(*builder);
        }
    }

    // depth: 0 for the root, 1 for a value of the root object, 2 below.
    std::size_t fill(Value& slot, std::size_t at, int depth)
    {
        std::uint64_t word = m_tape[at];
        switch (static_cast<char>(word >> 56)) {
        case '[': {
            std::size_t n = count(at);
            Value* items = m_builder->setArray(slot, n);
            if (m_mayBuildApart && depth < 2 && buildsApart(at)) {
                fillApart(items, n, at);
                return static_cast<std::uint32_t>(word);
            }
            std::size_t i = at + 1;
            for (std::size_t k = 0; k < n; ++k)
                i = fill(items[k], i, 2);
            return static_cast<std::uint32_t>(word);
        }
        case '{': {
            std::size_t fields = count(at);
            auto open = m_builder->beginDictionary(slot, fields);
            std::size_t i = at + 1;
            for (std::size_t k = 0; k < fields; ++k)
                i = fill(m_builder->entry(open, string(i)), i + 1, depth + 1);
            m_builder->endDictionary(open);
            return static_cast<std::uint32_t>(word);
        }
        case '"':
            m_builder->setString(slot, string(at));
            return at + 1;
        case 'l':
            new (&slot) Value(static_cast<long long>(next<std::int64_t>(at)));
            return at + 2;
        case 'u':
            new (&slot) Value(static_cast<unsigned long long>(next<std::uint64_t>(at)));
            return at + 2;
        case 'd':
            new (&slot) Value(next<double>(at));
            return at + 2;
        case 't':
            new (&slot) Value(true);
            return at + 1;
        case 'f':
            new (&slot) Value(false);
            return at + 1;
        default: // 'n'
            new (&slot) Value();
            return at + 1;
        }
    }

    std::uint64_t const* m_tape;
    std::uint8_t const* m_strings;
    detail::DocumentBuilder* m_builder;
    double m_bytesPerWord { 0 };
    bool m_mayBuildApart { false };
};

Value convertDocument(simdjson::dom::parser const& parser, simdjson::dom::element root, std::size_t inputSize)
{
    if (detail::DocumentBuilder::available())
        return ArenaConverter::convert(parser.doc, inputSize);
    return DomConverter {}.convert(root);
}

// simdjson reads a little past the end of its input, and its parser keeps
// buffers sized to the largest document it saw. For ordinary documents one
// parser and one padded copy per thread are reused, which spares a large
// allocation and free per document (and the allocator's consolidating of
// every small block freed since); large documents get their own, released
// at once, so no thread keeps hundreds of megabytes.
constexpr std::size_t reuseUpTo = 4u << 20;

struct ThreadBuffers {
    simdjson::dom::parser parser;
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

    ThreadBuffers()
    {
        // The depth limit also bounds the recursion of the walk.
        if (parser.allocate(64 * 1024, Json::maxDepth) != simdjson::SUCCESS)
            core::log::warning("JSON parser could not reserve its buffers");
    }
};

ThreadBuffers& threadBuffers()
{
    thread_local ThreadBuffers buffers;
    return buffers;
}

// MARK: Careful path: our own reader, for what simdjson refuses (integers
// beyond 64 bits) and to say where a document goes wrong.

class Reader {
public:
    // `skipped` bytes came before the text (a byte-order mark), so that
    // error offsets count from the start of the input.
    Reader(std::string_view text, std::size_t skipped)
        : m_text(text)
        , m_skipped(skipped)
    {
    }

    Result<Value> read()
    {
        skipSpace();
        if (m_pos == m_text.size())
            return fail("No value.");
        Value value;
        if (!readValue(value, 0))
            return failure();
        skipSpace();
        if (m_pos != m_text.size())
            return fail("Garbage at end.");
        return value;
    }

private:
    Error failure() const
    {
        return Error(std::string(Json::errorDomain), Json::errorCode,
            "The data couldn\u2019t be read because it isn\u2019t in the correct format.",
            Value::dictionary({
                { "NSDebugDescription", fmt::format("{} (at byte {})", m_message, m_skipped + m_errorAt) },
                { std::string(Json::errorIndexKey), static_cast<unsigned long long>(m_skipped + m_errorAt) },
            }));
    }
    Error fail(std::string message)
    {
        setError(std::move(message));
        return failure();
    }
    bool setError(std::string message, std::size_t at)
    {
        m_message = std::move(message);
        m_errorAt = at;
        return false;
    }
    bool setError(std::string message) { return setError(std::move(message), m_pos); }

    void skipSpace()
    {
        while (m_pos < m_text.size()) {
            char c = m_text[m_pos];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                return;
            ++m_pos;
        }
    }

    bool literal(std::string_view word)
    {
        if (m_text.substr(m_pos, word.size()) != word)
            return setError("Invalid value.");
        m_pos += word.size();
        return true;
    }

    bool readValue(Value& out, std::size_t depth)
    {
        if (m_pos >= m_text.size())
            return setError("Unexpected end of data.");
        char c = m_text[m_pos];
        switch (c) {
        case '{':
            return readObject(out, depth + 1);
        case '[':
            return readArray(out, depth + 1);
        case '"': {
            std::string s;
            if (!readString(s))
                return false;
            out = Value(std::move(s));
            return true;
        }
        case 't':
            out = Value(true);
            return literal("true");
        case 'f':
            out = Value(false);
            return literal("false");
        case 'n':
            out = Value();
            return literal("null");
        default:
            if (c == '-' || (c >= '0' && c <= '9'))
                return readNumber(out);
            return setError("Invalid value.");
        }
    }

    bool readArray(Value& out, std::size_t depth)
    {
        if (depth > Json::maxDepth)
            return setError(fmt::format("Too deeply nested (more than {} levels).", Json::maxDepth));
        ++m_pos;
        Array items;
        skipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == ']') {
            ++m_pos;
            out = Value(std::move(items));
            return true;
        }
        for (;;) {
            skipSpace();
            Value item;
            if (!readValue(item, depth))
                return false;
            items.push_back(std::move(item));
            skipSpace();
            if (m_pos >= m_text.size())
                return setError("Unterminated array.");
            if (m_text[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (m_text[m_pos] == ']') {
                ++m_pos;
                out = Value(std::move(items));
                return true;
            }
            return setError("Expected ',' or ']' in array.");
        }
    }

    bool readObject(Value& out, std::size_t depth)
    {
        if (depth > Json::maxDepth)
            return setError(fmt::format("Too deeply nested (more than {} levels).", Json::maxDepth));
        ++m_pos;
        Dictionary entries;
        skipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == '}') {
            ++m_pos;
            out = Value(std::move(entries));
            return true;
        }
        for (;;) {
            skipSpace();
            if (m_pos >= m_text.size() || m_text[m_pos] != '"')
                return setError("Expected a string key in object.");
            std::string key;
            if (!readString(key))
                return false;
            skipSpace();
            if (m_pos >= m_text.size() || m_text[m_pos] != ':')
                return setError("Expected ':' after key in object.");
            ++m_pos;
            skipSpace();
            Value value;
            if (!readValue(value, depth))
                return false;
            if (auto* existing = entries.find(key))
                *existing = std::move(value);
            else
                entries.append(std::move(key), std::move(value));
            skipSpace();
            if (m_pos >= m_text.size())
                return setError("Unterminated object.");
            if (m_text[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (m_text[m_pos] == '}') {
                ++m_pos;
                out = Value(std::move(entries));
                return true;
            }
            return setError("Expected ',' or '}' in object.");
        }
    }

    bool hex4(std::uint32_t& out, std::size_t escape)
    {
        if (m_text.size() - m_pos < 4)
            return setError("Truncated \\u escape.", escape);
        out = 0;
        for (int i = 0; i < 4; ++i) {
            char c = m_text[m_pos + static_cast<std::size_t>(i)];
            int digit = hexDigitValue(c);
            if (digit < 0)
                return setError("Invalid \\u escape.", escape);
            out = out * 16 + static_cast<std::uint32_t>(digit);
        }
        m_pos += 4;
        return true;
    }

    bool readString(std::string& out)
    {
        std::size_t start = m_pos;
        ++m_pos;
        for (;;) {
            if (m_pos >= m_text.size())
                return setError("Unterminated string.", start);
            auto c = static_cast<unsigned char>(m_text[m_pos]);
            if (c == '"') {
                ++m_pos;
                return true;
            }
            if (c < 0x20)
                return setError("Unescaped control character in string.");
            if (c >= 0x80) {
                std::size_t length = utf8SequenceLength(m_text, m_pos);
                if (!length)
                    return setError("Invalid UTF-8 in string.");
                out.append(m_text.substr(m_pos, length));
                m_pos += length;
                continue;
            }
            if (c != '\\') {
                out += static_cast<char>(c);
                ++m_pos;
                continue;
            }
            std::size_t escape = m_pos;
            ++m_pos;
            if (m_pos >= m_text.size())
                return setError("Unterminated string.", start);
            char e = m_text[m_pos++];
            switch (e) {
            case '"':
            case '\\':
            case '/':
                out += e;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                std::uint32_t cp;
                if (!hex4(cp, escape))
                    return false;
                if (cp >= 0xDC00 && cp <= 0xDFFF)
                    return setError("Unpaired low surrogate in \\u escape.", escape);
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    std::uint32_t low;
                    if (m_text.substr(m_pos, 2) != "\\u")
                        return setError("Unpaired high surrogate in \\u escape.", escape);
                    m_pos += 2;
                    if (!hex4(low, escape))
                        return false;
                    if (low < 0xDC00 || low > 0xDFFF)
                        return setError("Unpaired high surrogate in \\u escape.", escape);
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                appendUtf8(out, cp);
                break;
            }
            default:
                return setError("Invalid escape in string.", escape);
            }
        }
    }

    bool readNumber(Value& out)
    {
        std::size_t start = m_pos;
        auto digits = [&] {
            std::size_t from = m_pos;
            while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9')
                ++m_pos;
            return m_pos - from;
        };
        if (m_text[m_pos] == '-')
            ++m_pos;
        std::size_t intStart = m_pos;
        std::size_t intDigits = digits();
        if (intDigits == 0)
            return setError("Invalid number.", start);
        if (intDigits > 1 && m_text[intStart] == '0')
            return setError("Leading zero in number.", start);
        bool integral = true;
        if (m_pos < m_text.size() && m_text[m_pos] == '.') {
            integral = false;
            ++m_pos;
            if (digits() == 0)
                return setError("Invalid number.", start);
        }
        if (m_pos < m_text.size() && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
            integral = false;
            ++m_pos;
            if (m_pos < m_text.size() && (m_text[m_pos] == '+' || m_text[m_pos] == '-'))
                ++m_pos;
            if (digits() == 0)
                return setError("Invalid number.", start);
        }
        char const* first = m_text.data() + start;
        char const* last = m_text.data() + m_pos;
        if (integral) {
            long long i;
            if (auto [end, ec] = std::from_chars(first, last, i); ec == std::errc() && end == last) {
                out = Value(i);
                return true;
            }
            unsigned long long u;
            if (auto [end, ec] = std::from_chars(first, last, u); ec == std::errc() && end == last) {
                out = Value(u);
                return true;
            }
        }
        // Integers beyond 64 bits arrive as reals.
        double d;
        auto [end, ec] = std::from_chars(first, last, d);
        if (ec != std::errc() || end != last || !std::isfinite(d))
            return setError("Number out of range.", start);
        out = Value(d);
        return true;
    }

    std::string_view m_text;
    std::size_t m_skipped { 0 };
    std::size_t m_pos { 0 };
    std::string m_message;
    std::size_t m_errorAt { 0 };
};

// MARK: Writer

class Writer {
public:
    explicit Writer(JsonWriteOptions options)
        : m_options(options)
    {
    }

    std::string take() { return std::move(m_out); }

    void write(Value const& value, std::size_t level)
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
        case Value::Type::Array:
            writeArray(*value.asArray(), level);
            return;
        case Value::Type::Dictionary:
            writeDictionary(*value.asDictionary(), level);
            return;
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
            else if (d == 0 && std::signbit(d))
                m_out += "-0.0"; // "-0" would read back as the integer 0
            else
                fmt::format_to(std::back_inserter(m_out), "{}", d);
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
                    && (static_cast<unsigned char>(s[i + 2]) == 0xA8 || static_cast<unsigned char>(s[i + 2]) == 0xA9)) {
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

    void writeArray(Array const& items, std::size_t level)
    {
        m_out += '[';
        bool first = true;
        for (auto const& item : items) {
            if (!first)
                m_out += ',';
            first = false;
            if (m_options.pretty)
                newline(level + 1);
            write(item, level + 1);
        }
        if (m_options.pretty && !items.empty())
            newline(level);
        m_out += ']';
    }

    void writeDictionary(Dictionary const& entries, std::size_t level)
    {
        std::vector<Dictionary::Entry const*> order;
        order.reserve(entries.size());
        for (auto const& entry : entries)
            order.push_back(&entry);
        if (m_options.sortKeys)
            std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->first < b->first; });
        m_out += '{';
        bool first = true;
        for (auto const* entry : order) {
            if (!first)
                m_out += ',';
            first = false;
            if (m_options.pretty)
                newline(level + 1);
            writeString(entry->first);
            m_out += m_options.pretty ? " : " : ":";
            write(entry->second, level + 1);
        }
        if (m_options.pretty && !order.empty())
            newline(level);
        m_out += '}';
    }

    JsonWriteOptions m_options;
    std::string m_out;
};

bool isValid(Value const& value)
{
    switch (value.type()) {
    case Value::Type::Null:
    case Value::Type::String:
        return true;
    case Value::Type::Number:
        return std::isfinite(value.doubleValue());
    case Value::Type::Data:
    case Value::Type::Date:
    case Value::Type::Uid:
        return false;
    case Value::Type::Array:
        return std::all_of(value.asArray()->begin(), value.asArray()->end(), isValid);
    case Value::Type::Dictionary:
        for (auto const& [key, item] : *value.asDictionary()) {
            if (!isValid(item))
                return false;
        }
        return true;
    }
    return false;
}

}

Result<Value> Json::parse(std::string_view bytes)
{
    std::size_t skipped = 0;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
        skipped = 3;
    }
    simdjson::dom::element root;
    if (bytes.size() <= reuseUpTo) {
        auto& buffers = threadBuffers();
        if (!buffers.parser.parse(buffers.paddedCopy(bytes), bytes.size(), false).get(root))
            return convertDocument(buffers.parser, root, bytes.size());
    } else {
        simdjson::dom::parser parser;
        if (parser.allocate(bytes.size(), Json::maxDepth) == simdjson::SUCCESS
            && !parser.parse(bytes.data(), bytes.size(), true).get(root))
            return convertDocument(parser, root, bytes.size());
    }
    // Our reader either takes what simdjson won't (integers beyond 64 bits)
    // or says where the document goes wrong.
    return Reader(bytes, skipped).read();
}

std::string Json::write(Value const& value, JsonWriteOptions options)
{
    Writer writer(options);
    writer.write(value, 0);
    return writer.take();
}

bool Json::isValidJSONObject(Value const& value) { return isValid(value); }

}
