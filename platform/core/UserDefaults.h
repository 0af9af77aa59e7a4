#pragma once

#include "platform/core/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace core {

inline constexpr std::string_view UserDefaultsDidChangeNotification = "NSUserDefaultsDidChangeNotification";

// The platform's user defaults: a persistent domain stored as a property
// list in Library/Preferences/<bundle identifier or suite>.plist (an app
// group's suite, "group.…", in the group's container), in front of a
// registration domain that lives only in memory.
//
// Changes are visible at once in the process and announced by
// UserDefaultsDidChangeNotification (object: the defaults), posted on the
// changing thread; the file is written by synchronize() and by a flush
// queued on the main run loop after a change.
// synchronize() also reads back what another process wrote meanwhile. A
// damaged file reads as empty and is left alone until something is set;
// then it is moved aside as "<name>.plist.damaged" and a new file written.
// Safe from any thread.
class UserDefaults : public std::enable_shared_from_this<UserDefaults> {
public:
    static UserDefaults& standard();
    // One object per suite name in the process; none for a name that
    // cannot be a suite (empty, the app's own identifier, a path).
    static std::shared_ptr<UserDefaults> suite(std::string name);

    void registerDefaults(Dictionary const& defaults);

    Value objectForKey(std::string_view key) const;
    // The platform's conversions: numbers and numeric strings convert to
    // each other; booleans read from numbers and from strings such as "YES".
    std::optional<std::string> stringForKey(std::string_view key) const;
    std::int64_t integerForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    float floatForKey(std::string_view key) const { return static_cast<float>(doubleForKey(key)); }
    bool boolForKey(std::string_view key) const;
    // These three give none for a value of another type.
    std::optional<Array> arrayForKey(std::string_view key) const;
    std::optional<Dictionary> dictionaryForKey(std::string_view key) const;
    std::optional<Data> dataForKey(std::string_view key) const;

    // A null value removes the key; an empty key, or a value that is no
    // property list (nulls or UIDs inside), changes nothing.
    void set(std::string_view key, Value value);
    void remove(std::string_view key);
    bool synchronize();

    // Whether anything was ever stored in this domain (on disk or since start).
    bool persistentDomainExists() const;
    std::optional<Dictionary> persistentDomain() const;
    std::string const& name() const { return m_name; }
    // The file of the persistent domain.
    std::string filePath() const;

    static void resetForTesting();

private:
    struct Token {
        explicit Token() = default;
    };

public:
    UserDefaults(Token, std::string name, bool isStandard);

private:
    struct FileStamp {
        std::int64_t modified = 0;
        std::uint64_t size = 0;
        std::uint64_t inode = 0;
        bool exists = false;
        bool operator==(FileStamp const&) const = default;
    };

    void loadLocked() const;
    void readFileLocked(Dictionary& into) const;
    std::string filePathLocked() const;
    FileStamp stampOf(std::string const& path) const;
    Value lookupLocked(std::string_view key) const;
    bool writeLocked();
    void didChange();

    std::string m_name;
    bool m_isStandard;

    // Everything below is guarded by m_mutex.
    mutable std::mutex m_mutex;
    mutable std::optional<std::string> m_path;
    mutable bool m_loaded = false;
    mutable bool m_damaged = false;
    mutable bool m_existedOnDisk = false;
    mutable FileStamp m_stamp;
    mutable Dictionary m_persistent;
    // What the file held when last read or written (empty when there was no
    // readable file): a synchronize that would write the same skips the write.
    mutable std::optional<Dictionary> m_onDisk;
    Dictionary m_registration;
    bool m_everSet = false;
    bool m_flushQueued = false;
    std::set<std::string, std::less<>> m_unsavedKeys;
};

}
