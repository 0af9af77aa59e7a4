#pragma once

#include "parsing/iDataParserDelegate.h"

#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Section feeds a tester copied into Documents as "NAME.json": listed by
// name, read as sections of the older feed format, stored like downloaded
// ones, and shown. A name from the section list keeps its entry (rank,
// title, choice); any other becomes "debug.local.section". Never in store
// builds.
class HVQLocalSectionLoader : public iDataParserDelegate, public std::enable_shared_from_this<HVQLocalSectionLoader> {
public:
    static constexpr char const* localSectionFeedName = "debug.local.section";

    // None in store builds.
    static std::shared_ptr<HVQLocalSectionLoader> sharedLoader();

    static std::vector<std::string> localSectionFileNames();
    // Only plain names of Documents files; none for a name with a path in it.
    static std::optional<std::string> filePathForName(std::string const& name);
    static std::string topLevelFeedPath();

    // Whether the file was read and handed to the store.
    bool loadLocalSectionWithName(std::string const& name);
    std::optional<core::Dictionary> sectionInfoDictForUniqueFeedName(std::string const& name) const;
    core::Value sectionInfoForUniqueFeedName(std::string const& name) const;

    void insertOrUpdateSection(std::shared_ptr<HVQSection> const& section, bool isUpdatingAllSections) override;
    void allSectionsParsed() override { }
};
