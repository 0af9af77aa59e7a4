#pragma once

#include "demo/ContentGenerator.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace demo {

// The publisher's two site-search services over the served newspaper: the
// ADD service ("response"/"docs", ISO dates, relative thumbnail paths) and
// the CSE service ("results"/"results", yyyyMMdd dates, absolute thumbnails).
// Stories are indexed with SQLite's FTS5 in a private in-memory database,
// ranked by bm25; each page holds pageSize results and pages past the end
// are empty. Thread-safe.
class SiteSearch {
public:
    static constexpr std::string_view addPath = "/services/add/v1/sitesearch.json";
    static constexpr std::string_view csePath = "/services/cse/v2/sitesearch.json";
    static constexpr int pageSize = 10;

    SiteSearch();
    ~SiteSearch();

    struct Reply {
        int status = 200;
        std::string body;
    };
    // Null for a path that is neither service. The index follows the content
    // set it is given (built again when another set comes).
    std::optional<Reply> answer(std::shared_ptr<ContentSet const> const& content, std::string const& path,
        std::multimap<std::string, std::string> const& params);

    // A query's words past these are left out: a reader types a few, and a
    // query of thousands would hold the index for seconds.
    static constexpr std::size_t maximumTerms = 16;
    static constexpr std::size_t maximumTermBytes = 64;

    // The words of a query as an FTS5 expression that cannot be misread:
    // every word quoted, all of them required, each once, maximumTerms at
    // most. Empty when there is no word.
    static std::string matchExpression(std::string_view query);

private:
    struct Index;
    std::mutex m_mutex; // guards the index pointer; a query runs without it
    std::shared_ptr<Index> m_index;
    std::shared_ptr<ContentSet const> m_indexed;
};

}
