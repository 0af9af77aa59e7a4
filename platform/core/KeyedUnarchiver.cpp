/*
 * Reads a keyed archive back into objects and property-list values. A process-wide registry
 * supplies class entries and renames, so both must be set before the decoding that needs them.
 * make() checks the archive's outline; decode calls then look keys up in the dictionary on top of
 * m_current, $top at first, which codingObjectAt() changes while an object reads itself. m_slots
 * remembers what became of an entry of $objects, so shared references meet the same result. Weak
 * links wait in a queue until the outermost object is done. The first failure stays in m_error,
 * and the unarchiveRoot calls return it instead of a partial result.
 */
#include "platform/core/KeyedUnarchiver.h"

#include "platform/core/FileManager.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"
#include "platform/core/URL.h"
#include "platform/core/UUID.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <map>
#include <mutex>
#include <shared_mutex>

namespace core {

namespace {

    // One mutex guards both maps: lookups share it, changes take it alone.
    struct Registry {
        std::shared_mutex mutex;
        std::map<std::string, ArchiveClassRegistry::Entry, std::less<>> classes;
        std::map<std::string, std::string, std::less<>> legacyNames;
    };

    // A function-local static is built on first use, so a class that registers during static
    // initialization finds the maps ready.
    Registry& registry()
    {
        static Registry instance;
        return instance;
    }

    bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names)
    {
        for (auto each : names) {
            if (name == each)
                return true;
        }
        return false;
    }

    // These six share one layout, references under "NS.objects", so one path reads them; as a
    // value, a set becomes an array too.
    bool isArrayOrSetClass(std::string_view name)
    {
        return isOneOf(
            name, { "NSArray", "NSMutableArray", "NSSet", "NSMutableSet", "NSOrderedSet", "NSMutableOrderedSet" });
    }

    bool isDictionaryClass(std::string_view name) { return isOneOf(name, { "NSDictionary", "NSMutableDictionary" }); }

    // Platform classes that are values, not app objects: asking for an app
    // object and finding one of these is a wrong type, not a damaged archive.
    bool isPlatformValueClass(std::string_view name)
    {
        // An NSNull entry passes here and so becomes a null inside a collection, where an app
        // object would be left out.
        return isArrayOrSetClass(name) || isDictionaryClass(name)
            || isOneOf(name,
                { "NSString", "NSMutableString", "NSData", "NSMutableData", "NSDate", "NSNull", "NSNumber", "NSURL",
                    "NSValue", "NSUUID", "NSRegularExpression" });
    }

    // The platform's option bits of a regular expression, in their order.
    constexpr std::int64_t regexCaseInsensitive = 1 << 0;
    constexpr std::int64_t regexAllowCommentsAndWhitespace = 1 << 1;
    constexpr std::int64_t regexIgnoreMetacharacters = 1 << 2;
    constexpr std::int64_t regexDotMatchesLineSeparators = 1 << 3;
    constexpr std::int64_t regexAnchorsMatchLines = 1 << 4;
    constexpr std::int64_t regexUseUnixLineSeparators = 1 << 5;
    constexpr std::int64_t regexUseUnicodeWordBoundaries = 1 << 6;
    // Bits 0 to 6, that is 127. regularExpressionOf() refuses a number with a bit beyond them,
    // such as 128, so a new option needs this shift raised as well.
    constexpr std::int64_t regexKnownOptions = (1 << 7) - 1;

    // For example, bits 9 (1 + 8) set caseInsensitive and dotMatchesLineSeparators. Unknown bits
    // would be dropped here without a word, so regularExpressionOf() checks them first.
    Result<RegularExpression> compiledExpression(std::string_view pattern, std::int64_t bits)
    {
        RegularExpression::Options options;
        options.caseInsensitive = bits & regexCaseInsensitive;
        options.allowCommentsAndWhitespace = bits & regexAllowCommentsAndWhitespace;
        options.ignoreMetacharacters = bits & regexIgnoreMetacharacters;
        options.dotMatchesLineSeparators = bits & regexDotMatchesLineSeparators;
        options.anchorsMatchLines = bits & regexAnchorsMatchLines;
        options.useUnixLineSeparators = bits & regexUseUnixLineSeparators;
        options.useUnicodeWordBoundaries = bits & regexUseUnicodeWordBoundaries;
        return RegularExpression::make(pattern, options);
    }

}

// Registering a name again replaces its entry.
void ArchiveClassRegistry::registerEntry(std::string name, Entry entry)
{
    auto& r = registry();
    std::unique_lock lock(r.mutex);
    r.classes.insert_or_assign(std::move(name), std::move(entry));
}

// Returns a copy, so the lock is released before the caller runs the entry's functions. Those may
// decode nested objects, which comes back here, and one thread must not lock a std::shared_mutex
// twice.
std::optional<ArchiveClassRegistry::Entry> ArchiveClassRegistry::entry(std::string_view name)
{
    auto& r = registry();
    std::shared_lock lock(r.mutex);
    auto found = r.classes.find(name);
    if (found == r.classes.end())
        return std::nullopt;
    return found->second;
}

void ArchiveClassRegistry::resetForTesting()
{
    auto& r = registry();
    std::unique_lock lock(r.mutex);
    r.classes.clear();
}

// A rename is applied once and not followed further: with A to B and B to C set, an archived A is
// decoded as B.
void KeyedUnarchiver::setClassForClassName(std::string legacyName, std::string currentName)
{
    auto& r = registry();
    std::unique_lock lock(r.mutex);
    r.legacyNames.insert_or_assign(std::move(legacyName), std::move(currentName));
}

std::optional<std::string> KeyedUnarchiver::classForClassName(std::string_view legacyName)
{
    auto& r = registry();
    std::shared_lock lock(r.mutex);
    auto found = r.legacyNames.find(legacyName);
    if (found == r.legacyNames.end())
        return std::nullopt;
    return found->second;
}

void KeyedUnarchiver::resetForTesting()
{
    auto& r = registry();
    std::unique_lock lock(r.mutex);
    r.legacyNames.clear();
}

// What is known of one entry of $objects while decoding.
struct KeyedUnarchiver::Slot {
    // An entry can be read both as an object and as a value, so each reading has its own state.
    // Meeting InProgress again means a cycle: objects may have one, values may not.
    enum class State : std::uint8_t { Unvisited, InProgress, Done };
    State objectState = State::Unvisited;
    State valueState = State::Unvisited;
    std::shared_ptr<Coding> object;
    std::optional<Value> value; // none: an app object, left out of values
    std::size_t valueSize = 0; // the value's size as a tree
};

namespace {

    // A flat charge per node, so that empty strings and nulls count as well; without it, a huge
    // collection of them would cost next to nothing.
    constexpr std::size_t nodeCost = 16;

    // Compares before adding, because a + b could wrap to a small number and slip under the
    // budget. With a five below the maximum and b = 10, the result is the maximum.
    std::size_t saturatingAdd(std::size_t a, std::size_t b)
    {
        return a > std::numeric_limits<std::size_t>::max() - b ? std::numeric_limits<std::size_t>::max() : a + b;
    }

    // A value's own size, without the members of a collection.
    std::size_t shallowSize(Value const& value)
    {
        // The text "abc" counts 16 + 3 = 19.
        if (auto const* text = value.asString())
            return nodeCost + text->size();
        if (auto const* data = value.asData())
            return nodeCost + data->size();
        if (auto const* dictionary = value.asDictionary()) {
            // Keys count here, values do not: keys "a" and "bc" give 16 + 17 + 18 = 51. valueAt()
            // adds the sizes of the members.
            std::size_t size = nodeCost;
            for (auto const& entry : *dictionary)
                size = saturatingAdd(size, nodeCost + entry.first.size());
            return size;
        }
        // Three elements give 16 + 48 = 64. If they are each "abc", valueAt() has already counted
        // 57 for them, 121 together.
        if (value.isArray())
            return nodeCost + nodeCost * value.size();
        return nodeCost;
    }

}

// These checks secure what the constructor and later code dereference without asking: $objects is
// a filled array and $top a dictionary. $version must be an integer, but its number is compared
// with nothing.
Result<std::unique_ptr<KeyedUnarchiver>> KeyedUnarchiver::make(std::string_view bytes)
{
    auto corrupt = [](std::string_view why) {
        return Error(std::string(errorDomain), corruptErrorCode,
            fmt::format("The data couldn\u2019t be read because it isn\u2019t in the correct format ({}).", why));
    };
    auto plist = PropertyList::read(bytes);
    if (!plist)
        return corrupt("no property list").withUnderlying(plist.error());
    Value const& archive = *plist;
    if (!archive.isDictionary())
        return corrupt("no dictionary");
    auto const* archiver = archive["$archiver"].asString();
    if (!archiver || *archiver != "NSKeyedArchiver")
        return corrupt("no keyed archive");
    if (!archive["$version"].isInteger())
        return corrupt("no version");
    if (!archive["$objects"].isArray() || archive["$objects"].size() == 0)
        return corrupt("no objects");
    if (!archive["$top"].isDictionary())
        return corrupt("no top");
    return std::unique_ptr<KeyedUnarchiver>(new KeyedUnarchiver(std::move(*plist), bytes.size()));
}

// The budget grows with the archive's size but starts at decodedSizeFloor, so a small archive
// still has room. The division tests for overflow first; an unsigned product would wrap and could
// leave a large archive with a tiny budget.
KeyedUnarchiver::KeyedUnarchiver(Value archive, std::size_t archiveSize)
    : m_archive(std::move(archive))
    , m_budget(std::max(decodedSizeFloor,
          archiveSize > std::numeric_limits<std::size_t>::max() / decodedSizeFactor
              ? std::numeric_limits<std::size_t>::max()
              : archiveSize * decodedSizeFactor))
{
    // m_archive is never changed again, so pointers into it stay valid.
    m_objects = m_archive["$objects"].asArray();
    // $top stays at the bottom, since codingObjectAt() and runDeferred() pop just what they
    // pushed; member() relies on the stack not being empty.
    m_current.push_back(m_archive["$top"].asDictionary());
    // One slot per entry, so a reference that passed objectAt() is a valid index here too.
    m_slots.resize(m_objects->size());
}

KeyedUnarchiver::~KeyedUnarchiver() = default;

// Keeps the first reason, because later ones are often its consequences: a class reference out of
// range fails in objectAt() and then again in classNameOf() as an entry without a name.
void KeyedUnarchiver::fail(std::string reason)
{
    if (m_error)
        return;
    log::debug("keyed unarchiver: {}", reason);
    m_error = Error(std::string(errorDomain), corruptErrorCode,
        fmt::format("The data couldn\u2019t be read because it isn\u2019t in the correct format ({}).", reason));
}

// Adds to a total kept for the unarchiver's whole life, so many small values count as much as one
// large one. A total equal to the budget still passes. False means m_error is set and the caller
// must drop its value.
bool KeyedUnarchiver::charge(std::size_t size)
{
    m_decodedSize = saturatingAdd(m_decodedSize, size);
    if (m_decodedSize <= m_budget)
        return true;
    fail(fmt::format("it would decode to more than {} bytes", m_budget));
    return false;
}

// Keeps the given error with its own domain and code, where fail() would make it a
// corruptErrorCode. An earlier error wins here too.
void KeyedUnarchiver::failWithError(Error error)
{
    if (!m_error)
        m_error = std::move(error);
}

// Escaping keeps the format's own members out of reach of a decoding class: asking for "$class"
// looks up "$$class". Code that needs the real "$class" reads the dictionary directly.
Value const* KeyedUnarchiver::member(std::string_view key) const
{
    return m_current.back()->find(escapeArchiveKey(key));
}

// Also true for a key that refers to "$null", which the decode calls treat like a missing one.
bool KeyedUnarchiver::containsValue(std::string_view key) const { return member(key) != nullptr; }

// Null has two meanings: reference 0 is no error, one past the end sets m_error. With 5 entries, 1
// to 4 give a pointer and 5 fails.
Value const* KeyedUnarchiver::objectAt(std::uint64_t reference)
{
    if (reference == 0)
        return nullptr; // "$null"
    if (reference >= m_objects->size()) {
        fail(fmt::format("reference {} beyond {} objects", reference, m_objects->size()));
        return nullptr;
    }
    return &(*m_objects)[reference];
}

// Follows a single reference, so a number or text reads the same whether it is stored in place or
// as an entry of $objects.
Value const* KeyedUnarchiver::resolved(std::string_view key)
{
    Value const* value = member(key);
    if (value && value->isUid())
        return objectAt(value->uidValue());
    return value;
}

// An empty result comes with m_error set. The name is the archived one, before
// classForClassName().
std::optional<std::string> KeyedUnarchiver::classNameOf(Value const& object)
{
    Value const& classReference = object["$class"];
    if (!classReference.isUid()) {
        fail("an object without a class");
        return std::nullopt;
    }
    Value const* entry = objectAt(classReference.uidValue());
    auto const* name = entry ? (*entry)["$classname"].asString() : nullptr;
    if (!name) {
        fail("a class entry without a name");
        return std::nullopt;
    }
    // The class and its bases, by name.
    if (auto const* classes = entry->asDictionary()->find("$classes")) {
        // $classes may be absent; when present it must be well formed, though the name returned
        // comes from $classname alone.
        auto const* list = classes->asArray();
        if (!list || !std::all_of(list->begin(), list->end(), [](Value const& each) { return each.isString(); })) {
            fail("a class entry whose $classes is no list of names");
            return std::nullopt;
        }
    }
    return std::string(*name);
}

// Builds the object of an entry on the first request and hands out the same one afterwards. Null
// without an error means "$null", an entry that is no app object, or a reference to an object not
// available yet.
std::shared_ptr<Coding> KeyedUnarchiver::codingObjectAt(std::uint64_t reference, References references)
{
    if (m_error)
        return nullptr;
    Value const* object = objectAt(reference);
    if (!object)
        return nullptr;
    Slot& slot = m_slots[reference]; // m_slots never grows, so the reference holds
    // If A owns B and B has an owned reference to A, B reads null for it. Otherwise two
    // shared_ptrs could hold each other and neither object would be freed. With References::All
    // the half-built A is handed out below instead.
    if (slot.objectState == Slot::State::InProgress && references == References::Owned) {
        log::debug(
            "keyed unarchiver: an owned reference back to object {}, still being decoded, reads as missing", reference);
        return nullptr;
    }
    if (slot.objectState != Slot::State::Unvisited) {
        // In progress: a cycle. Two-phase classes are registered already;
        // an object still in its constructor reads as missing.
        return slot.object;
    }
    if (!object->isDictionary()) {
        slot.objectState = Slot::State::Done; // a plain string, number or data
        return nullptr;
    }
    auto name = classNameOf(*object);
    if (!name)
        return nullptr;
    // Renaming comes before the lookup, so a class needs to be registered under its current name
    // only.
    std::string className = classForClassName(*name).value_or(*name);
    auto entry = ArchiveClassRegistry::entry(className);
    if (!entry) {
        // A platform class gives null without an error and leaves the verdict to the caller; an
        // unknown app class stops the decoding.
        if (!isPlatformValueClass(className))
            fail(fmt::format("cannot decode an object of class \u201c{}\u201d", className));
        slot.objectState = Slot::State::Done;
        return nullptr;
    }
    // Bounds the recursion, which would otherwise be as deep as the archive asks. Checked before
    // the state, m_depth and m_current change, so there is nothing to undo.
    if (m_depth >= maxDepth) {
        fail("objects nested too deeply");
        return nullptr;
    }
    slot.objectState = Slot::State::InProgress;
    ++m_depth;
    // From here on member() looks in this object, so the class's decode calls read its own keys.
    // Nested objects push on top and pop again.
    m_current.push_back(object->asDictionary());
    try {
        if (entry->allocate) {
            // Stored in the slot before initialize() runs, so a reference back met meanwhile finds
            // the object. construct() has nothing to store until it returns.
            slot.object = entry->allocate();
            entry->initialize(*slot.object, *this);
        } else {
            slot.object = entry->construct(*this);
        }
    } catch (std::exception const& exception) {
        fail(fmt::format("decoding \u201c{}\u201d failed: {}", className, exception.what()));
        slot.object = nullptr;
        // Its weak links would assign into an object that is gone.
        std::erase_if(m_deferred, [&](Deferred const& d) { return d.object == object->asDictionary(); });
    }
    // Also reached after a caught exception; otherwise the enclosing object would go on reading
    // its keys from this one.
    m_current.pop_back();
    --m_depth;
    slot.objectState = Slot::State::Done;
    auto decoded = slot.object;
    // Weak links wait for the outermost object. Followed sooner, one might start decoding its
    // target deep in the chain, where the target's owned references to objects in progress would
    // read as missing.
    if (m_depth == 0)
        runDeferred();
    return decoded;
}

// Remembers the dictionary now on top, since the stack will have moved on when the link is
// followed. For a missing key assign is not called at all.
void KeyedUnarchiver::deferWeak(
    std::string_view key, bool collection, std::function<void(std::vector<std::shared_ptr<Coding>>)> assign)
{
    if (!member(key))
        return;
    m_deferred.push_back({ m_current.back(), std::string(key), collection, std::move(assign) });
}

void KeyedUnarchiver::runDeferred()
{
    // Links found while these run join the queue; this loop takes them too.
    if (m_runningDeferred)
        return;
    // Decoding below starts at depth 0 again, so codingObjectAt() calls back into this method; the
    // flag makes that inner call return and leaves its links to this loop.
    m_runningDeferred = true;
    while (!m_deferred.empty()) {
        // Taken off the queue before it is followed, because decoding may append links or, after a
        // failure, erase some.
        Deferred next = std::move(m_deferred.front());
        m_deferred.pop_front();
        // Every object has its slot, so the decoding object stays alive.
        m_current.push_back(next.object);
        std::vector<std::shared_ptr<Coding>> objects;
        if (next.collection)
            objects = decodeCodingObjects(next.key, References::All);
        else if (auto one = decodeCodingObject(next.key, References::All))
            objects.push_back(std::move(one));
        m_current.pop_back();
        // The vector is empty when the link leads to no object, so assign must not count on a
        // first element.
        next.assign(std::move(objects));
    }
    m_runningDeferred = false;
}

// An empty array gives an empty list; a failure gives none and sets m_error. One bad member
// rejects the whole list, so positions stay those of the archive, which the pairing of keys and
// values relies on.
std::optional<std::vector<std::uint64_t>> KeyedUnarchiver::collectionMembers(
    Value const& object, std::string_view membersKey)
{
    Value const& members = object[membersKey];
    if (!members.isArray()) {
        fail("a collection without members");
        return std::nullopt;
    }
    std::vector<std::uint64_t> references;
    references.reserve(members.size());
    for (auto const& member : *members.asArray()) {
        if (!member.isUid()) {
            fail("a collection member that is no reference");
            return std::nullopt;
        }
        references.push_back(member.uidValue());
    }
    return references;
}

// A member stored in place is no object and reads as missing, without an error.
std::shared_ptr<Coding> KeyedUnarchiver::decodeCodingObject(std::string_view key, References references)
{
    Value const* value = member(key);
    if (!value || !value->isUid())
        return nullptr;
    return codingObjectAt(value->uidValue(), references);
}

// References that give no object are skipped, so positions may shift: three members with "$null"
// in the middle give two objects.
std::vector<std::shared_ptr<Coding>> KeyedUnarchiver::decodeCodingObjects(std::string_view key, References references)
{
    std::vector<std::shared_ptr<Coding>> result;
    Value const* collection = resolved(key);
    if (!collection || !collection->isDictionary() || m_error)
        return result;
    auto name = classNameOf(*collection);
    if (!name || !isArrayOrSetClass(*name))
        return result;
    auto members = collectionMembers(*collection, "NS.objects");
    if (!members)
        return result;
    for (auto reference : *members) {
        if (auto object = codingObjectAt(reference, references))
            result.push_back(std::move(object));
    }
    return result;
}

// Takes a text in place, a text entry, or a string object with its text under "NS.string". It does
// not go through decodeValue(), so it charges the text itself.
std::optional<std::string> KeyedUnarchiver::decodeString(std::string_view key)
{
    Value const* value = resolved(key);
    if (!value)
        return std::nullopt;
    if (auto const* text = value->asString()) {
        if (!charge(nodeCost + text->size()))
            return std::nullopt;
        return std::string(*text);
    }
    if (value->isDictionary() && !m_error) {
        auto name = classNameOf(*value);
        if (name && isOneOf(*name, { "NSString", "NSMutableString" })) {
            if (auto const* text = (*value)["NS.string"].asString(); text && charge(nodeCost + text->size()))
                return std::string(*text);
        }
    }
    return std::nullopt;
}

// Elements that are no strings are dropped, and a value that is no collection gives an empty list.
std::vector<std::string> KeyedUnarchiver::decodeStrings(std::string_view key)
{
    std::vector<std::string> result;
    auto value = decodeValue(key);
    if (auto const* array = value.asArray()) {
        for (auto const& element : *array) {
            if (auto const* text = element.asString())
                result.emplace_back(*text);
        }
    }
    return result;
}

// A missing key, a null and a value that is no number read as 0, just like a stored 0;
// containsValue() tells a missing key apart.
std::int64_t KeyedUnarchiver::decodeInt64(std::string_view key)
{
    Value const* value = resolved(key);
    return value && value->isNumber() ? value->integerValue() : 0;
}

// A number out of range reads as 0 and is not cut to its low bits: 4294967301 would otherwise come
// out as 5.
std::int32_t KeyedUnarchiver::decodeInt32(std::string_view key)
{
    std::int64_t value = decodeInt64(key);
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(value);
}

double KeyedUnarchiver::decodeDouble(std::string_view key)
{
    Value const* value = resolved(key);
    return value && value->isNumber() ? value->doubleValue() : 0.0;
}

bool KeyedUnarchiver::decodeBool(std::string_view key)
{
    Value const* value = resolved(key);
    return value && value->isNumber() && value->boolValue();
}

std::optional<Date> KeyedUnarchiver::decodeDate(std::string_view key)
{
    Value value = decodeValue(key);
    if (value.isDate())
        return value.asDate();
    return std::nullopt;
}

std::optional<Data> KeyedUnarchiver::decodeData(std::string_view key)
{
    Value value = decodeValue(key);
    if (auto const* data = value.asData())
        return *data;
    return std::nullopt;
}

// m_valueSize gathers the size during the walk and is charged once at the end. An entry decoded
// under two keys is charged twice, though its slot holds it once.
Value KeyedUnarchiver::decodeValue(std::string_view key)
{
    Value const* value = member(key);
    if (!value)
        return {};
    m_valueSize = 0;
    Value result;
    if (value->isUid()) {
        result = valueAt(value->uidValue());
    } else {
        // valueAt() counts the entry it reads; a value stored in place does not pass through it,
        // so its own size is added here.
        result = valueOf(*value);
        m_valueSize = saturatingAdd(m_valueSize, shallowSize(result));
    }
    if (!charge(m_valueSize))
        return {};
    return result;
}

Value KeyedUnarchiver::valueAt(std::uint64_t reference)
{
    if (m_error)
        return {};
    Value const* object = objectAt(reference);
    if (!object)
        return {};
    Slot& slot = m_slots[reference];
    // A remembered value still adds its full size. Thirty nested arrays, each holding the next one
    // twice, are few entries but over a billion nodes to whoever walks them; adding the stored
    // sizes finds that out without the walk.
    if (slot.valueState == Slot::State::Done) {
        m_valueSize = saturatingAdd(m_valueSize, slot.valueSize);
        return slot.value.value_or(Value());
    }
    // A value is a tree and cannot point back into itself, so a cycle is an error here, unlike
    // among objects.
    if (slot.valueState == Slot::State::InProgress) {
        fail("a collection that contains itself");
        return {};
    }
    // m_depth is shared with codingObjectAt(), so values read by a nested object count on top of
    // its depth.
    if (m_depth >= maxDepth) {
        fail("values nested too deeply");
        return {};
    }
    slot.valueState = Slot::State::InProgress;
    ++m_depth;
    // The count so far is set aside so that slot.valueSize covers this entry alone. Say "abc" came
    // before (19) and this is an array of two such texts: members 38, own size 48, together 86,
    // and m_valueSize ends as 105.
    std::size_t const outer = m_valueSize;
    m_valueSize = 0;
    Value result = valueOf(*object);
    --m_depth;
    // The members were added while they were read.
    std::size_t const size = saturatingAdd(m_valueSize, shallowSize(result));
    m_valueSize = saturatingAdd(outer, size);
    // Shared here, but whoever walks the value meets each reference anew.
    if (size > m_budget) {
        fail(fmt::format("it would decode to more than {} bytes", m_budget));
        return {};
    }
    slot.valueState = Slot::State::Done;
    slot.value = result;
    slot.valueSize = size;
    return result;
}

// An entry of $objects (or a value stored in place) as a platform value;
// null for "$null", NSNull and anything that is no platform value.
Value KeyedUnarchiver::valueOf(Value const& object)
{
    switch (object.type()) {
    case Value::Type::String:
    case Value::Type::Number:
    case Value::Type::Data:
    case Value::Type::Date:
        return object;
    // decodeValue() and valueAt()'s callers follow references themselves, and a collection is an
    // entry with a class, so a bare reference or array is no value here.
    case Value::Type::Null:
    case Value::Type::Uid:
    case Value::Type::Array:
        return {};
    case Value::Type::Dictionary:
        break;
    }
    auto name = classNameOf(object);
    if (!name)
        return {};
    std::string className = classForClassName(*name).value_or(*name);
    // A null is added, an app object is not: an array of "a", "$null" and an app object becomes
    // two elements, and in a dictionary the app object's key goes with it. The class is looked at
    // first, without decoding the object.
    auto element = [&](std::uint64_t member, auto&& add) {
        // App objects inside a value are left out.
        Value const* entry = objectAt(member);
        if (!entry)
            return add(Value());
        if (entry->isDictionary()) {
            auto memberClass = classNameOf(*entry);
            if (!memberClass || !isPlatformValueClass(classForClassName(*memberClass).value_or(*memberClass)))
                return;
        }
        add(valueAt(member));
    };
    if (isArrayOrSetClass(className)) {
        auto members = collectionMembers(object, "NS.objects");
        if (!members)
            return {};
        Array array;
        array.reserve(members->size());
        for (auto member : *members)
            element(member, [&](Value v) { array.push_back(std::move(v)); });
        return Value(std::move(array));
    }
    if (isDictionaryClass(className)) {
        // Keys and values are two lists paired by position, so both must be complete and of equal
        // length.
        auto keys = collectionMembers(object, "NS.keys");
        auto values = collectionMembers(object, "NS.objects");
        if (!keys || !values)
            return {};
        if (keys->size() != values->size()) {
            fail("a dictionary with more keys than values or fewer");
            return {};
        }
        Dictionary dictionary;
        for (size_t i = 0; i < keys->size() && !m_error; ++i) {
            Value keyValue = valueAt((*keys)[i]);
            auto const* keyText = keyValue.asString();
            if (!keyText) {
                // Only string keys fit a Value dictionary; dropping the
                // entry would lose it without a word.
                if (!m_error)
                    fail("a dictionary key that is no string");
                return {};
            }
            element((*values)[i], [&](Value v) { dictionary.set(*keyText, std::move(v)); });
        }
        return Value(std::move(dictionary));
    }
    if (isOneOf(className, { "NSString", "NSMutableString" })) {
        if (object["NS.string"].isString())
            return object["NS.string"];
        return {};
    }
    if (isOneOf(className, { "NSData", "NSMutableData" })) {
        if (object["NS.data"].isData())
            return object["NS.data"];
        return {};
    }
    if (className == "NSDate") {
        double time = object["NS.time"].doubleValue();
        // A missing time, NaN or infinity makes the date null and sets no error.
        if (!object["NS.time"].isNumber() || !std::isfinite(time))
            return {};
        return Value(Date::fromTimeIntervalSinceReferenceDate(time));
    }
    if (className == "NSURL")
        return urlOf(object);
    if (className == "NSRegularExpression")
        return regularExpressionOf(object);
    if (className == "NSUUID") {
        auto const* bytes = object["NS.uuidbytes"].asData();
        std::optional<UUID> uuid;
        if (bytes && bytes->size() == 16) {
            std::string text;
            for (std::size_t i = 0; i < 16; ++i) {
                // Hyphens before bytes 4, 6, 8 and 10 give the usual groups of 8, 4, 4, 4 and 12
                // digits.
                if (i == 4 || i == 6 || i == 8 || i == 10)
                    text += '-';
                text += fmt::format("{:02X}", (*bytes)[i]);
            }
            uuid = UUID::parse(text);
        }
        if (!uuid) {
            fail("a UUID without its 16 bytes");
            return {};
        }
        return Value(uuid->string());
    }
    return {};
}

// A URL is its text, relative to its base URL when it has one.
Value KeyedUnarchiver::urlOf(Value const& object)
{
    // The text may be in place or a reference. A base is a URL entry of its own, so valueAt()
    // returns here for it and yields absolute text; a chain of bases resolves from the far end,
    // and a loop fails in valueAt().
    Value const& relativeMember = object["NS.relative"];
    Value relative = relativeMember.isUid() ? valueAt(relativeMember.uidValue()) : valueOf(relativeMember);
    Value const& baseMember = object["NS.base"];
    Value base = baseMember.isUid() ? valueAt(baseMember.uidValue()) : Value();
    if (m_error)
        return {};
    auto const* text = relative.asString();
    std::optional<URL> url;
    // Text "page" on a base ending in "/docs/" gives an address ending in "/docs/page". A base
    // that is neither null nor text leaves url empty and fails below.
    if (text && base.isNull())
        url = URL::parse(*text);
    else if (text && base.isString()) {
        if (auto baseURL = URL::parse(*base.asString()))
            url = URL::parse(*text, *baseURL);
    }
    if (!url) {
        fail("a URL that does not read");
        return {};
    }
    return Value(url->absoluteString());
}

// A regular expression is its pattern and option bits; one that would not
// compile, or with bits the platform never wrote, is damaged.
Value KeyedUnarchiver::regularExpressionOf(Value const& object)
{
    Value const& patternMember = object["NSPattern"];
    Value pattern = patternMember.isUid() ? valueAt(patternMember.uidValue()) : valueOf(patternMember);
    if (m_error)
        return {};
    Value const& optionsMember = object["NSOptions"];
    // Missing options are none; anything but a whole number of known bits is damage.
    std::optional<std::int64_t> bits = optionsMember.isNull() ? 0 : optionsMember.asInteger();
    auto const* text = pattern.asString();
    // Compiling serves as a test here; the expression is thrown away.
    if (!text || !bits || *bits < 0 || (*bits & ~regexKnownOptions) || !compiledExpression(*text, *bits)) {
        fail("a regular expression that does not read");
        return {};
    }
    // The pattern and bits travel as a plain dictionary, from which decodeRegularExpression()
    // compiles again.
    return Value::dictionary({ { "NSPattern", *text }, { "NSOptions", Value(*bits) } });
}

// urlOf() has already applied the base, so the text parses on its own. A plain string is accepted
// as well.
std::optional<URL> KeyedUnarchiver::decodeURL(std::string_view key)
{
    Value value = decodeValue(key);
    if (auto const* text = value.asString())
        return URL::parse(*text);
    return std::nullopt;
}

// The class is checked first; otherwise an ordinary dictionary with an "NSPattern" key would pass
// for an expression.
std::optional<RegularExpression> KeyedUnarchiver::decodeRegularExpression(std::string_view key)
{
    Value const* object = resolved(key);
    if (!object || !object->isDictionary())
        return std::nullopt;
    auto name = classNameOf(*object);
    if (!name || classForClassName(*name).value_or(*name) != "NSRegularExpression")
        return std::nullopt;
    Value value = decodeValue(key);
    auto const* pattern = value["NSPattern"].asString();
    if (!pattern)
        return std::nullopt;
    auto expression = compiledExpression(*pattern, value["NSOptions"].integerValue());
    if (!expression)
        return std::nullopt;
    return std::move(expression).value();
}

// Parses the text valueOf() made from the 16 bytes; a plain string holding a UUID works too.
std::optional<UUID> KeyedUnarchiver::decodeUUID(std::string_view key)
{
    Value value = decodeValue(key);
    if (auto const* text = value.asString())
        return UUID::parse(*text);
    return std::nullopt;
}

// A missing root is an error with its own code, while a root that refers to "$null" succeeds with
// a null object.
Result<std::shared_ptr<Coding>> KeyedUnarchiver::unarchiveRoot(std::string_view bytes)
{
    auto made = make(bytes);
    if (!made)
        return made.error();
    auto& unarchiver = **made;
    Value const* root = unarchiver.member(KeyedArchiver::rootKey);
    if (!root)
        return Error(std::string(errorDomain), valueNotFoundErrorCode, "The archive has no root object.");
    if (root->isUid() && root->uidValue() == 0)
        return std::shared_ptr<Coding>();
    auto object = unarchiver.decodeCodingObject(KeyedArchiver::rootKey, References::All);
    // Asked before the null check, because it holds the precise cause. Null without it means a
    // root of another kind, such as a string.
    if (unarchiver.m_error)
        return *unarchiver.m_error;
    if (!object)
        return Error(std::string(errorDomain), corruptErrorCode, "The archive's root object is of no expected class.");
    return object;
}

// Stricter than decodeCodingObjects(): a set is refused, and one member without an object, "$null"
// included, fails the whole call.
Result<std::vector<std::shared_ptr<Coding>>> KeyedUnarchiver::unarchiveRootArray(std::string_view bytes)
{
    auto made = make(bytes);
    if (!made)
        return made.error();
    auto& unarchiver = **made;
    Value const* root = unarchiver.resolved(KeyedArchiver::rootKey);
    std::optional<std::string> name;
    if (root && root->isDictionary())
        name = unarchiver.classNameOf(*root);
    if (unarchiver.m_error)
        return *unarchiver.m_error;
    if (!name || !isOneOf(*name, { "NSArray", "NSMutableArray" }))
        return Error(std::string(errorDomain), corruptErrorCode, "The archive's root object is no array.");
    auto members = unarchiver.collectionMembers(*root, "NS.objects");
    std::vector<std::shared_ptr<Coding>> objects;
    if (members) {
        for (auto reference : *members) {
            // The depth is 0 between members, so weak links run after each. A link from the first
            // member to the third decodes the third then, and this loop later takes it from its
            // slot.
            auto object = unarchiver.codingObjectAt(reference, References::All);
            if (unarchiver.m_error)
                break;
            if (!object)
                return Error(std::string(errorDomain), corruptErrorCode,
                    "The archive's root array holds an object of no expected class.");
            objects.push_back(std::move(object));
        }
    }
    if (unarchiver.m_error)
        return *unarchiver.m_error;
    return objects;
}

// Uses the same code as a damaged archive; the message tells them apart by naming the class the
// root reports.
Error KeyedUnarchiver::wrongRootClass(Coding const& root)
{
    return Error(std::string(errorDomain), corruptErrorCode,
        fmt::format("The archive's root object is of the unexpected class \u201c{}\u201d.", root.archiveClassName()));
}

Result<std::string> KeyedUnarchiver::readArchiveFile(std::string const& path) { return readFile(path); }

}
