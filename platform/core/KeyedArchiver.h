#pragma once

#include "platform/core/Coding.h"
#include "platform/core/Result.h"
#include "platform/core/Value.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace core {

// Writes the platform's keyed-archive format: a binary property list with
// "$archiver" = "NSKeyedArchiver", "$version" = 100000, "$top" and
// "$objects", where objects refer to each other by UID and "$null" is
// object 0. Each object is written once, however often it is encoded, so
// shared objects and cycles survive; so is each shared array, dictionary
// or data of an encoded value. Output is deterministic: objects
// appear depth-first in the order they were encoded.
//
// Use: encode top-level keys (the convenience calls use "root"), then
// finishEncoding(). Keys beginning with "$" are escaped as the platform does.
class KeyedArchiver {
public:
    static constexpr std::string_view rootKey = "root";
    static constexpr std::int64_t version = 100000;

    KeyedArchiver();
    ~KeyedArchiver();
    KeyedArchiver(KeyedArchiver const&) = delete;
    KeyedArchiver& operator=(KeyedArchiver const&) = delete;

    // A null object is written as a reference to "$null".
    void encodeObject(std::string_view key, std::shared_ptr<Coding const> const& object);
    // An array (or set) of objects; null entries are left out, as the platform's collections hold none.
    template<typename T> void encodeObjects(std::string_view key, std::vector<std::shared_ptr<T>> const& objects)
    {
        encodeObjectCollection(key, std::vector<std::shared_ptr<Coding const>>(objects.begin(), objects.end()), false);
    }
    template<typename T> void encodeObjectSet(std::string_view key, std::vector<std::shared_ptr<T>> const& objects)
    {
        encodeObjectCollection(key, std::vector<std::shared_ptr<Coding const>>(objects.begin(), objects.end()), true);
    }
    void encodeString(std::string_view key, std::string_view value);
    void encodeStrings(std::string_view key, std::vector<std::string> const& values);
    void encodeInt64(std::string_view key, std::int64_t value);
    void encodeInt32(std::string_view key, std::int32_t value);
    void encodeDouble(std::string_view key, double value);
    void encodeBool(std::string_view key, bool value);
    void encodeDate(std::string_view key, Date value);
    void encodeData(std::string_view key, Data const& value);
    // A property-list value: strings, numbers, data, dates, arrays and
    // dictionaries become the platform's objects; null becomes "$null".
    void encodeValue(std::string_view key, Value const& value);

    // The archive's bytes; an Error when a value could not be written (a
    // UID given as a value, a string holding a NUL or invalid UTF-8).
    Result<std::string> finishEncoding();

    static Result<std::string> archivedData(std::shared_ptr<Coding const> const& root);
    template<typename T>
    static Result<std::string> archivedDataWithRootObjects(std::vector<std::shared_ptr<T>> const& objects)
    {
        KeyedArchiver archiver;
        archiver.encodeObjects(rootKey, objects);
        return archiver.finishEncoding();
    }
    // Archives root and writes the file atomically.
    static Result<void> archiveRootObject(std::shared_ptr<Coding const> const& root, std::string const& path);

private:
    void encodeObjectCollection(std::string_view key, std::vector<std::shared_ptr<Coding const>> const&, bool isSet);
    void setInCurrent(std::string_view key, Value value);
    std::uint64_t append(Value value);
    std::uint64_t referenceForObject(std::shared_ptr<Coding const> const& object);
    std::uint64_t referenceForString(std::string_view value);
    std::uint64_t referenceForValue(Value const& value);
    std::uint64_t referenceForNewValue(Value const& value);
    std::uint64_t referenceForClass(std::vector<std::string> const& hierarchy);
    std::uint64_t referenceForCollection(std::vector<std::uint64_t> const& members, std::string_view className);

    Array m_objects;
    std::vector<Dictionary> m_stack; // the object being encoded on top; $top at the bottom
    std::unordered_map<Coding const*, std::uint64_t> m_objectReferences;
    std::vector<std::shared_ptr<Coding const>> m_keepAlive; // so no address is reused while encoding
    std::unordered_map<void const*, std::uint64_t> m_valueReferences; // shared arrays, dictionaries, data
    std::vector<Value> m_keepAliveValues;
    std::map<std::string, std::uint64_t, std::less<>> m_classReferences;
    std::map<std::string, std::uint64_t, std::less<>> m_stringReferences;
    std::optional<Error> m_error;
    std::optional<Result<std::string>> m_finished;
};

// Keys beginning with "$" belong to the format; the platform escapes them
// with one more "$".
std::string escapeArchiveKey(std::string_view key);

}
