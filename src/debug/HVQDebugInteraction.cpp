/*
 * Records what happens in testers' builds as lists of interactions, grouped by category in one map
 * that lives in memory for the whole run. Logging appends to that map, and writeToFileIfDebugBuild
 * copies it into a keyed archive, one file per run, in the caches folder. Reading checks a file
 * name, unarchives the file into the same map type and renders a list as an HTML table, so the
 * current run and an earlier one share the rendering code. Archive classes are registered before a
 * read or a write, and store builds neither log nor write.
 */
#include "debug/HVQDebugInteraction.h"

#include "config/HVQConfiguration.h"
#include "debug/HVQDebugHTML.h"

#include "platform/core/Container.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Json.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/Log.h"
#include "platform/core/Strings.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Application.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view debugLogsFolder = "debug-logs";

// A session file's root: each category with its interactions, in order.
class SessionArchive : public core::Coding {
public:
    // This name is registered for the archive class, so changing it cuts off session files already
    // written under the old one.
    static constexpr std::string_view className = "HVQDebugInteractionSession";
    SessionArchive() = default;
    explicit SessionArchive(core::KeyedUnarchiver& coder)
    {
        // Names and lists are paired by position: names[0] belongs to "NS.object.0", names[1] to
        // "NS.object.1". Decoding and encodeWithCoder must keep to the same numbering.
        auto names = coder.decodeStrings("NS.keys");
        for (std::size_t i = 0; i < names.size(); ++i)
            categories[names[i]] = coder.decodeOwnedObjects<HVQDebugInteraction>(fmt::format("NS.object.{}", i));
    }
    void encodeWithCoder(core::KeyedArchiver& coder) const override
    {
        std::vector<std::string> names;
        for (auto const& [name, list] : categories)
            names.push_back(name);
        coder.encodeStrings("NS.keys", names);
        // This second pass over the unchanged map meets the categories in the same order as the
        // first, which is what makes the index match the name's position.
        std::size_t i = 0;
        for (auto const& [name, list] : categories)
            coder.encodeObjects(fmt::format("NS.object.{}", i++), list);
    }
    std::string_view archiveClassName() const override { return className; }

    HVQDebugInteraction::Categories categories;
};

HVQDebugInteraction::Categories& sessionCategories()
{
    // Allocated once and never freed, so that code running during static destruction can still
    // log.
    static auto* categories = new HVQDebugInteraction::Categories();
    return *categories;
}

bool lessIgnoringCase(std::string const& a, std::string const& b)
{
    // The characters are taken as unsigned because std::tolower is undefined for negative values,
    // which bytes above 127 would give where char is signed.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
        [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
}

std::vector<std::string> sortedNames(HVQDebugInteraction::Categories const& categories)
{
    std::vector<std::string> names;
    for (auto const& [name, list] : categories)
        names.push_back(name);
    // "Ads" and "ads" compare equal here, so the stable sort keeps them in the map's order, "Ads"
    // first.
    std::stable_sort(names.begin(), names.end(), lessIgnoringCase);
    return names;
}

core::DateFormatter const& rowDateFormatter()
{
    static core::DateFormatter const* const formatter = [] {
        auto* f = new core::DateFormatter();
        // Quoted parts are literal text, and the line breaks show because the row puts the date
        // inside a pre element. 15:07:09.123 on March 4 gives "Mar 04", "15:07" and "09.123s",
        // with blank lines between.
        f->setDateFormat("MMM' 'dd'\n\n'H:mm'\n\n'ss.SSS's'");
        return f;
    }();
    return *formatter;
}

}

void registerDebugInteractionArchiveClasses()
{
    // The reading and the writing path both call this, so the flag keeps the registration to a
    // single run, even across threads.
    static std::once_flag once;
    std::call_once(once, [] {
        core::ArchiveClassRegistry::registerClass<HVQDebugInteraction>(std::string(HVQDebugInteraction::className));
        core::ArchiveClassRegistry::registerClass<SessionArchive>(std::string(SessionArchive::className));
    });
}

HVQDebugInteraction::HVQDebugInteraction(core::KeyedUnarchiver& coder)
{
    // A field missing from the file falls back to a default and does not fail the whole session.
    date = coder.decodeDate("date").value_or(core::Date());
    name = coder.decodeString("name").value_or("");
    userInfo = coder.decodeValue("userInfo");
    applicationState = coder.decodeInt32("applicationState");
    networkStatus = static_cast<std::uint32_t>(coder.decodeInt64("networkStatus"));
}

void HVQDebugInteraction::encodeWithCoder(core::KeyedArchiver& coder) const
{
    coder.encodeDate("date", date);
    coder.encodeString("name", name);
    coder.encodeValue("userInfo", userInfo);
    coder.encodeInt32("applicationState", applicationState);
    // Widened to 64 bits because an unsigned 32-bit value may not fit a signed 32-bit field; the
    // decoder narrows it back without loss.
    coder.encodeInt64("networkStatus", networkStatus);
}

void HVQDebugInteraction::logInteractionWithCategory(
    std::string const& category, std::string const& name, core::Value const& userInfo)
{
    if (HVQConfiguration::isAppStore())
        return;
    // An empty category yields no list, and the interaction is then dropped silently.
    if (auto* list = interactionsForCategory(category))
        list->push_back(interactionWithCategory(category, name, userInfo));
}

std::shared_ptr<HVQDebugInteraction> HVQDebugInteraction::interactionWithCategory(
    std::string const&, std::string const& name, core::Value const& userInfo)
{
    // The category parameter is unnamed because the object does not store it; the map key alone
    // says where an interaction belongs.
    auto interaction = std::make_shared<HVQDebugInteraction>();
    interaction->date = core::Date::now();
    interaction->name = name;
    interaction->userInfo = userInfo;
    // Network and application state are captured now, since by the time the page is shown they may
    // have changed.
    interaction->networkStatus = static_cast<std::uint32_t>(net::Reachability::shared().status());
    interaction->applicationState = static_cast<std::int32_t>(ui::Application::shared().applicationState());
    return interaction;
}

std::vector<std::shared_ptr<HVQDebugInteraction>>* HVQDebugInteraction::interactionsForCategory(
    std::string const& category)
{
    if (category.empty())
        return nullptr;
    // Asking for a list creates it, so a category can be listed with no interactions. Map nodes do
    // not move, so the pointer survives later additions and is invalidated by resetForTesting.
    return &sessionCategories()[category];
}

HVQDebugInteraction::Categories const& HVQDebugInteraction::categories() { return sessionCategories(); }

std::vector<std::string> HVQDebugInteraction::currentInteractionCategories()
{
    return sortedNames(sessionCategories());
}

std::string HVQDebugInteraction::htmlForInteractionsWithCategory(std::string const& category)
{
    auto const& all = sessionCategories();
    // Uses find and not the subscript, so that viewing an unknown category does not add it to the
    // session.
    auto found = all.find(category);
    return htmlForInteractions(
        found == all.end() ? std::vector<std::shared_ptr<HVQDebugInteraction>>() : found->second);
}

std::string HVQDebugInteraction::htmlForInteractions(
    std::vector<std::shared_ptr<HVQDebugInteraction>> const& interactions)
{
    // Without a doctype, browsers lay the page out in quirks mode, where the unitless height of
    // 100 counts as pixels. That matches the 100 the script compares against, so the first click
    // on a block opens it.
    std::string html = "<html><head><style>body {font-family:Arial;} table {width:100%;} "
                       "td {border-top:1px solid #ccc; padding:10px; overflow:hidden;} .codeblock {height:100;} "
                       ".networkCondition {font-size:0.5em;} .UIApplicationStateBackground {background-color:#838894;} "
                       ".UIApplicationStateInactive {background-color:#D4D5BC;}</style></head><body>";
    html += "<table>";
    for (auto const& interaction : interactions)
        if (interaction)
            html += interaction->hypertextMarkupTableRowForDebugDisplay();
    html += "</table>";
    html += debugCodeblockToggleScript();
    html += "</body></html>";
    return html;
}

std::string HVQDebugInteraction::hypertextMarkupTableRowForDebugDisplay() const
{
    std::string rowClass = applicationState == 2 ? " class='UIApplicationStateBackground'"
        : applicationState == 1                  ? " class='UIApplicationStateInactive'"
                                                 : "";
    char const* network = networkStatus == 0 ? "OFFLINE" : networkStatus == 1 ? "3G" : networkStatus == 2 ? "WIFI" : "";
    // The text stays empty for a null value and for one that is not a dictionary, such as a plain
    // string. A dictionary that JSON cannot express gets a fixed message, so the writer is not
    // called on it.
    std::string info;
    if (!userInfo.isNull()) {
        if (userInfo.isDictionary() && core::Json::isValidJSONObject(userInfo))
            info = core::Json::write(userInfo, { .pretty = true });
        else if (userInfo.isDictionary())
            info = "invalid JSON object";
    }
    // Date, name and info are escaped because they may hold markup characters; the row class and
    // network label come from the fixed literals above.
    return fmt::format("<tr{}><td><pre>{}</pre></td><td class='networkCondition'>{}</td><td>{}</td>"
                       "<td><pre class='codeblock'>{}</pre></td></tr>",
        rowClass, core::escapedForHTML(rowDateFormatter().stringFromDate(date)), network, core::escapedForHTML(name),
        core::escapedForHTML(info));
}

std::string HVQDebugInteraction::cachePath()
{
    return (fs::path(core::Container::cachesPath()) / std::string(debugLogsFolder)).string();
}

std::string const& HVQDebugInteraction::currentSessionIdentifier()
{
    // Computed once, so repeated writes in a run go to one file. The underscores matter:
    // titleForDebugSessionWithIdentifier splits the name at them.
    static std::string const identifier = [] {
        core::DateFormatter formatter;
        formatter.setDateFormat("MMM-dd'_'HH'_'mm'_'ss");
        return "DebugSession_" + formatter.stringFromDate(core::Date::now());
    }();
    return identifier;
}

void HVQDebugInteraction::writeToFileIfDebugBuild()
{
    if (HVQConfiguration::isAppStore())
        return;
    registerDebugInteractionArchiveClasses();
    auto& application = ui::Application::shared();
    // The expiration handler needs the identifier that beginBackgroundTask is yet to return, so
    // both sides reach it through this shared pointer.
    auto task = std::make_shared<ui::BackgroundTaskIdentifier>();
    *task = application.beginBackgroundTask([task] { ui::Application::shared().endBackgroundTask(*task); });
    std::error_code error;
    // A failure here is not checked separately; it surfaces as a failed write, which is logged
    // below.
    fs::create_directories(cachePath(), error);
    auto archive = std::make_shared<SessionArchive>();
    // Copies the map and its lists, but the interactions themselves are shared with the running
    // session.
    archive->categories = sessionCategories();
    auto path = (fs::path(cachePath()) / currentSessionIdentifier()).string();
    if (auto written = core::KeyedArchiver::archiveRootObject(archive, path); !written)
        core::log::warning("debug session not written: {}", written.error().localizedDescription());
    application.endBackgroundTask(*task);
}

std::vector<std::string> HVQDebugInteraction::previousDebugSessionPaths()
{
    std::vector<std::string> names;
    std::error_code error;
    // The error code overloads keep a missing folder from throwing: the loop then does not start,
    // and the result is empty.
    for (auto it = fs::directory_iterator(cachePath(), error); !error && it != fs::directory_iterator();
         it.increment(error))
        if (it->is_regular_file(error))
            names.push_back(it->path().filename().string());
    // The order follows the name's text, not the file's time, and the reversal below makes it
    // descending.
    std::stable_sort(names.begin(), names.end(), lessIgnoringCase);
    std::reverse(names.begin(), names.end());
    return names;
}

std::vector<std::string> HVQDebugInteraction::previousDebugSessions() { return previousDebugSessionPaths(); }

std::optional<HVQDebugInteraction::Categories> HVQDebugInteraction::categoriesForSessionWithIdentifier(
    std::string const& identifier)
{
    registerDebugInteractionArchiveClasses();
    // The identifier names a file of the folder and nothing else.
    if (identifier.empty() || identifier.find('/') != std::string::npos || identifier == "." || identifier == "..")
        return std::nullopt;
    auto path = (fs::path(cachePath()) / identifier).string();
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return std::nullopt;
    // A file that cannot be unarchived, or that holds no root object, counts as no session, just
    // as a missing file does.
    auto archive = core::KeyedUnarchiver::unarchiveObjectWithFile<SessionArchive>(path);
    if (!archive.ok() || !*archive)
        return std::nullopt;
    return (*archive)->categories;
}

std::vector<std::string> HVQDebugInteraction::interactionCategoriesForSessionWithIdentifier(
    std::string const& identifier)
{
    auto categories = categoriesForSessionWithIdentifier(identifier);
    // An unreadable session gives an empty list, which a caller cannot tell from a session without
    // categories.
    return categories ? sortedNames(*categories) : std::vector<std::string>();
}

std::string HVQDebugInteraction::htmlForInteractionsWithCategory(
    std::string const& category, std::string const& session)
{
    // The file is read again on each call, so a session deleted in the meantime gives a page with
    // an empty table.
    auto categories = categoriesForSessionWithIdentifier(session);
    if (!categories)
        return htmlForInteractions({});
    auto found = categories->find(category);
    return htmlForInteractions(
        found == categories->end() ? std::vector<std::shared_ptr<HVQDebugInteraction>>() : found->second);
}

std::optional<std::string> HVQDebugInteraction::titleForDebugSessionWithIdentifier(std::string const& identifier)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        // Each underscore ends a part, and the rest after the last one is a part too, so "a_b_c"
        // gives three and is refused below. "DebugSession_Mar-04_15_07_09" gives five, of which
        // the second to fourth are used.
        auto end = identifier.find('_', start);
        parts.push_back(identifier.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (parts.size() < 4)
        return std::nullopt;
    return fmt::format("{} at {}:{}", parts[1], parts[2], parts[3]);
}

void HVQDebugInteraction::deleteAllPreviousSessionData()
{
    // The whole folder goes, including the current run's file if it was written. The log in memory
    // stays, and the next write creates the folder again.
    std::error_code error;
    if (fs::exists(cachePath(), error))
        fs::remove_all(cachePath(), error);
}

// Clears the memory only: files and the session identifier stay as they are.
void HVQDebugInteraction::resetForTesting() { sessionCategories().clear(); }
