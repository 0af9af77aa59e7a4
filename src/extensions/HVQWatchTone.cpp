/*
 * Turns the bundled tones plist into named text styles and serves them to callers on different
 * threads. A refresh reads the plist, builds one immutable tone per entry and swaps the finished
 * map in under a mutex; lookups take the same mutex and hand out shared pointers, so a tone
 * already given out outlives a later refresh. Until the first refresh, lookups find nothing. Tones
 * can also be written to a keyed archive and read back, with colours stored as four numbers.
 */
#include "extensions/HVQWatchTone.h"

#include "extensions/HVQWatchFeed.h"

#include "platform/core/Bundle.h"
#include "platform/core/FileManager.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"

#include <fmt/format.h>

namespace {

// These strings are the archive format, shared by encoding and decoding; after a change, values
// archived under the old key are no longer found.
constexpr std::string_view textColorKey = "HVQWatchToneCodingKeyTextColor";
constexpr std::string_view fontNameKey = "HVQWatchToneCodingKeyFontName";
constexpr std::string_view lineHeightKey = "HVQWatchToneCodingKeyLineHeight";
constexpr std::string_view size38Key = "HVQWatchToneCodingKeyTextSize38mm";
constexpr std::string_view size42Key = "HVQWatchToneCodingKeyTextSize42mm";

// Numbers of the plist are read as floats.
double floatAt(core::Value const& dictionary, std::string_view key)
{
    // The detour through float rounds to single precision: 15.5 stays exact, while 1.1 becomes
    // about 1.10000002.
    return static_cast<double>(static_cast<float>(dictionary[key].doubleValue()));
}

}

core::Value archivedColorValue(gfx::Color const& color)
{
    return core::Value(core::Array {
        core::Value(color.red()), core::Value(color.green()), core::Value(color.blue()), core::Value(color.alpha()) });
}

std::optional<gfx::Color> colorFromArchivedValue(core::Value const& value)
{
    auto const* parts = value.asArray();
    if (!parts || parts->size() != 4)
        return std::nullopt;
    // The order must match archivedColorValue: red, green, blue, alpha.
    return gfx::Color::rgba(
        (*parts)[0].doubleValue(), (*parts)[1].doubleValue(), (*parts)[2].doubleValue(), (*parts)[3].doubleValue());
}

HVQWatchTone::HVQWatchTone(core::Value const& dictionary)
    : textLineHeight(floatAt(dictionary, "lineHeight"))
    , m_textSize38mm(floatAt(dictionary, "textSize38mm"))
    , m_textSize42mm(floatAt(dictionary, "textSize42mm"))
{
    if (dictionary["textColor"].isDictionary())
        textColor = HVQWatchFeedParser::colorFromDictionary(dictionary["textColor"]);
    if (auto const* name = dictionary["fontName"].asString())
        fontName = std::string(*name);
}

// The size fields here are the two per-watch ones; textSize and onelineBackgroundColor keep their
// defaults after decoding.
HVQWatchTone::HVQWatchTone(core::KeyedUnarchiver& coder)
    : textColor(colorFromArchivedValue(coder.decodeValue(textColorKey)))
    , fontName(coder.decodeString(fontNameKey))
    , textLineHeight(coder.decodeDouble(lineHeightKey))
    , m_textSize38mm(coder.decodeDouble(size38Key))
    , m_textSize42mm(coder.decodeDouble(size42Key))
{
}

void HVQWatchTone::encodeWithCoder(core::KeyedArchiver& coder) const
{
    // Without a colour no key is written, and anything but a four-element array decodes to no
    // colour.
    if (textColor)
        coder.encodeValue(textColorKey, archivedColorValue(*textColor));
    coder.encodeDouble(lineHeightKey, textLineHeight);
    coder.encodeDouble(size38Key, m_textSize38mm);
    coder.encodeDouble(size42Key, m_textSize42mm);
    if (fontName)
        coder.encodeString(fontNameKey, *fontName);
}

void HVQWatchTone::registerArchiveClass()
{
    // The name must equal what archiveClassName returns, as that ties archived objects to this
    // class.
    core::ArchiveClassRegistry::registerClass<HVQWatchTone>(std::string(archiveName));
}

HVQWatchToneCollection& HVQWatchToneCollection::sharedManager()
{
    static HVQWatchToneCollection collection;
    return collection;
}

std::optional<HVQWatchToneCollection::Tones> HVQWatchToneCollection::availableTones() const
{
    std::lock_guard lock(m_mutex);
    return m_tones;
}

void HVQWatchToneCollection::refreshTones()
{
    // Reading and parsing happen before the lock is taken, so lookups wait only for the swap. A
    // failed read yields an empty map, which replaces the previous tones.
    auto tones = tonesParsedFromPlist();
    std::lock_guard lock(m_mutex);
    m_tones = std::move(tones);
}

std::shared_ptr<HVQWatchTone const> HVQWatchToneCollection::toneWithName(std::string_view name) const
{
    std::lock_guard lock(m_mutex);
    if (!m_tones)
        return nullptr;
    // With only "news" loaded, asking for "sports" misses here and returns the "news" tone below.
    if (auto found = m_tones->find(name); found != m_tones->end())
        return found->second;
    if (auto fallback = m_tones->find(fallbackToneName); fallback != m_tones->end())
        return fallback->second;
    return nullptr;
}

std::string HVQWatchToneCollection::description() const
{
    std::string tones;
    // availableTones locks the mutex itself and returns a copy; holding the non-recursive mutex
    // here as well would deadlock.
    for (auto const& [name, tone] : availableTones().value_or(Tones {}))
        tones += fmt::format("{}{}: {} {}/{}", tones.empty() ? "" : ", ", name, tone->fontName.value_or("(null)"),
            tone->textSize38mm(), tone->textSize42mm());
    return fmt::format("<HVQWatchToneCollection>\nAvailable Tones: {{{}}}", tones);
}

std::optional<std::string> HVQWatchToneCollection::tonePath()
{
    return core::Bundle::main().pathForResource("WatchArticleTones", "plist");
}

core::Value HVQWatchToneCollection::tonesDictionaryFromPlist()
{
    auto path = tonePath();
    if (!path)
        return core::Value(core::Dictionary {});
    auto bytes = core::readFile(*path);
    // A read error is carried over into plist, so the single test below covers unreadable,
    // unparsable and non-dictionary files.
    auto plist = bytes ? core::PropertyList::read(*bytes) : core::Result<core::Value>(bytes.error());
    if (!plist || !plist->isDictionary()) {
        core::log::warning("watch: the tones file cannot be read");
        return core::Value(core::Dictionary {});
    }
    return std::move(*plist);
}

HVQWatchToneCollection::Tones HVQWatchToneCollection::tonesParsedFromPlist()
{
    Tones tones;
    auto plist = tonesDictionaryFromPlist();
    if (auto const* dictionary = plist.asDictionary()) {
        for (auto const& [name, value] : *dictionary)
            tones[std::string(name)] = std::make_shared<HVQWatchTone const>(value);
    }
    return tones;
}

void HVQWatchToneCollection::resetForTesting()
{
    std::lock_guard lock(m_mutex);
    // Back to the state before the first refresh, which differs from a loaded but empty map.
    m_tones.reset();
}
