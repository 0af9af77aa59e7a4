#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace core {

class KeyedArchiver;
class KeyedUnarchiver;

// An object that can be written into a keyed archive. Its class name goes
// into the archive, and the class registers a way to make an object of it
// from an unarchiver under that name (ArchiveClassRegistry).
class Coding {
public:
    virtual ~Coding();
    virtual std::string_view archiveClassName() const = 0;
    // "$classes" of the archive: this class, then its bases. The default is
    // the class name followed by "NSObject"; subclasses may list their bases.
    virtual std::vector<std::string> archiveClassHierarchy() const;
    virtual void encodeWithCoder(KeyedArchiver&) const = 0;
};

// A class decodes in one of two ways:
// - a constructor T(KeyedUnarchiver&): the object exists only once all its
//   members are decoded, so an object reached again through a cycle of
//   strong references while it decodes reads as missing (use this form for
//   trees and shared objects, and keep back references weak);
// - two phases, T() then `void initWithCoder(KeyedUnarchiver&)`: the object
//   is registered before its members decode, so cycles come back whole (a
//   member reaching it sees it partly initialized, as on the platform).
template<typename T>
concept TwoPhaseDecodable
    = std::derived_from<T, Coding> && std::default_initializable<T> && requires(T& object, KeyedUnarchiver& coder)
{
    object.initWithCoder(coder);
};

template<typename T>
concept ConstructorDecodable = std::derived_from<T, Coding> && std::constructible_from<T, KeyedUnarchiver&>;

class ArchiveClassRegistry {
public:
    struct Entry {
        // Exactly one of the two forms is set.
        std::function<std::shared_ptr<Coding>(KeyedUnarchiver&)> construct;
        std::function<std::shared_ptr<Coding>()> allocate;
        std::function<void(Coding&, KeyedUnarchiver&)> initialize;
    };

    // Registers (or replaces) the class that decodes objects archived under
    // `name`. Safe from any thread; meant to run once per class at start.
    template<typename T>
    requires TwoPhaseDecodable<T> || ConstructorDecodable<T>
    static void registerClass(std::string name)
    {
        Entry entry;
        if constexpr (TwoPhaseDecodable<T>) {
            entry.allocate = [] { return std::static_pointer_cast<Coding>(std::make_shared<T>()); };
            entry.initialize
                = [](Coding& object, KeyedUnarchiver& coder) { static_cast<T&>(object).initWithCoder(coder); };
        } else {
            entry.construct
                = [](KeyedUnarchiver& coder) { return std::static_pointer_cast<Coding>(std::make_shared<T>(coder)); };
        }
        registerEntry(std::move(name), std::move(entry));
    }

    static void registerEntry(std::string name, Entry);
    static std::optional<Entry> entry(std::string_view name);
    static bool isRegistered(std::string_view name) { return entry(name).has_value(); }
    static void resetForTesting();
};

}
