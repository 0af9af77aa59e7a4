#include "debug/HVQSectionFreezer.h"

#include "config/HVQConfiguration.h"
#include "debug/HVQDebugMail.h"
#include "foundation/HVQAlertView.h"
#include "model/HVQModelArchive.h"
#include "model/HVQSection.h"

#include "platform/core/Calendar.h"
#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/PropertyList.h"
#include "platform/ui/AlertView.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

std::string displayNameOf(std::string fileName)
{
    if (fileName.size() >= HVQSectionFreezerExtension.size()
        && fileName.compare(fileName.size() - HVQSectionFreezerExtension.size(), HVQSectionFreezerExtension.size(),
               HVQSectionFreezerExtension)
            == 0)
        fileName.erase(fileName.size() - HVQSectionFreezerExtension.size());
    std::string out;
    for (std::size_t i = 0; i < fileName.size(); ++i) {
        if (fileName.compare(i, 2, "$$") == 0) {
            out += ' ';
            ++i;
        } else {
            out += fileName[i];
        }
    }
    return out;
}

// Only a plain name of a file in the folder.
bool isPlainFileName(std::string const& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
        && name.find('\0') == std::string::npos;
}

std::string safeNamePart(std::string const& text)
{
    std::string out;
    for (unsigned char c : text)
        out += (std::isalnum(c) || c == '-' || c == '_' || c == '.') ? static_cast<char>(c) : '_';
    return out.empty() ? "section" : out;
}

std::vector<std::string> namesIn(std::string const& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator(); it.increment(error))
        if (it->is_regular_file(error))
            names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string readFile(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}

HVQSectionFreezer* HVQSectionFreezer::sharedFreezer()
{
    if (HVQConfiguration::isAppStore())
        return nullptr;
    static auto* freezer = new HVQSectionFreezer();
    return freezer;
}

std::string HVQSectionFreezer::freezerDirectoryPath()
{
    return (fs::path(core::Container::documentsPath()) / "freezer").string();
}

std::string HVQSectionFreezer::feedDictDirectoryPath()
{
    return (fs::path(core::Container::documentsPath()) / "frozenFeeds").string();
}

bool HVQSectionFreezer::createDirectoryIfNeededAtPath(std::string const& path)
{
    std::error_code error;
    if (fs::is_directory(path, error))
        return true;
    fs::remove_all(path, error);
    fs::create_directories(path, error);
    return fs::is_directory(path, error);
}

std::string HVQSectionFreezer::filenameForSection(HVQSection const& section, core::Date date)
{
    auto parts = core::Calendar::current().components(date);
    return fmt::format("{}$${:04}-{:02}-{:02}$${:02}-{:02}-{:02}{}", safeNamePart(section.uniqueFeedName()),
        parts.year.value_or(0), parts.month.value_or(0), parts.day.value_or(0), parts.hour.value_or(0),
        parts.minute.value_or(0), parts.second.value_or(0), HVQSectionFreezerExtension);
}

bool HVQSectionFreezer::freezeSection(std::shared_ptr<HVQSection> const& section)
{
    if (!section || !createDirectoryIfNeededAtPath(freezerDirectoryPath()))
        return false;
    auto fileName = filenameForSection(*section, core::Date::now());
    // A second freeze of the feed within the same second keeps the first.
    auto stem = fileName.substr(0, fileName.size() - HVQSectionFreezerExtension.size());
    std::error_code error;
    for (int n = 2; fs::exists(fs::path(freezerDirectoryPath()) / fileName, error); ++n)
        fileName = fmt::format("{}-{}{}", stem, n, HVQSectionFreezerExtension);
    auto bytes = core::KeyedArchiver::archivedData(section);
    if (!bytes || !core::writeFileAtomically((fs::path(freezerDirectoryPath()) / fileName).string(), *bytes))
        return false;
    m_lastFrozenFilename = fileName;
    return true;
}

std::vector<std::string> HVQSectionFreezer::persistedFrozenSectionNames() const
{
    std::vector<std::string> names;
    for (auto const& file : namesIn(freezerDirectoryPath()))
        if (file.find(HVQSectionFreezerExtension) != std::string::npos)
            names.push_back(displayNameOf(file));
    return names;
}

std::shared_ptr<HVQSection> HVQSectionFreezer::sectionWithFrozenName(std::string const& displayName)
{
    for (auto const& file : namesIn(freezerDirectoryPath())) {
        if (file.find(HVQSectionFreezerExtension) != std::string::npos && displayNameOf(file) == displayName) {
            m_lastFrozenFilename = file;
            return sectionWithFileName(file);
        }
    }
    return nullptr;
}

std::shared_ptr<HVQSection> HVQSectionFreezer::sectionWithFileName(std::string const& fileName) const
{
    if (!isPlainFileName(fileName))
        return nullptr;
    registerModelArchiveClasses();
    auto path = (fs::path(freezerDirectoryPath()) / fileName).string();
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return nullptr;
    auto section = core::KeyedUnarchiver::unarchiveObjectWithFile<HVQSection>(path);
    return section.ok() ? *section : nullptr;
}

void HVQSectionFreezer::destroyFrozenSections()
{
    std::error_code error;
    fs::remove_all(freezerDirectoryPath(), error);
}

std::shared_ptr<HVQSection> HVQSectionFreezer::lastRetreivedSection() const
{
    return m_lastFrozenFilename ? sectionWithFileName(*m_lastFrozenFilename) : nullptr;
}

bool HVQSectionFreezer::canEmail() const { return HVQDebugMail::canSendMail() && m_lastFrozenFilename.has_value(); }

void HVQSectionFreezer::emailLastRetrievedSection(ui::ViewController& from)
{
    auto section = lastRetreivedSection();
    std::optional<std::string> bytes;
    if (section)
        if (auto archived = core::KeyedArchiver::archivedData(section))
            bytes = std::move(*archived);
    if (!section || !bytes) {
        HVQAlertView::displayCompletedWithMessage(
            "No previously retrieved frozen section to share. Unfreeze a section, and try again.", nullptr);
        return;
    }
    HVQDebugMail::present(from, fmt::format("Frozen Section: {}", section->title()),
        "Hey!\n\nPlease find attached a frozen section from the Hovaquin app.\n\nThanks!\n\n\n\n",
        { { *bytes, "application/hovaquin", *m_lastFrozenFilename } });
}

bool HVQSectionFreezer::freezeFeedDictionary(core::Value const& feed, std::string const& name)
{
    if (!feed.isDictionary() || !isPlainFileName(name) || !createDirectoryIfNeededAtPath(feedDictDirectoryPath()))
        return false;
    auto bytes = core::PropertyList::write(feed, core::PropertyListFormat::Xml);
    return bytes && core::writeFileAtomically((fs::path(feedDictDirectoryPath()) / (name + ".plist")).string(), *bytes);
}

void HVQSectionFreezer::emailFeeds(ui::ViewController& from)
{
    std::vector<HVQDebugMail::Attachment> files;
    for (auto const& name : namesIn(feedDictDirectoryPath()))
        if (name.find("plist") != std::string::npos)
            files.push_back({ readFile((fs::path(feedDictDirectoryPath()) / name).string()), "application/xml", name });
    if (files.empty()) {
        auto alert = std::make_shared<ui::AlertView>("No frozen feeds",
            "There are currently no frozen .plist files of feeds. Flip the switch next to \"Capture Feeds\" in the "
            "beta settings to begin freezing them as they arrive.",
            std::weak_ptr<ui::AlertViewDelegate>(), std::string("OK"));
        alert->show();
        return;
    }
    HVQDebugMail::present(from, "Hovaquin app feeds",
        "Hey!\n\nPlease find attached a frozen selection of feeds from the Hovaquin app.\n\nThanks!\n\n\n\n", files);
}
