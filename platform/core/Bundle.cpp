/*
 * Finds the resources folder once, then serves file paths, the info dictionary and translated
 * strings from it. Lookups go through resourcePath(), which searches on first use and keeps the
 * answer; the dictionary and each strings table are likewise loaded on first request and kept,
 * failures included. One mutex guards these cached values and the test override. It is not
 * recursive, so methods that need the path fetch it before they lock. References handed out from
 * the cached values last until resetForTesting() drops them.
 */
#include "platform/core/Bundle.h"

#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"

#include <cstdlib>

#include <climits>
#include <unistd.h>

namespace core {

namespace {

    std::string testResourcePath; // guarded by the main bundle's mutex

    // The root is its own parent: "/a/b" gives "/a", while "/a", "/" and a path without a slash
    // give "/". The upward search in findResources() relies on this to end.
    std::string parentOf(std::string const& path)
    {
        auto slash = path.find_last_of('/');
        if (slash == std::string::npos || slash == 0)
            return "/";
        return path.substr(0, slash);
    }

    std::string executableFolder()
    {
        char buffer[PATH_MAX];
        // readlink writes no terminating null, so the string below is built from the returned
        // length.
        ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        if (length <= 0)
            return {};
        return parentOf(std::string(buffer, static_cast<size_t>(length)));
    }

    bool isFolder(std::string const& path)
    {
        bool isDirectory = false;
        return FileManager::defaultManager().fileExists(path, &isDirectory) && isDirectory;
    }

    std::string findResources()
    {
        // An empty variable counts as unset; any other value is returned as it stands, ahead of
        // the search.
        if (char const* fromEnvironment = std::getenv("HVQ_RESOURCES"); fromEnvironment && *fromEnvironment)
            return fromEnvironment;
        std::string folder = executableFolder();
        if (folder.empty())
            return {};
        if (isFolder(joinPath(folder, "resources")))
            return joinPath(folder, "resources");
        auto& files = FileManager::defaultManager();
        // Up through the build tree; the repository's root (it holds .git) is the last folder looked at.
        for (std::string dir = parentOf(folder);; dir = parentOf(dir)) {
            // Tested before .git, so the repository's root can itself match before the loop stops
            // there.
            if (files.fileExists(joinPath(dir, "resources/Info.plist")))
                return joinPath(dir, "resources");
            if (files.fileExists(joinPath(dir, ".git")) || dir == "/")
                break;
        }
        return {};
    }

    // A resource name may name a file in a subfolder, never one outside the bundle.
    bool staysInside(std::string_view part)
    {
        if (!part.empty() && part.front() == '/')
            return false;
        size_t start = 0;
        while (start <= part.size()) {
            size_t end = part.find('/', start);
            if (end == std::string_view::npos)
                end = part.size();
            // Whole components are compared: "a/../b" is refused, while "a..b" passes. An empty
            // part passes too, which lets callers leave out ext or subdirectory.
            if (part.substr(start, end - start) == "..")
                return false;
            start = end + 1;
        }
        return part.find('\0') == std::string_view::npos;
    }

}

Bundle& Bundle::main()
{
    static Bundle bundle;
    return bundle;
}

std::string const& Bundle::resourcePath() const
{
    std::lock_guard lock(m_mutex);
    if (!m_resourcePath) {
        // An empty result is stored as well, so a failed search runs and warns once, not on every
        // call.
        m_resourcePath = testResourcePath.empty() ? findResources() : testResourcePath;
        if (m_resourcePath->empty())
            log::warning("bundle: no resources folder found (set HVQ_RESOURCES)");
    }
    return *m_resourcePath;
}

std::optional<std::string> Bundle::pathForResource(
    std::string_view name, std::string_view ext, std::string_view subdirectory) const
{
    if (name.empty() || !staysInside(name) || !staysInside(ext) || !staysInside(subdirectory)
        || ext.find('/') != std::string_view::npos)
        return std::nullopt;
    std::string const& root = resourcePath();
    if (root.empty())
        return std::nullopt;
    std::string file(name);
    if (!ext.empty()) {
        file += '.';
        file += ext;
    }
    auto& files = FileManager::defaultManager();
    // For name "a", ext "png" and subdirectory "img" this tries img/a.png, then
    // en.lproj/img/a.png, so a file outside en.lproj wins over one inside it.
    for (std::string base : { joinPath(root, subdirectory), joinPath(joinPath(root, "en.lproj"), subdirectory) }) {
        std::string candidate = joinPath(base, file);
        if (files.fileExists(candidate))
            return candidate;
    }
    return std::nullopt;
}

Value const& Bundle::infoDictionary() const
{
    // Fetched before the lock: resourcePath() takes the same mutex and would deadlock under it.
    std::string path = joinPath(resourcePath(), "Info.plist");
    std::lock_guard lock(m_mutex);
    if (!m_info) {
        // Stored first, so that after a failed read the empty dictionary stays and later calls
        // neither read the file nor warn again.
        m_info = Value(Dictionary());
        if (auto bytes = readFile(path); !bytes) {
            log::warning("bundle: cannot read {}: {}", path, bytes.error().localizedDescription());
        } else if (auto plist = PropertyList::read(*bytes); !plist || !plist->isDictionary()) {
            log::warning("bundle: {} is not a dictionary property list", path);
        } else {
            m_info = std::move(*plist);
        }
    }
    return *m_info;
}

std::optional<std::string> Bundle::bundleIdentifier() const
{
    if (auto const* identifier = infoDictionary()[BundleIdentifierKey].asString(); identifier && !identifier->empty())
        return std::string(*identifier);
    return std::nullopt;
}

StringsTable const& Bundle::table(std::string_view name) const
{
    std::string path = joinPath(resourcePath(), "en.lproj/" + std::string(name) + ".strings");
    std::lock_guard lock(m_mutex);
    auto found = m_tables.find(name);
    if (found != m_tables.end())
        return *found->second;
    auto table = std::make_unique<StringsTable>();
    // A refused name, an unreadable file and a parse failure all leave the table empty. It is
    // still stored under the name, so the file is not tried again.
    if (staysInside(name) && name.find('/') == std::string_view::npos) {
        if (auto bytes = readFile(path)) {
            if (auto parsed = parseStringsFile(*bytes))
                *table = std::move(*parsed);
            else
                log::warning("bundle: {}: {}", path, parsed.error().localizedDescription());
        }
    }
    return *m_tables.emplace(std::string(name), std::move(table)).first->second;
}

std::string Bundle::localizedString(std::string_view key, std::string_view value, std::string_view tableName) const
{
    auto const& strings = table(tableName.empty() ? std::string_view("Localizable") : tableName);
    // Searched without the lock, which works because a stored table is not changed afterwards. A
    // translation that is present but empty is returned as it is; the fallback serves missing keys
    // only.
    if (auto found = strings.find(std::string(key)); found != strings.end())
        return found->second;
    return std::string(value.empty() ? key : value);
}

void Bundle::setResourcePathForTesting(std::string path)
{
    // Has to come before the lock and the assignment, since the reset takes the mutex itself and
    // clears testResourcePath.
    resetForTesting();
    Bundle& bundle = main();
    std::lock_guard lock(bundle.m_mutex);
    testResourcePath = std::move(path);
}

void Bundle::resetForTesting()
{
    Bundle& bundle = main();
    std::lock_guard lock(bundle.m_mutex);
    testResourcePath.clear();
    bundle.m_resourcePath.reset();
    bundle.m_info.reset();
    bundle.m_tables.clear();
}

}
