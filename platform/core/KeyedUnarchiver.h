#pragma once

#include "platform/core/Coding.h"
#include "platform/core/RegularExpression.h"
#include "platform/core/Result.h"
#include "platform/core/URL.h"
#include "platform/core/UUID.h"
#include "platform/core/Value.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// Reads the keyed archives KeyedArchiver writes (and the platform's own).
// The bytes are checked by the strict property-list reader; every UID,
// class entry and collection is checked before use and nesting is capped,
// so damaged input ends in an Error, never a crash.
//
// Inside a class's decoding, a missing key gives nil/0/NO, and a value of
// the wrong type counts as missing (an integer stored as a real converts).
// A damaged structure (a reference out of range, an object without a
// class, a class nobody registered) fails the whole archive: the calls go on
// answering as missing, and the unarchive gives the first Error.
class KeyedUnarchiver {
public:
    static constexpr std::string_view errorDomain = "NSCocoaErrorDomain";
    static constexpr std::int64_t corruptErrorCode = 4864; // the platform's coder-read-corrupt error
    static constexpr std::int64_t valueNotFoundErrorCode = 4865;
    static constexpr std::size_t maxDepth = 256;
    // What the decoded values may add up to, counted as a tree (a value the
    // archive names twice counts twice, as whoever walks or writes it out
    // will meet it twice): this many times the archive's size, and never
    // less than the floor. Past it the archive fails, so a small file whose
    // levels each name the next twice cannot grow into gigabytes.
    static constexpr std::size_t decodedSizeFactor = 64;
    static constexpr std::size_t decodedSizeFloor = 1 << 20;

    // Checks the archive's outline ($archiver, $version, $objects, $top).
    static Result<std::unique_ptr<KeyedUnarchiver>> make(std::string_view bytes);
    ~KeyedUnarchiver();
    KeyedUnarchiver(KeyedUnarchiver const&) = delete;
    KeyedUnarchiver& operator=(KeyedUnarchiver const&) = delete;

    // An object of a two-phase class still being decoded (one that reaches
    // back to itself or to an owner) comes back as it is, as on the platform.
    template<typename T> std::shared_ptr<T> decodeObject(std::string_view key)
    {
        return std::dynamic_pointer_cast<T>(decodeCodingObject(key, References::All));
    }
    // The elements of an array or set that are of class T, in order.
    template<typename T> std::vector<std::shared_ptr<T>> decodeObjects(std::string_view key)
    {
        return typed<T>(decodeCodingObjects(key, References::All));
    }
    // For what the decoded object holds strongly: a reference back to an
    // object still being decoded reads as missing, since keeping it would tie
    // a cycle of owners that is never freed (an archive crafted so, or
    // damaged). Links held weakly use decodeObject(s).
    template<typename T> std::shared_ptr<T> decodeOwnedObject(std::string_view key)
    {
        return std::dynamic_pointer_cast<T>(decodeCodingObject(key, References::Owned));
    }
    template<typename T> std::vector<std::shared_ptr<T>> decodeOwnedObjects(std::string_view key)
    {
        return typed<T>(decodeCodingObjects(key, References::Owned));
    }
    // For links held weakly (an owner, a parent): assign gets the object
    // once nothing is being decoded any more, before the unarchive returns,
    // so a weak link never decodes an owner in the middle of the item that
    // names it (the owner then finds the item whole). An object only weak
    // links name comes back all the same, and lapses unless kept.
    template<typename T>
    void decodeWeakObject(std::string_view key, std::function<void(std::shared_ptr<T> const&)> assign)
    {
        deferWeak(key, false, [assign = std::move(assign)](std::vector<std::shared_ptr<Coding>> objects) {
            assign(objects.empty() ? nullptr : std::dynamic_pointer_cast<T>(objects.front()));
        });
    }
    template<typename T>
    void decodeWeakObjects(std::string_view key, std::function<void(std::vector<std::shared_ptr<T>> const&)> assign)
    {
        deferWeak(key, true, [assign = std::move(assign)](std::vector<std::shared_ptr<Coding>> objects) {
            assign(typed<T>(std::move(objects)));
        });
    }
    std::optional<std::string> decodeString(std::string_view key);
    std::vector<std::string> decodeStrings(std::string_view key);
    std::int64_t decodeInt64(std::string_view key);
    // A value beyond 32 bits counts as missing.
    std::int32_t decodeInt32(std::string_view key);
    double decodeDouble(std::string_view key);
    bool decodeBool(std::string_view key);
    std::optional<Date> decodeDate(std::string_view key);
    std::optional<Data> decodeData(std::string_view key);
    // Platform objects (strings, numbers, data, dates, arrays, sets as
    // arrays, dictionaries, null) as a Value; objects of app classes inside
    // are left out. A URL comes out as its absolute text and a UUID as its
    // upper-case text, a regular expression as a dictionary of its pattern
    // ("NSPattern") and option bits ("NSOptions"); one that does not read
    // fails the archive, as does a dictionary key that is no string (a Value
    // has none to keep it by).
    Value decodeValue(std::string_view key);
    // A URL, UUID or regular expression object; none when missing or of another kind.
    std::optional<URL> decodeURL(std::string_view key);
    std::optional<UUID> decodeUUID(std::string_view key);
    std::optional<RegularExpression> decodeRegularExpression(std::string_view key);
    bool containsValue(std::string_view key) const;

    // A class that finds its own data unacceptable fails the archive.
    void failWithError(Error);
    std::optional<Error> const& error() const { return m_error; }

    template<typename T> static Result<std::shared_ptr<T>> unarchiveObject(std::string_view bytes)
    {
        auto root = unarchiveRoot(bytes);
        if (!root)
            return root.error();
        if (!*root)
            return std::shared_ptr<T>();
        auto typed = std::dynamic_pointer_cast<T>(*root);
        if (!typed)
            return wrongRootClass(**root);
        return typed;
    }
    // For archives whose root is an array of objects.
    template<typename T> static Result<std::vector<std::shared_ptr<T>>> unarchiveObjects(std::string_view bytes)
    {
        auto roots = unarchiveRootArray(bytes);
        if (!roots)
            return roots.error();
        std::vector<std::shared_ptr<T>> result;
        for (auto& object : *roots) {
            auto typed = std::dynamic_pointer_cast<T>(object);
            if (!typed)
                return wrongRootClass(*object);
            result.push_back(std::move(typed));
        }
        return result;
    }
    template<typename T> static Result<std::shared_ptr<T>> unarchiveObjectWithFile(std::string const& path)
    {
        auto bytes = readArchiveFile(path);
        if (!bytes)
            return bytes.error();
        return unarchiveObject<T>(*bytes);
    }

    // Archives written under an older class name decode into today's class.
    // The map is global, as on the platform; set it once at launch.
    static void setClassForClassName(std::string legacyName, std::string currentName);
    static std::optional<std::string> classForClassName(std::string_view legacyName);
    static void resetForTesting();

private:
    struct Slot;
    // Whether an object still being decoded may be returned.
    enum class References { All, Owned };
    KeyedUnarchiver(Value archive, std::size_t archiveSize);

    template<typename T> static std::vector<std::shared_ptr<T>> typed(std::vector<std::shared_ptr<Coding>> objects)
    {
        std::vector<std::shared_ptr<T>> result;
        for (auto& object : objects) {
            if (auto one = std::dynamic_pointer_cast<T>(std::move(object)))
                result.push_back(std::move(one));
        }
        return result;
    }
    struct Deferred {
        Dictionary const* object;
        std::string key;
        bool collection;
        std::function<void(std::vector<std::shared_ptr<Coding>>)> assign;
    };
    void deferWeak(std::string_view key, bool collection, std::function<void(std::vector<std::shared_ptr<Coding>>)>);
    void runDeferred();
    std::shared_ptr<Coding> decodeCodingObject(std::string_view key, References references);
    std::vector<std::shared_ptr<Coding>> decodeCodingObjects(std::string_view key, References references);
    Value const* member(std::string_view key) const;
    // The value under key, with a UID followed into $objects.
    Value const* resolved(std::string_view key);
    Value const* objectAt(std::uint64_t reference);
    std::optional<std::string> classNameOf(Value const& object);
    std::shared_ptr<Coding> codingObjectAt(std::uint64_t reference, References references);
    std::optional<std::vector<std::uint64_t>> collectionMembers(Value const& object, std::string_view membersKey);
    Value valueAt(std::uint64_t reference);
    // Counts size against the budget; false (and the archive failed) past it.
    bool charge(std::size_t size);
    Value valueOf(Value const& object);
    Value urlOf(Value const& object);
    Value regularExpressionOf(Value const& object);
    void fail(std::string reason);

    static Result<std::shared_ptr<Coding>> unarchiveRoot(std::string_view bytes);
    static Result<std::vector<std::shared_ptr<Coding>>> unarchiveRootArray(std::string_view bytes);
    static Error wrongRootClass(Coding const& root);
    static Result<std::string> readArchiveFile(std::string const& path);

    Value m_archive;
    Array const* m_objects = nullptr;
    std::vector<Dictionary const*> m_current; // the object being decoded on top; $top at the bottom
    std::vector<Slot> m_slots;
    std::size_t m_depth = 0;
    std::size_t m_budget = 0;
    std::size_t m_decodedSize = 0;
    // The tree size of the value being built, its members added as they come.
    std::size_t m_valueSize = 0;
    std::deque<Deferred> m_deferred;
    bool m_runningDeferred = false;
    std::optional<Error> m_error;
};

}
