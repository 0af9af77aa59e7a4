/*
 * Keeps settings as key-value pairs in memory, backed by one property-list file per domain.
 * Lookups load the file on first use and fall back to registered defaults. A change updates
 * memory, notes its key as unsaved, queues one flush on the main run loop and posts a
 * notification; synchronize() then merges with what is on disk and writes. Methods ending in
 * Locked expect the caller to hold m_mutex, which guards each object's state, while a separate
 * mutex guards the registry of objects.
 */
#include "platform/core/UserDefaults.h"

#include "platform/core/Bundle.h"
#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PropertyList.h"
#include "platform/core/RunLoop.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include <sys/stat.h>

namespace core {

namespace {

    // Process-wide registry of the live objects. Its mutex covers these members only, not the
    // contents of the objects.
    struct Shared {
        std::mutex mutex;
        std::shared_ptr<UserDefaults> standard;
        std::map<std::string, std::shared_ptr<UserDefaults>, std::less<>> suites;
        // Standard objects replaced by resetForTesting stay alive, so a reference
        // taken before a reset never dangles.
        std::vector<std::shared_ptr<UserDefaults>> retired;
    };

    // A function-local static is built on first use, and the language makes that thread-safe.
    Shared& shared()
    {
        static Shared instance;
        return instance;
    }

    // Falls back to a fixed name when the main bundle has no identifier.
    std::string standardDomainName() { return Bundle::main().bundleIdentifier().value_or("com.hovaquin.Hovaquin"); }

    bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

    std::string_view skipSpace(std::string_view text)
    {
        while (!text.empty() && isSpace(text.front()))
            text.remove_prefix(1);
        return text;
    }

    // A string's number as the platform's string accessors read it: white space
    // first, then the longest numeric prefix; 0 when there is none.
    std::int64_t integerOfString(std::string_view text)
    {
        text = skipSpace(text);
        bool negative = false;
        if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
            negative = text.front() == '-';
            text.remove_prefix(1);
        }
        // Reading stops at the first non-digit, so "  -12px" gives -12 and "px" gives 0.
        std::int64_t value = 0;
        for (char c : text) {
            if (c < '0' || c > '9')
                break;
            int digit = c - '0';
            // Tested before multiplying, so the arithmetic never overflows; too large a number is
            // clamped to the limit on its side.
            if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10)
                return negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
            value = value * 10 + digit;
        }
        return negative ? -value : value;
    }

    // Marks out the longest numeric prefix by hand, then lets from_chars convert just that.
    // "2.5kg" gives 2.5.
    double doubleOfString(std::string_view text)
    {
        text = skipSpace(text);
        size_t end = 0;
        // Moves end past a run of digits and tells whether there were any.
        auto digits = [&] {
            size_t start = end;
            while (end < text.size() && text[end] >= '0' && text[end] <= '9')
                ++end;
            return end > start;
        };
        if (end < text.size() && (text[end] == '+' || text[end] == '-'))
            ++end;
        bool whole = digits();
        bool fraction = false;
        if (end < text.size() && text[end] == '.') {
            ++end;
            fraction = digits();
        }
        // A sign or a point alone is no number; "5." and ".5" both are.
        if (!whole && !fraction)
            return 0;
        size_t mantissaEnd = end;
        if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
            ++end;
            if (end < text.size() && (text[end] == '+' || text[end] == '-'))
                ++end;
            // An exponent without digits is not part of the number: "3e+" falls back to "3".
            if (!digits())
                end = mantissaEnd;
        }
        std::string_view number = text.substr(0, end);
        // from_chars accepts a minus sign but no plus.
        if (!number.empty() && number.front() == '+')
            number.remove_prefix(1);
        double value = 0;
        auto [ptr, error] = std::from_chars(number.data(), number.data() + number.size(), value);
        if (error == std::errc::result_out_of_range)
            return number.front() == '-' ? -HUGE_VAL : HUGE_VAL;
        return error == std::errc() ? value : 0;
    }

    // "YES", "true", "1" and friends: white space, a sign and leading zeros are
    // skipped, then Y, T or a digit 1 to 9 means true.
    bool boolOfString(std::string_view text)
    {
        text = skipSpace(text);
        if (!text.empty() && (text.front() == '+' || text.front() == '-'))
            text.remove_prefix(1);
        // "-007" is left with "7" and is true; "0" is left empty and "0.5" with ".5", and both are
        // false.
        while (!text.empty() && text.front() == '0')
            text.remove_prefix(1);
        if (text.empty())
            return false;
        char c = text.front();
        return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
    }

    // Only what a property list can hold: no nulls or UIDs anywhere.
    bool isPropertyListValue(Value const& value)
    {
        // Containers are checked recursively, so one null deep inside makes the whole value unfit.
        switch (value.type()) {
        case Value::Type::Null:
        case Value::Type::Uid:
            return false;
        case Value::Type::Array:
            for (auto const& element : *value.asArray()) {
                if (!isPropertyListValue(element))
                    return false;
            }
            return true;
        case Value::Type::Dictionary:
            for (auto const& [key, element] : *value.asDictionary()) {
                if (!isPropertyListValue(element))
                    return false;
            }
            return true;
        default:
            return true;
        }
    }

    // The name becomes part of a file name: a "/" would lead to another folder and a NUL would cut
    // the path short. The standard domain's name is refused so that a suite does not share its
    // file.
    bool isSuiteName(std::string_view name)
    {
        if (name.empty() || name.size() > 200 || name.front() == '.' || name == "NSGlobalDomain"
            || name == standardDomainName())
            return false;
        for (char c : name) {
            if (c == '/' || c == '\0')
                return false;
        }
        return true;
    }

}

// Touches no file; loading waits for the first call that needs the stored values.
UserDefaults::UserDefaults(Token, std::string name, bool isStandard)
    : m_name(std::move(name))
    , m_isStandard(isStandard)
{
}

UserDefaults& UserDefaults::standard()
{
    auto& s = shared();
    std::lock_guard lock(s.mutex);
    if (!s.standard)
        s.standard = std::make_shared<UserDefaults>(Token(), standardDomainName(), true);
    return *s.standard;
}

// Asking twice for a name returns the same object, so both callers see each other's unsaved
// changes. An unfit name gives a null pointer.
std::shared_ptr<UserDefaults> UserDefaults::suite(std::string name)
{
    if (!isSuiteName(name))
        return nullptr;
    auto& s = shared();
    std::lock_guard lock(s.mutex);
    auto found = s.suites.find(name);
    if (found != s.suites.end())
        return found->second;
    // The name is copied here because the next line moves it into the map.
    auto made = std::make_shared<UserDefaults>(Token(), name, false);
    s.suites.emplace(std::move(name), made);
    return made;
}

// Suites leave the registry, but those still held elsewhere live on. The next standard() or
// suite() call makes a fresh object, which works out its path and loads its file anew.
void UserDefaults::resetForTesting()
{
    auto& s = shared();
    std::lock_guard lock(s.mutex);
    if (s.standard)
        s.retired.push_back(std::move(s.standard));
    s.suites.clear();
}

// The path is worked out once and kept, so a later change of container does not move an existing
// object's file.
std::string UserDefaults::filePathLocked() const
{
    if (!m_path) {
        std::string folder = Container::preferencesPath();
        // An app group's suite lives in the group's container when the app has one.
        if (!m_isStandard && m_name.rfind("group.", 0) == 0) {
            if (auto group = Container::applicationGroupPath(m_name))
                folder = joinPath(*group, "Library/Preferences");
        }
        m_path = joinPath(folder, m_name + ".plist");
    }
    return *m_path;
}

std::string UserDefaults::filePath() const
{
    std::lock_guard lock(m_mutex);
    return filePathLocked();
}

// Time in nanoseconds, size and inode together identify a state of the file. The inode also tells
// apart a file replaced by another of equal size and time. If stat fails, the default stamp stands
// for a missing file.
UserDefaults::FileStamp UserDefaults::stampOf(std::string const& path) const
{
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0)
        return {};
    return { static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
        static_cast<std::uint64_t>(info.st_size), static_cast<std::uint64_t>(info.st_ino), true };
}

void UserDefaults::readFileLocked(Dictionary& into) const
{
    std::string path = filePathLocked();
    // Stamped before reading: if another process writes in between, the next synchronize() sees a
    // different stamp and reads again.
    m_stamp = stampOf(path);
    m_damaged = false;
    m_onDisk.reset();
    into.clear();
    // A missing file is simply empty, not damaged, so nothing has to be moved aside later.
    if (!m_stamp.exists)
        return;
    auto bytes = readFile(path);
    if (!bytes) {
        // Something that cannot be read (a folder, a file without read
        // rights, one far too big) is never written over: it goes aside
        // like a damaged file at the next write.
        log::error("user defaults: cannot read {} ({}); it reads as empty and is moved aside at the next write", path,
            bytes.error().localizedDescription());
        m_damaged = true;
        return;
    }
    auto plist = PropertyList::read(*bytes);
    if (!plist || !plist->isDictionary()) {
        // Kept on disk untouched until something is set, then moved aside.
        log::error("user defaults: {} is damaged and reads as empty", path);
        m_damaged = true;
        return;
    }
    into = *plist->asDictionary();
    // Kept as a second copy so that synchronize() can tell whether memory still differs from the
    // file.
    m_onDisk = into;
    m_existedOnDisk = true;
}

// Runs from const getters too. A file that is missing or damaged also counts as loaded and is not
// read again on every lookup.
void UserDefaults::loadLocked() const
{
    if (m_loaded)
        return;
    readFileLocked(m_persistent);
    m_loaded = true;
}

// A stored value hides the registered default for the same key; removing it brings the default
// back.
Value UserDefaults::lookupLocked(std::string_view key) const
{
    loadLocked();
    if (Value const* found = m_persistent.find(key))
        return *found;
    if (Value const* found = m_registration.find(key))
        return *found;
    return {};
}

// Adds to earlier registrations and replaces equal keys. These values stay in memory: they are not
// written to the file, queue no flush and post no notification. Unfit entries are skipped one by
// one.
void UserDefaults::registerDefaults(Dictionary const& defaults)
{
    std::lock_guard lock(m_mutex);
    for (auto const& [key, value] : defaults) {
        if (!key.empty() && isPropertyListValue(value))
            m_registration.set(key, value);
    }
}

Value UserDefaults::objectForKey(std::string_view key) const
{
    std::lock_guard lock(m_mutex);
    return lookupLocked(key);
}

// Numbers are turned into text. Reals are tested before numbers in general so that 1.5 gives "1.5"
// and not its integer part.
std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const
{
    Value value = objectForKey(key);
    if (auto const* text = value.asString())
        return std::string(*text);
    if (value.isReal())
        return fmt::format("{}", value.doubleValue());
    if (value.isNumber())
        return fmt::format("{}", value.integerValue());
    return std::nullopt;
}

// Text is parsed leniently by integerOfString, so a stored "42" reads as 42.
std::int64_t UserDefaults::integerForKey(std::string_view key) const
{
    Value value = objectForKey(key);
    if (auto const* text = value.asString())
        return integerOfString(*text);
    return value.integerValue();
}

double UserDefaults::doubleForKey(std::string_view key) const
{
    Value value = objectForKey(key);
    if (auto const* text = value.asString())
        return doubleOfString(*text);
    return value.doubleValue();
}

// Text follows boolOfString; other values that are not numbers give false.
bool UserDefaults::boolForKey(std::string_view key) const
{
    Value value = objectForKey(key);
    if (auto const* text = value.asString())
        return boolOfString(*text);
    return value.isNumber() && value.boolValue();
}

// Returns a copy, so editing it does not change the stored value. Another type gives nothing, with
// no conversion.
std::optional<Array> UserDefaults::arrayForKey(std::string_view key) const
{
    Value value = objectForKey(key);
    if (auto const* array = value.asArray())
        return *array;
    return std::nullopt;
}

std::optional<Dictionary> UserDefaults::dictionaryForKey(std::string_view key) const
{
    Value value = objectForKey(key);
    if (auto const* dictionary = value.asDictionary())
        return *dictionary;
    return std::nullopt;
}

std::optional<Data> UserDefaults::dataForKey(std::string_view key) const
{
    Value value = objectForKey(key);
    if (auto const* data = value.asData())
        return *data;
    return std::nullopt;
}

void UserDefaults::set(std::string_view key, Value value)
{
    if (key.empty())
        return;
    // Setting null means removal, which keeps nulls out of the property list.
    if (value.isNull())
        return remove(key);
    if (!isPropertyListValue(value)) {
        log::error("user defaults: \u201c{}\u201d is no property-list value and is not stored", key);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        loadLocked();
        m_persistent.set(std::string(key), std::move(value));
        // The key is noted as well as the value, because synchronize() must know which entries are
        // ours when it merges with the file.
        m_unsavedKeys.emplace(key);
        // Stays set even if the key is removed again, so the domain goes on counting as existing.
        m_everSet = true;
    }
    // Called after the block because didChange() takes m_mutex itself.
    didChange();
}

void UserDefaults::remove(std::string_view key)
{
    {
        std::lock_guard lock(m_mutex);
        loadLocked();
        // Removing an absent key, or one that is only registered, changes nothing and announces
        // nothing.
        if (!m_persistent.remove(key))
            return;
        // The key is now missing from m_persistent but listed as unsaved; the merge reads that as
        // a removal.
        m_unsavedKeys.emplace(key);
    }
    didChange();
}

// Holds the lock just long enough to claim the flush, so of several threads changing values at
// once only one posts it. The weak pointer lets the object die before the flush runs, which then
// does nothing.
void UserDefaults::didChange()
{
    bool queueFlush = false;
    {
        std::lock_guard lock(m_mutex);
        queueFlush = !m_flushQueued;
        m_flushQueued = true;
    }
    // One flush for a burst of changes, when the main thread next turns.
    if (queueFlush) {
        RunLoop::main().post([weak = weak_from_this()] {
            if (auto defaults = weak.lock())
                defaults->synchronize();
        });
    }
    // Announced on the changing thread, after the lock, as the platform does.
    NotificationCenter::defaultCenter().post(UserDefaultsDidChangeNotification, this);
}

bool UserDefaults::writeLocked()
{
    std::string path = filePathLocked();
    if (m_damaged) {
        // One such copy is kept; a newer damaged file takes the place of the older copy.
        std::string aside = path + ".damaged";
        auto& files = FileManager::defaultManager();
        if (files.fileExists(aside))
            (void)files.removeItem(aside);
        if (auto moved = files.moveItem(path, aside); !moved)
            log::error(
                "user defaults: cannot move the damaged {} aside: {}", path, moved.error().localizedDescription());
        else
            log::warning("user defaults: the damaged {} was kept as {}", path, aside);
        m_damaged = false;
    }
    auto bytes = PropertyList::write(Value(m_persistent), PropertyListFormat::Binary);
    if (!bytes) {
        log::error("user defaults: cannot encode {}: {}", path, bytes.error().localizedDescription());
        // On failure the unsaved keys stay listed, so the next synchronize() tries again.
        return false;
    }
    auto& files = FileManager::defaultManager();
    std::string folder = path.substr(0, path.find_last_of('/'));
    if (!files.fileExists(folder))
        (void)files.createDirectory(folder, true);
    // Mode 0600 lets only the owner read and write the settings. Replacing the file atomically
    // keeps other processes from reading a half-written one.
    if (auto written = writeFileAtomically(path, *bytes, 0600u); !written) {
        log::error("user defaults: cannot write {}: {}", path, written.error().localizedDescription());
        return false;
    }
    // Taken after our own write, so that the next synchronize() does not mistake it for another
    // process's change.
    m_stamp = stampOf(path);
    m_onDisk = m_persistent;
    m_existedOnDisk = true;
    m_unsavedKeys.clear();
    return true;
}

// Returns true when nothing is left to save and false when writing failed.
bool UserDefaults::synchronize()
{
    std::lock_guard lock(m_mutex);
    // Cleared under the lock before the work, so a change made after this call queues a new flush.
    m_flushQueued = false;
    loadLocked();
    std::string path = filePathLocked();
    // A file that has vanished counts as changed too and reads as empty.
    bool changedOnDisk = !(stampOf(path) == m_stamp);
    if (changedOnDisk) {
        // Another process wrote the file: take its values, then ours on top.
        Dictionary fromDisk;
        readFileLocked(fromDisk);
        // Only unsaved keys override the file. With A=1 unsaved here and B=2 written by another
        // process, both survive; a saved key the other process removed disappears here as well.
        for (auto const& key : m_unsavedKeys) {
            if (Value const* mine = m_persistent.find(key))
                fromDisk.set(key, *mine);
            else
                fromDisk.remove(key);
        }
        m_persistent = std::move(fromDisk);
    }
    // Tested after the merge, so a call with nothing to save still picks up changes from disk.
    if (m_unsavedKeys.empty())
        return true;
    // Changes that set back what the file holds (the same value set again,
    // a key removed and set as it was) need no write, nor its disk flush.
    if (!m_damaged && m_onDisk && *m_onDisk == m_persistent) {
        m_unsavedKeys.clear();
        return true;
    }
    return writeLocked();
}

// True once a readable file was loaded or written, or a value was set. Registered defaults do not
// count.
bool UserDefaults::persistentDomainExists() const
{
    std::lock_guard lock(m_mutex);
    loadLocked();
    return m_existedOnDisk || m_everSet;
}

// Copies the stored values without the registered defaults. An empty dictionary means the domain
// exists but holds nothing, unlike no result at all.
std::optional<Dictionary> UserDefaults::persistentDomain() const
{
    std::lock_guard lock(m_mutex);
    loadLocked();
    if (!m_existedOnDisk && !m_everSet)
        return std::nullopt;
    return m_persistent;
}

}
