#pragma once

#include "platform/core/Coding.h"
#include "platform/core/Value.h"
#include "platform/gfx/Color.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

// The Watch's colours in an archive: the four components, and back (nothing
// unless there are four).
core::Value archivedColorValue(gfx::Color const& color);
std::optional<gfx::Color> colorFromArchivedValue(core::Value const& value);

// A text style of the Watch's stories: colour, face, line height and the
// sizes for the two watches, from the bundle's "WatchArticleTones.plist".
class HVQWatchTone : public core::Coding {
public:
    static constexpr std::string_view archiveName = "HVQWatchTone";

    HVQWatchTone() = default;
    // One tone dictionary of the plist; a missing number is 0, a missing
    // face or colour none.
    explicit HVQWatchTone(core::Value const& dictionary);
    explicit HVQWatchTone(core::KeyedUnarchiver& coder);
    std::string_view archiveClassName() const override { return archiveName; }
    // Text colour, line height, 38 mm size, 42 mm size, face, in this order.
    void encodeWithCoder(core::KeyedArchiver& coder) const override;
    static void registerArchiveClass();

    std::optional<gfx::Color> textColor;
    std::optional<std::string> fontName;
    double textLineHeight = 0; // a line-height multiple; 0 leaves the style's
    // Not coded.
    double textSize = 0;
    std::optional<gfx::Color> onelineBackgroundColor;

    double textSize38mm() const { return m_textSize38mm; }
    double textSize42mm() const { return m_textSize42mm; }

private:
    double m_textSize38mm = 0;
    double m_textSize42mm = 0;
};

// The tones by name, loaded only by refreshTones. Thread-safe.
class HVQWatchToneCollection {
public:
    using Tones = std::map<std::string, std::shared_ptr<HVQWatchTone const>, std::less<>>;
    static constexpr std::string_view fallbackToneName = "news";

    static HVQWatchToneCollection& sharedManager();

    // None until the first refreshTones.
    std::optional<Tones> availableTones() const;
    void refreshTones();
    // The named tone, else the "news" tone; none when neither is loaded.
    std::shared_ptr<HVQWatchTone const> toneWithName(std::string_view name) const;
    std::string description() const;

    static Tones tonesParsedFromPlist();
    // An empty dictionary when the plist is missing or damaged.
    static core::Value tonesDictionaryFromPlist();
    static std::optional<std::string> tonePath();

    void resetForTesting();

private:
    HVQWatchToneCollection() = default;

    mutable std::mutex m_mutex; // guards m_tones
    std::optional<Tones> m_tones;
};
