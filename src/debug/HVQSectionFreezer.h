#pragma once

#include "platform/core/Date.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class HVQSection;
namespace ui {
class ViewController;
}

inline constexpr std::string_view HVQSectionFreezerExtension = ".sectionArchive";

// Copies of sections exactly as the app holds them, kept in Documents/freezer
// so a tester can bring a front back later or mail it; raw feeds can be kept
// in Documents/frozenFeeds. A file is named by the feed, the date and the
// 24-hour time with seconds (a suffix when that name is taken), so no freeze
// replaces another; the names shown map back to files through the listing.
// Main thread only.
class HVQSectionFreezer {
public:
    // None in store builds.
    static HVQSectionFreezer* sharedFreezer();

    // Whether the section was written.
    bool freezeSection(std::shared_ptr<HVQSection> const& section);
    // "business$$2027-03-04$$15-07-09.sectionArchive" (the feed name kept to
    // letters, digits, '-', '_' and '.').
    static std::string filenameForSection(HVQSection const& section, core::Date date);
    // Display names ("business 2027-03-04 15-07-09"), sorted.
    std::vector<std::string> persistedFrozenSectionNames() const;
    std::shared_ptr<HVQSection> sectionWithFrozenName(std::string const& displayName);
    std::shared_ptr<HVQSection> sectionWithFileName(std::string const& fileName) const;
    void destroyFrozenSections();
    std::shared_ptr<HVQSection> lastRetreivedSection() const;
    std::optional<std::string> const& lastFrozenFilename() const { return m_lastFrozenFilename; }
    bool canEmail() const;
    void emailLastRetrievedSection(ui::ViewController& from);

    bool freezeFeedDictionary(core::Value const& feed, std::string const& name);
    void emailFeeds(ui::ViewController& from);

    static std::string freezerDirectoryPath();
    static std::string feedDictDirectoryPath();
    // Makes the folder, replacing a file of its name.
    static bool createDirectoryIfNeededAtPath(std::string const& path);

    void resetForTesting() { m_lastFrozenFilename.reset(); }

private:
    std::optional<std::string> m_lastFrozenFilename;
};
