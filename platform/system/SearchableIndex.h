#pragma once

#include "platform/core/Error.h"
#include "platform/core/Result.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sys {

// One entry of the on-device search index.
struct SearchableItem {
    std::string uniqueIdentifier;
    std::string domainIdentifier;
    std::string contentType;
    std::string title;
    std::optional<std::string> contentDescription;
    std::optional<std::string> thumbnailURL;

    bool operator==(SearchableItem const&) const = default;
};

// The device's search index, kept as an SQLite database with a full-text
// table in the container ("Library/SearchIndex/index.sqlite"), so another
// process (the hovaquin-index tool) can query it. An item indexed again
// under its identifier replaces the old one. Writes run on a queue of their
// own and report there; searches run on the caller's thread.
class SearchableIndex {
public:
    static constexpr std::string_view errorDomain = "com.hovaquin.searchIndex";

    static SearchableIndex& defaultSearchableIndex();
    static std::string defaultPath();
    explicit SearchableIndex(std::string path);
    ~SearchableIndex();
    SearchableIndex(SearchableIndex const&) = delete;
    SearchableIndex& operator=(SearchableIndex const&) = delete;

    void indexSearchableItems(
        std::vector<SearchableItem> items, std::function<void(core::Error const* error)> completionHandler);
    // Words of the query, each a prefix, in the title and description; best first.
    core::Result<std::vector<SearchableItem>> search(std::string const& query, std::size_t limit = 20) const;
    core::Result<std::vector<SearchableItem>> itemsInDomain(std::string const& domainIdentifier) const;

    std::string const& path() const { return m_path; }

private:
    struct Impl;
    std::string m_path;
    std::unique_ptr<Impl> m_impl;
};

}
