#include "platform/core/Json.h"
#include "platform/core/ByteScanning.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Strings.h"

#include "platform/core/Log.h"

#include <simdjson.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace core {

namespace {

    // MARK: Fast path: simdjson's On-Demand reader straight into Value in an arena

    // Long documents are read on several threads (see SplitReader).
    constexpr std::size_t splitFrom = 256 * 1024; // bytes of input
    constexpr std::size_t itemsPerPart = 4; // items per hand-out: fewer cost more to hand out than they save
    constexpr std::size_t splitWidth = 6; // beyond this, threads mostly wait on memory (measured on 2 MB feeds)

    // simdjson reads a little past the end of its input, and its parser keeps
    // buffers sized to the largest document it saw. For ordinary documents one
    // parser and one padded copy per thread are reused, which spares a large
    // allocation and free per document (and the allocator's consolidating of
    // every small block freed since); large documents get their own, released
    // at once, so no thread keeps hundreds of megabytes.
    constexpr std::size_t reuseUpTo = 4u << 20;

    // simdjson finds a document's structure and unescapes its strings with
    // the best kernel of the processor, chosen at run time: its active
    // implementation when a parser reserves its buffers, which the parser
    // keeps. The rest of its On-Demand reading is compiled for the build's
    // target only (this simdjson has no run-time choice there), which for
    // baseline x86-64 is the portable kernel.
    struct ThreadBuffers {
        simdjson::ondemand::parser parser;
        simdjson::implementation const* kernel = nullptr;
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
    };

    // The parts of a long document (see SplitReader) are read while the
    // document itself is, on the same thread too, so they have a parser of
    // their own (and no copy: they are read in place).
    ThreadBuffers& threadBuffers(bool forPart = false)
    {
        thread_local ThreadBuffers buffers;
        thread_local ThreadBuffers partBuffers;
        return forPart ? partBuffers : buffers;
    }

    // The value of a whole document that is an array or object: nullopt for
    // anything else, an error, or text after the value. Convert is given the
    // end of the padded buffer the document is read from. A part of a long
    // document is read in place, in the padded copy of the whole one, which
    // is readable up to paddedEnd (simdjson asks only that the bytes after
    // a text be there, whatever they hold); any other text is copied.
    template<typename Convert>
    std::optional<Value> withDocument(std::string_view bytes, char const* paddedEnd, Convert&& convert)
    {
        simdjson::ondemand::document document;
        auto root = [&](char const* end) -> std::optional<Value> {
            bool scalar = true;
            simdjson::ondemand::value value;
            if (document.is_scalar().get(scalar) || scalar || document.get_value().get(value))
                return std::nullopt;
            auto converted = convert(value, end);
            // Past the end there is no location.
            char const* rest = nullptr;
            if (!converted || !document.current_location().get(rest))
                return std::nullopt;
            return converted;
        };
        if (paddedEnd) {
            if (threadBuffers(true)
                    .parserForActiveKernel()
                    .iterate(bytes.data(), bytes.size(), static_cast<std::size_t>(paddedEnd - bytes.data()))
                    .get(document))
                return std::nullopt;
            return root(paddedEnd);
        }
        std::size_t const capacity = bytes.size() + simdjson::SIMDJSON_PADDING;
        if (bytes.size() <= reuseUpTo) {
            auto& buffers = threadBuffers();
            char const* padded = buffers.paddedCopy(bytes);
            if (buffers.parserForActiveKernel().iterate(padded, bytes.size(), capacity).get(document))
                return std::nullopt;
            return root(padded + capacity);
        }
        simdjson::ondemand::parser parser;
        simdjson::padded_string padded(bytes);
        if (parser.allocate(bytes.size(), Json::maxDepth) != simdjson::SUCCESS || parser.iterate(padded).get(document))
            return std::nullopt;
        return root(padded.data() + capacity);
    }

    // Any error leaves the document to the careful reader below, which either
    // takes it (integers beyond 64 bits, a lone scalar) or says where it goes
    // wrong. The walk's depth is bounded by Json::maxDepth.
    class Converter {
    public:
        // Depth is that of the values given to convert() in their document.
        explicit Converter(detail::DocumentBuilder& builder, std::size_t depth = 0)
            : m_builder(builder)
            , m_depth(depth)
        {
        }

        // For the next value, from another document: the stacks stay, warm.
        void setDepth(std::size_t depth) { m_depth = depth; }

        bool convert(simdjson::ondemand::value value, Value& out)
        {
            using Type = simdjson::ondemand::json_type;
            Type type;
            if (value.type().get(type))
                return false;
            switch (type) {
            case Type::array: {
                simdjson::ondemand::array array;
                if (value.get_array().get(array) || m_depth == Json::maxDepth)
                    return false;
                // Items wait on a stack shared by every level, so each array
                // takes exactly its size from the arena.
                std::size_t const mark = m_items.size();
                ++m_depth;
                for (auto item : array) {
                    simdjson::ondemand::value element;
                    Value converted;
                    if (item.get(element) || !convert(element, converted))
                        return false;
                    m_items.push_back(std::move(converted));
                }
                --m_depth;
                Array items(m_builder.allocator());
                items.reserve(m_items.size() - mark);
                for (std::size_t i = mark; i < m_items.size(); ++i)
                    items.push_back(std::move(m_items[i]));
                m_items.resize(mark);
                out = m_builder.array(std::move(items));
                return true;
            }
            case Type::object: {
                simdjson::ondemand::object object;
                if (value.get_object().get(object) || m_depth == Json::maxDepth)
                    return false;
                std::size_t const mark = m_fields.size();
                std::uint64_t seen = 0;
                ++m_depth;
                for (auto item : object) {
                    simdjson::ondemand::field field;
                    std::string_view key;
                    if (std::move(item).get(field) || field.unescaped_key().get(key))
                        return false;
                    Value converted;
                    if (!convert(field.value(), converted))
                        return false;
                    // Last value wins, in the place the key first appeared. A
                    // key whose bit is new to this object is no repeat, so most
                    // keys skip the look-up.
                    auto const bit = keyBit(key);
                    Field* existing = nullptr;
                    if (seen & bit) {
                        for (std::size_t i = mark; i < m_fields.size() && !existing; ++i) {
                            if (m_fields[i].key == key)
                                existing = &m_fields[i];
                        }
                    }
                    seen |= bit;
                    if (existing)
                        existing->value = std::move(converted);
                    else
                        m_fields.push_back({ key, std::move(converted) });
                }
                --m_depth;
                Dictionary entries(m_builder.allocator());
                entries.reserve(m_fields.size() - mark);
                for (std::size_t i = mark; i < m_fields.size(); ++i)
                    m_builder.append(entries, m_fields[i].key, std::move(m_fields[i].value));
                m_fields.resize(mark);
                out = m_builder.dictionary(std::move(entries));
                return true;
            }
            case Type::number: {
                simdjson::ondemand::number number;
                if (value.get_number().get(number))
                    return false;
                switch (number.get_number_type()) {
                case simdjson::ondemand::number_type::signed_integer:
                    out = Value(static_cast<long long>(number.get_int64()));
                    return true;
                case simdjson::ondemand::number_type::unsigned_integer:
                    out = Value(static_cast<unsigned long long>(number.get_uint64()));
                    return true;
                case simdjson::ondemand::number_type::floating_point_number:
                    out = Value(number.get_double());
                    return true;
                }
                return false;
            }
            case Type::string: {
                std::string_view text;
                if (value.get_string().get(text))
                    return false;
                out = m_builder.string(text);
                return true;
            }
            case Type::boolean: {
                bool flag = false;
                if (value.get_bool().get(flag))
                    return false;
                out = Value(flag);
                return true;
            }
            case Type::null: {
                bool null = false;
                if (value.is_null().get(null) || !null)
                    return false;
                out = Value();
                return true;
            }
            }
            return false;
        }

    private:
        struct Field {
            std::string_view key; // in the parser's buffer until the object is built
            Value value;
        };

        // A key's bit among the keys of one object, from its length and its
        // last byte, in which field names mostly differ.
        static std::uint64_t keyBit(std::string_view key)
        {
            unsigned last = key.empty() ? 0u : static_cast<unsigned char>(key.back());
            return std::uint64_t(1) << ((key.size() * 7 + last) & 63);
        }

        detail::DocumentBuilder& m_builder;
        std::vector<Value> m_items;
        std::vector<Field> m_fields;
        std::size_t m_depth;
    };

    // A long document read on several threads. One thread walks the root
    // and its members (the skeleton) and finds the text of each item of an
    // array there (a feed's assets) without reading it; the items go out in
    // small batches as they are found, and every thread, that one too once
    // done, reads batches again, each thread into an arena of its own that
    // the document's arena then keeps. Reading an item twice costs less
    // than the conversion the threads share, and the walk overlaps it.
    class SplitReader {
    public:
        // The document's text lies in a padded buffer ending at paddedEnd.
        SplitReader(detail::DocumentBuilder& builder, std::size_t sizeHint, char const* paddedEnd)
            : m_builder(builder)
            , m_sizeHint(sizeHint)
            , m_paddedEnd(paddedEnd)
            , m_skeleton(builder)
        {
        }

        std::optional<Value> read(simdjson::ondemand::value root)
        {
            std::size_t const width = std::min(concurrentPerformWidth(), splitWidth);
            // Each thread's arena is made here, with its first block sized
            // for a share of the document (see ValueArena).
            std::array<std::optional<detail::DocumentBuilder>, splitWidth> builders;
            for (std::size_t i = 0; i < width; ++i)
                builders[i].emplace(m_sizeHint / width);
            concurrentPerform(width, [&](std::size_t i) {
                if (i == 0)
                    skim(root);
                convertBatches(*builders[i]);
            });
            if (m_failed.load(std::memory_order_relaxed))
                return std::nullopt;
            return assemble();
        }

    private:
        // An item of a split array: its text, read by a batch's thread, or a
        // scalar read at once.
        struct Piece {
            std::string_view text;
            std::size_t depth = 0;
            Value value;
        };
        using Batch = std::vector<Piece>;

        // A member of the root (or the root array itself): a split array's
        // pieces, or a value read at once.
        struct Member {
            std::string_view key; // in the document's parser, which outlives the read
            bool split = false;
            std::size_t first = 0;
            std::size_t count = 0;
            Value value;
        };

        void skim(simdjson::ondemand::value root)
        {
            // However the walk ends (an exception too), the others stop waiting.
            struct Ended {
                SplitReader& reader;
                ~Ended()
                {
                    std::lock_guard lock(reader.m_mutex);
                    if (!reader.m_batch.empty())
                        reader.m_batches.push_back(std::move(reader.m_batch));
                    reader.m_skimmed = true;
                    reader.m_changed.notify_all();
                }
            } ended { *this };
            if (!skimRoot(root))
                m_failed.store(true, std::memory_order_relaxed);
        }

        bool skimRoot(simdjson::ondemand::value root)
        {
            using Type = simdjson::ondemand::json_type;
            Type type;
            if (root.type().get(type))
                return false;
            if (type == Type::array) {
                simdjson::ondemand::array array;
                m_rootIsArray = true;
                return !root.get_array().get(array) && skimItems(array, 1, m_members.emplace_back());
            }
            simdjson::ondemand::object object;
            if (type != Type::object || root.get_object().get(object))
                return false;
            for (auto item : object) {
                simdjson::ondemand::field field;
                Member member;
                if (std::move(item).get(field) || field.unescaped_key().get(member.key))
                    return false;
                simdjson::ondemand::value value = field.value();
                simdjson::ondemand::array array;
                if (value.type().get(type))
                    return false;
                if (type == Type::array) {
                    if (value.get_array().get(array) || !skimItems(array, 2, member))
                        return false;
                } else if (m_skeleton.setDepth(1); !m_skeleton.convert(value, member.value)) {
                    return false;
                }
                m_members.push_back(std::move(member));
            }
            return true;
        }

        bool skimItems(simdjson::ondemand::array array, std::size_t depth, Member& member)
        {
            using Type = simdjson::ondemand::json_type;
            member.split = true;
            member.first = m_pieceCount;
            for (auto item : array) {
                simdjson::ondemand::value element;
                Type type;
                if (item.get(element) || element.type().get(type) || m_failed.load(std::memory_order_relaxed))
                    return false;
                Piece piece;
                piece.depth = depth;
                if (type == Type::array) {
                    simdjson::ondemand::array inner;
                    if (element.get_array().get(inner) || inner.raw_json().get(piece.text))
                        return false;
                } else if (type == Type::object) {
                    simdjson::ondemand::object inner;
                    if (element.get_object().get(inner) || inner.raw_json().get(piece.text))
                        return false;
                } else if (m_skeleton.setDepth(depth); !m_skeleton.convert(element, piece.value)) {
                    return false;
                }
                if (m_batch.empty())
                    m_batch.reserve(itemsPerPart);
                m_batch.push_back(std::move(piece));
                ++member.count;
                ++m_pieceCount;
                if (m_batch.size() == itemsPerPart) {
                    std::lock_guard lock(m_mutex);
                    m_batches.push_back(std::move(m_batch));
                    m_batch = {};
                    m_changed.notify_one();
                }
            }
            return true;
        }

        // Takes batches as they come, until the walk is over and none is left.
        void convertBatches(detail::DocumentBuilder& builder)
        {
            Converter converter(builder);
            for (;;) {
                Batch* batch = nullptr;
                {
                    std::unique_lock lock(m_mutex);
                    m_changed.wait(lock, [&] {
                        return m_taken < m_batches.size() || m_skimmed || m_failed.load(std::memory_order_relaxed);
                    });
                    if (m_taken == m_batches.size() || m_failed.load(std::memory_order_relaxed))
                        return;
                    batch = &m_batches[m_taken++];
                }
                for (auto& piece : *batch) {
                    if (piece.text.empty())
                        continue;
                    converter.setDepth(piece.depth);
                    auto converted = withDocument(piece.text, m_paddedEnd,
                        [&](simdjson::ondemand::value root, char const*) -> std::optional<Value> {
                            Value value;
                            if (!converter.convert(root, value))
                                return std::nullopt;
                            return builder.finish(std::move(value));
                        });
                    if (!converted) {
                        std::lock_guard lock(m_mutex);
                        m_failed.store(true, std::memory_order_relaxed);
                        m_changed.notify_all();
                        return;
                    }
                    piece.value = std::move(*converted);
                }
            }
        }

        Value& pieceValue(std::size_t index) { return m_batches[index / itemsPerPart][index % itemsPerPart].value; }

        Value arrayOf(Member const& member)
        {
            Array items(m_builder.allocator());
            items.reserve(member.count);
            for (std::size_t i = 0; i < member.count; ++i)
                items.push_back(std::move(pieceValue(member.first + i)));
            return m_builder.array(std::move(items));
        }

        Value assemble()
        {
            if (m_rootIsArray)
                return m_builder.finish(arrayOf(m_members.front()));
            Dictionary entries(m_builder.allocator());
            entries.reserve(m_members.size());
            for (auto& member : m_members) {
                Value value = member.split ? arrayOf(member) : std::move(member.value);
                // Last value wins, in the place the key first appeared.
                if (auto* existing = entries.find(member.key))
                    *existing = std::move(value);
                else
                    m_builder.append(entries, member.key, std::move(value));
            }
            return m_builder.finish(m_builder.dictionary(std::move(entries)));
        }

        detail::DocumentBuilder& m_builder;
        std::size_t const m_sizeHint;
        char const* const m_paddedEnd;
        // The walk's own, until handed out.
        Converter m_skeleton;
        bool m_rootIsArray { false };
        std::vector<Member> m_members;
        std::size_t m_pieceCount { 0 };
        Batch m_batch;
        // Shared: batches are whole (itemsPerPart pieces) but the last.
        std::mutex m_mutex;
        std::condition_variable m_changed;
        std::deque<Batch> m_batches;
        std::size_t m_taken { 0 };
        bool m_skimmed { false };
        std::atomic<bool> m_failed { false };
    };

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
            if (ec == std::errc::result_out_of_range && end == last && underflows(first, last)) {
                // Too small to hold reads as zero, as simdjson reads it.
                out = Value(*first == '-' ? -0.0 : 0.0);
                return true;
            }
            if (ec != std::errc() || end != last || !std::isfinite(d))
                return setError("Number out of range.", start);
            out = Value(d);
            return true;
        }

        // Whether a well-formed number out of a double's range is out of it
        // below rather than above: by the decimal order of its first
        // significant digit.
        static bool underflows(char const* first, char const* last)
        {
            char const* at = first + (*first == '-' ? 1 : 0);
            long integerDigits = 0;
            long fractionDigits = 0;
            long firstInteger = 0; // 1-based places of the first significant digit
            long firstFraction = 0;
            bool fraction = false;
            for (; at != last && *at != 'e' && *at != 'E'; ++at) {
                if (*at == '.') {
                    fraction = true;
                    continue;
                }
                long& digits = fraction ? fractionDigits : integerDigits;
                digits = std::min(digits + 1, maxOrder);
                if (*at != '0' && !firstInteger && !firstFraction)
                    (fraction ? firstFraction : firstInteger) = digits;
            }
            long order = firstInteger ? integerDigits - firstInteger : -firstFraction;
            if (at != last) {
                ++at;
                bool negative = *at == '-';
                if (*at == '-' || *at == '+')
                    ++at;
                long written = 0;
                for (; at != last; ++at)
                    written = std::min(written * 10 + (*at - '0'), maxOrder);
                order += negative ? -written : written;
            }
            return order < 0;
        }
        static constexpr long maxOrder = 1L << 40;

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
    std::size_t skipped = 0;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
        skipped = 3;
    }
    // Decoded documents take about three times their text; a long one's
    // parts take most of that in arenas of their own.
    std::size_t const sizeHint = bytes.size() * 3 + 256;
    bool const split = bytes.size() >= splitFrom && concurrentPerformWidth() > 1;
    detail::DocumentBuilder builder(split ? 64 * 1024 : sizeHint);
    auto converted = withDocument(
        bytes, nullptr, [&](simdjson::ondemand::value root, char const* paddedEnd) -> std::optional<Value> {
            if (split)
                return SplitReader(builder, sizeHint, paddedEnd).read(root);
            Value value;
            if (!Converter(builder).convert(root, value))
                return std::nullopt;
            return builder.finish(std::move(value));
        });
    if (converted)
        return std::move(*converted);
    // Our reader either takes what simdjson won't (integers beyond 64 bits)
    // or says where the document goes wrong.
    return Reader(bytes, skipped).read();
}

std::string Json::write(Value const& value, JsonWriteOptions options)
{
    Writer writer(options);
    writer.write(value);
    return writer.take();
}

bool Json::isValidJSONObject(Value const& value) { return isValid(value); }

}
