/*
 * Turns a JSON file in Documents into a section of the app. A load checks the file, builds an info
 * dictionary for its name from the section list or from fixed values, and gives both to
 * HVQFeedParser with this loader as delegate. insertOrUpdateSection is the delegate's end of that
 * path: it stores the section, tells the tester and asks the app to switch to it. The loader must
 * be owned by a shared_ptr, because the parser gets a weak pointer to it.
 */
#include "debug/HVQLocalSectionLoader.h"

#include "config/HVQConfiguration.h"
#include "data/HVQDataManager.h"
#include "foundation/HVQAlertView.h"
#include "model/HVQSection.h"
#include "parsing/HVQFeedParser.h"

#include "platform/core/Container.h"
#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/OperationQueue.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

std::string withoutEvery(std::string text, std::string_view part)
{
    // The search resumes where the last match was cut, so "a.json.json" becomes "a". The part must
    // not be empty: an empty one matches without removing anything and the loop would not end.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
    return text;
}

// Section feeds this tool reads are test files, not the section list; a
// larger one is refused rather than read whole.
constexpr std::uintmax_t largestFeed = 64 * 1024 * 1024;

}

std::shared_ptr<HVQLocalSectionLoader> HVQLocalSectionLoader::sharedLoader()
{
    if (HVQConfiguration::isAppStore())
        return nullptr;
    // The pointer is allocated and not deleted, so the loader stays valid while other statics are
    // destroyed at exit.
    static auto* loader = new std::shared_ptr<HVQLocalSectionLoader>(std::make_shared<HVQLocalSectionLoader>());
    return *loader;
}

std::vector<std::string> HVQLocalSectionLoader::localSectionFileNames()
{
    std::vector<std::string> files;
    std::error_code error;
    // Opening and advancing both report through the error code, so an unreadable folder gives a
    // short or empty list instead of an exception.
    for (auto it = fs::directory_iterator(core::Container::documentsPath(), error);
         !error && it != fs::directory_iterator(); it.increment(error))
        files.push_back(it->path().filename().string());
    std::sort(files.begin(), files.end());
    // The section list's own name loses its extension too, so it can be compared with the stripped
    // names below and left out.
    auto hashListBase = withoutEvery(std::string(HVQDataManager::sectionHashListFileName()), ".plist");
    std::vector<std::string> names;
    for (auto const& file : files) {
        if (file.find(".json") == std::string::npos)
            continue;
        auto name = withoutEvery(file, ".json");
        if (name != hashListBase)
            names.push_back(name);
    }
    return names;
}

std::optional<std::string> HVQLocalSectionLoader::filePathForName(std::string const& name)
{
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return std::nullopt;
    return (fs::path(core::Container::documentsPath()) / (name + ".json")).string();
}

std::string HVQLocalSectionLoader::topLevelFeedPath() { return HVQDataManager::sectionHashListPath(); }

std::optional<core::Dictionary> HVQLocalSectionLoader::sectionInfoDictForUniqueFeedName(std::string const& name) const
{
    auto list = HVQSectionHashList(topLevelFeedPath()).read();
    if (!list)
        return std::nullopt;
    auto const* entry = list->find(name);
    if (!entry || !entry->asDictionary())
        return std::nullopt;
    return *entry->asDictionary();
}

core::Value HVQLocalSectionLoader::sectionInfoForUniqueFeedName(std::string const& name) const
{
    core::Dictionary info = sectionInfoDictForUniqueFeedName(name).value_or(core::Dictionary());
    // A listed feed keeps all its entry's values; just the name and the hash are set over them.
    if (info.size() > 0) {
        info.set("sectionName", info["uniqueFeedName"]);
        info.set("sectionHash", core::Value("1000"));
        return core::Value(std::move(info));
    }
    info.set("sectionHash", core::Value("1000"));
    // Unlisted files share one feed name: importing "a" and then "b" gives both the same identity,
    // and only the titles "a (Imported)" and "b (Imported)" differ.
    info.set("uniqueFeedName", core::Value(localSectionFeedName));
    info.set("sectionName", core::Value(localSectionFeedName));
    info.set("rank", core::Value(std::int64_t(100000)));
    info.set("userSelected", core::Value(true));
    info.set("title", core::Value(fmt::format("{} (Imported)", name)));
    return core::Value(std::move(info));
}

bool HVQLocalSectionLoader::loadLocalSectionWithName(std::string const& name)
{
    auto fail = [&] {
        HVQAlertView::displayCompletedWithMessage(fmt::format("Error importing file \"{}.json\"", name), nullptr);
        return false;
    };
    auto path = filePathForName(name);
    std::error_code error;
    // The path is tested before it is dereferenced. If the size can't be read, file_size returns
    // the largest possible value, which is over the limit, so that case is refused as well.
    if (!path || !fs::is_regular_file(*path, error) || fs::file_size(*path, error) > largestFeed)
        return fail();
    std::ifstream in(*path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto document = core::Json::parse(bytes);
    auto info = sectionInfoForUniqueFeedName(name);
    // A document that is not a dictionary, or is an empty one, fails here before a parser is made.
    if (!document || !document->asDictionary() || document->asDictionary()->size() == 0)
        return fail();
    HVQFeedParser parser(weak_from_this());
    if (!parser.parseSectionDictionary(*document, info))
        return fail();
    return true;
}

void HVQLocalSectionLoader::insertOrUpdateSection(
    std::shared_ptr<HVQSection> const& section, bool isUpdatingAllSections)
{
    if (!section)
        return;
    HVQDataManager::sharedDataManager()->insertOrUpdateSection(section, isUpdatingAllSections);
    HVQAlertView::displayCompletedWithMessage(fmt::format("Imported section \"{}\"", section->title()), nullptr);
    // The switch is posted from the main queue and after the section is stored, so observers can
    // already find it there. The captured pointer keeps the section alive until then.
    core::OperationQueue::mainQueue()->addOperation([section] {
        core::Notification notification;
        notification.name = std::string(HVQShouldSwitchToSectionNotification);
        notification.setPayload<HVQSection>(section);
        core::NotificationCenter::defaultCenter().post(notification);
    });
}
