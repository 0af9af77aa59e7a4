/*
 * Builds a keyed archive as a flat table of objects that refer to one another by index, written
 * out as a binary property list. The encode methods turn an object or value into a table index and
 * store that index as a UID in the dictionary on top of a stack; plain numbers and booleans go
 * into the dictionary directly. An object's own encodeWithCoder calls back into the same archiver
 * while a fresh dictionary is on top, so nesting follows the call stack. finishEncoding moves the
 * table and the bottom dictionary into the archive and keeps the result, after which further
 * encodes are only logged.
 */
#include "platform/core/KeyedArchiver.h"

#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"

namespace core {

Coding::~Coding() = default;

// The class itself comes first and its ancestors follow. An override must keep that order, because
// referenceForClass takes the first name as "$classname" and as its lookup key.
std::vector<std::string> Coding::archiveClassHierarchy() const
{
    return { std::string(archiveClassName()), "NSObject" };
}

std::string escapeArchiveKey(std::string_view key)
{
    // Keeps a caller's key apart from the archiver's own entries: "$class" is stored as "$$class",
    // so it cannot overwrite the class reference that referenceForObject puts in the same
    // dictionary.
    if (!key.empty() && key.front() == '$')
        return "$" + std::string(key);
    return std::string(key);
}

KeyedArchiver::KeyedArchiver()
{
    // Index 0 is reserved for null, which is why the reference methods can return 0 for a null
    // object or value without appending anything.
    m_objects.push_back(Value("$null"));
    // The bottom dictionary collects whatever is encoded outside an object and becomes "$top".
    m_stack.emplace_back();
}

KeyedArchiver::~KeyedArchiver() = default;

void KeyedArchiver::setInCurrent(std::string_view key, Value value)
{
    if (m_finished) {
        log::error("keyed archiver: \u201c{}\u201d encoded after the archive was finished", key);
        return;
    }
    m_stack.back().set(escapeArchiveKey(key), std::move(value));
}

std::uint64_t KeyedArchiver::append(Value value)
{
    m_objects.push_back(std::move(value));
    // The index of the entry just added: the first append after construction returns 1, since
    // "$null" holds 0.
    return m_objects.size() - 1;
}

std::uint64_t KeyedArchiver::referenceForClass(std::vector<std::string> const& hierarchy)
{
    // The hierarchy must not be empty. Only the first name is looked up, so a later hierarchy
    // starting with the same name reuses the entry written first.
    std::string const& name = hierarchy.front();
    if (auto found = m_classReferences.find(name); found != m_classReferences.end())
        return found->second;
    Array classes;
    for (auto const& each : hierarchy)
        classes.emplace_back(each);
    Dictionary entry;
    entry.set("$classes", Value(std::move(classes)));
    entry.set("$classname", Value(name));
    std::uint64_t reference = append(Value(std::move(entry)));
    m_classReferences.emplace(name, reference);
    return reference;
}

std::uint64_t KeyedArchiver::referenceForString(std::string_view value)
{
    // Equal strings are one object: strings are values, and this keeps archives small.
    if (auto found = m_stringReferences.find(value); found != m_stringReferences.end())
        return found->second;
    std::uint64_t reference = append(Value(value));
    m_stringReferences.emplace(std::string(value), reference);
    return reference;
}

std::uint64_t KeyedArchiver::referenceForObject(std::shared_ptr<Coding const> const& object)
{
    if (!object)
        return 0;
    // Objects are matched by address, not by content: two equal but separate objects get two
    // entries.
    if (auto found = m_objectReferences.find(object.get()); found != m_objectReferences.end())
        return found->second;
    // The slot is taken before the members are encoded, so the object comes
    // before its members and a cycle back to it finds its reference.
    std::uint64_t reference = append(Value());
    m_objectReferences.emplace(object.get(), reference);
    // Holding the object until encoding finishes stops its address from being reused by another
    // one, which would then be mistaken for it in m_objectReferences.
    m_keepAlive.push_back(object);

    auto hierarchy = object->archiveClassHierarchy();
    // referenceForClass reads the first name, so an override that returns nothing falls back to
    // the class name alone.
    if (hierarchy.empty())
        hierarchy.emplace_back(object->archiveClassName());
    Dictionary members;
    members.set("$class", Value::uid(referenceForClass(hierarchy)));
    // Everything encodeWithCoder stores now lands in this dictionary. Nested objects push and pop
    // their own, so it is on top again when the call returns.
    m_stack.push_back(std::move(members));
    object->encodeWithCoder(*this);
    // The slot is found by index, since nested encoding may have grown m_objects and moved its
    // elements.
    m_objects[reference] = Value(std::move(m_stack.back()));
    m_stack.pop_back();
    return reference;
}

// Takes references already obtained, so the collection comes after its members in the table. Each
// call appends a new entry, even for equal members.
std::uint64_t KeyedArchiver::referenceForCollection(
    std::vector<std::uint64_t> const& members, std::string_view className)
{
    Array references;
    references.reserve(members.size());
    for (auto member : members)
        references.push_back(Value::uid(member));
    Dictionary entry;
    entry.set("$class", Value::uid(referenceForClass({ std::string(className), "NSObject" })));
    entry.set("NS.objects", Value(std::move(references)));
    return append(Value(std::move(entry)));
}

std::uint64_t KeyedArchiver::referenceForValue(Value const& value)
{
    // A shared array, dictionary or data (one node, several parents) is one
    // object, however often it is reached: a value whose levels share their
    // parts stays as small as it is. The copy kept holds the node, so its
    // address is never reused by another value while encoding.
    void const* identity = nullptr;
    if (value.isArray())
        identity = value.asArray();
    else if (value.isDictionary())
        identity = value.asDictionary();
    else if (value.isData())
        identity = value.asData();
    if (identity) {
        if (auto found = m_valueReferences.find(identity); found != m_valueReferences.end())
            return found->second;
        m_keepAliveValues.push_back(value);
    }
    std::uint64_t reference = referenceForNewValue(value);
    // Recorded only after the whole value is encoded, so a reference found here belongs to a
    // completed entry.
    if (identity)
        m_valueReferences.emplace(identity, reference);
    return reference;
}

std::uint64_t KeyedArchiver::referenceForNewValue(Value const& value)
{
    switch (value.type()) {
    case Value::Type::Null:
        return 0;
    case Value::Type::String:
        return referenceForString(*value.asString());
    case Value::Type::Number:
    case Value::Type::Data:
        return append(value);
    case Value::Type::Date: {
        std::uint64_t reference = append(Value());
        Dictionary entry;
        entry.set("$class", Value::uid(referenceForClass({ "NSDate", "NSObject" })));
        entry.set("NS.time", Value(value.asDate()->timeIntervalSinceReferenceDate()));
        m_objects[reference] = Value(std::move(entry));
        return reference;
    }
    // The container's slot is taken first, then its class, then its elements. In a new archiver,
    // ["a", "a"] takes index 1, NSArray 2 and "a" 3, and "NS.objects" holds 3 twice.
    case Value::Type::Array: {
        std::uint64_t reference = append(Value());
        std::uint64_t classReference = referenceForClass({ "NSArray", "NSObject" });
        Array members;
        for (auto const& element : *value.asArray())
            members.push_back(Value::uid(referenceForValue(element)));
        Dictionary entry;
        entry.set("$class", Value::uid(classReference));
        entry.set("NS.objects", Value(std::move(members)));
        m_objects[reference] = Value(std::move(entry));
        return reference;
    }
    case Value::Type::Dictionary: {
        std::uint64_t reference = append(Value());
        std::uint64_t classReference = referenceForClass({ "NSDictionary", "NSObject" });
        Array keys;
        Array objects;
        // Keys and objects are parallel arrays, matched by position. Keys are table strings here,
        // so they need no escaping and share an entry with any equal string.
        for (auto const& [key, element] : *value.asDictionary()) {
            keys.push_back(Value::uid(referenceForString(key)));
            objects.push_back(Value::uid(referenceForValue(element)));
        }
        Dictionary entry;
        entry.set("$class", Value::uid(classReference));
        entry.set("NS.keys", Value(std::move(keys)));
        entry.set("NS.objects", Value(std::move(objects)));
        m_objects[reference] = Value(std::move(entry));
        return reference;
    }
    case Value::Type::Uid:
        // The first error is kept and encoding goes on with a null reference; finishEncoding then
        // reports the error instead of an archive.
        if (!m_error)
            m_error = Error(std::string(PropertyList::errorDomain), PropertyList::writeErrorCode,
                "A UID is no value that can be archived.");
        return 0;
    }
    return 0;
}

void KeyedArchiver::encodeObject(std::string_view key, std::shared_ptr<Coding const> const& object)
{
    // Checked before the reference is made, so that a finished archiver neither runs
    // encodeWithCoder nor adds to the emptied table.
    if (m_finished)
        return setInCurrent(key, {}); // only logs
    setInCurrent(key, Value::uid(referenceForObject(object)));
}

void KeyedArchiver::encodeObjectCollection(
    std::string_view key, std::vector<std::shared_ptr<Coding const>> const& objects, bool isSet)
{
    if (m_finished)
        return setInCurrent(key, {}); // only logs
    std::uint64_t reference = append(Value());
    std::uint64_t classReference = referenceForClass({ isSet ? "NSSet" : "NSArray", "NSObject" });
    Array members;
    for (auto const& object : objects) {
        // Null members are left out, so {a, null, b} is archived with two members and later
        // positions shift.
        if (object)
            members.push_back(Value::uid(referenceForObject(object)));
    }
    Dictionary entry;
    entry.set("$class", Value::uid(classReference));
    entry.set("NS.objects", Value(std::move(members)));
    m_objects[reference] = Value(std::move(entry));
    setInCurrent(key, Value::uid(reference));
}

void KeyedArchiver::encodeString(std::string_view key, std::string_view value)
{
    if (m_finished)
        return setInCurrent(key, {}); // only logs
    setInCurrent(key, Value::uid(referenceForString(value)));
}

void KeyedArchiver::encodeStrings(std::string_view key, std::vector<std::string> const& values)
{
    Array array;
    for (auto const& each : values)
        array.emplace_back(each);
    encodeValue(key, Value(std::move(array)));
}

// Stored in the current dictionary itself, with no table entry, unlike a number passed to
// encodeValue.
void KeyedArchiver::encodeInt64(std::string_view key, std::int64_t value)
{
    setInCurrent(key, Value(static_cast<long long>(value)));
}
void KeyedArchiver::encodeInt32(std::string_view key, std::int32_t value)
{
    setInCurrent(key, Value(static_cast<long long>(value)));
}
void KeyedArchiver::encodeDouble(std::string_view key, double value) { setInCurrent(key, Value(value)); }
void KeyedArchiver::encodeBool(std::string_view key, bool value) { setInCurrent(key, Value(value)); }

void KeyedArchiver::encodeDate(std::string_view key, Date value) { encodeValue(key, Value(value)); }
void KeyedArchiver::encodeData(std::string_view key, Data const& value) { encodeValue(key, Value(value)); }

void KeyedArchiver::encodeValue(std::string_view key, Value const& value)
{
    if (m_finished)
        return setInCurrent(key, {}); // only logs
    setInCurrent(key, Value::uid(referenceForValue(value)));
}

// Call it only when no encodeWithCoder is running: it takes away the table and resets the stack
// that referenceForObject still uses after that call. Repeated calls return the first result,
// whether bytes or an error.
Result<std::string> KeyedArchiver::finishEncoding()
{
    if (m_finished)
        return *m_finished;
    if (m_error) {
        m_finished = Result<std::string>(*m_error);
        return *m_finished;
    }
    Dictionary archive;
    archive.set("$archiver", Value("NSKeyedArchiver"));
    archive.set("$objects", Value(std::move(m_objects)));
    archive.set("$top", Value(std::move(m_stack.front())));
    archive.set("$version", Value(static_cast<long long>(version)));
    m_finished = PropertyList::write(Value(std::move(archive)), PropertyListFormat::Binary);
    m_objects.clear();
    m_stack.assign(1, Dictionary());
    m_keepAlive.clear();
    m_valueReferences.clear();
    m_keepAliveValues.clear();
    return *m_finished;
}

// A null root still gives an archive, whose root key refers to index 0.
Result<std::string> KeyedArchiver::archivedData(std::shared_ptr<Coding const> const& root)
{
    KeyedArchiver archiver;
    archiver.encodeObject(rootKey, root);
    return archiver.finishEncoding();
}

Result<void> KeyedArchiver::archiveRootObject(std::shared_ptr<Coding const> const& root, std::string const& path)
{
    auto bytes = archivedData(root);
    // An encoding failure returns before the path is touched.
    if (!bytes)
        return bytes.error();
    return writeFileAtomically(path, *bytes);
}

}
