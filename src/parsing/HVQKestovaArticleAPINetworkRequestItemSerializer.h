#pragma once

#include "parsing/HVQArticleAPINetworkRequestItemSerializing.h"

#include "network/HVQKestovaURLRequestSerializer.h"

#include <string>

// Signed GETs of the content service's article API:
//   <article-API base URL> "/" <item> "," <item> "," ...
// Items are asset ids in decimal or request strings of article URLs. Each
// item is escaped as one path segment ("/", "?", "#", "%" and "," included),
// so no item can reach another path, a query or the item list's separators;
// the service unescapes each item after splitting at the commas.
class HVQKestovaArticleAPINetworkRequestItemSerializer : public HVQArticleAPINetworkRequestItemSerializing {
public:
    // None makes a new request serializer.
    explicit HVQKestovaArticleAPINetworkRequestItemSerializer(
        std::shared_ptr<HVQKestovaURLRequestSerializer> kestovaRequestSerializer = nullptr);

    std::shared_ptr<HVQKestovaURLRequestSerializer> const& kestovaRequestSerializer() const
    {
        return m_kestovaRequestSerializer;
    }
    void setKestovaRequestSerializer(std::shared_ptr<HVQKestovaURLRequestSerializer> serializer);

    std::shared_ptr<HVQNetworkRequestItem> requestItemWithURLs(std::vector<core::URL> const& URLs) const override;
    std::shared_ptr<HVQNetworkRequestItem> requestItemWithIDs(std::vector<std::int64_t> const& IDs) const override;
    // Items as they are, unescaped; none for an empty list.
    std::shared_ptr<HVQNetworkRequestItem> requestItemWithPathArray(std::vector<std::string> const& items) const;
    // A path as pathFromPathArray makes it. One that could leave the batch
    // folder (a "/", "?", "#", a character no path may hold, or a dot
    // segment) gives none.
    std::shared_ptr<HVQNetworkRequestItem> requestItemWithPath(std::string_view path) const override;

    // The whole URL for ".app.html" pages is their story name; any other
    // URL is its absolute string without "?" and its query.
    static std::string requestStringFromURL(core::URL const& URL);
    // Each item escaped and followed by ",".
    static std::string pathFromPathArray(std::vector<std::string> const& items);
    static std::string escapedPathItem(std::string_view item);

private:
    std::shared_ptr<HVQKestovaURLRequestSerializer> m_kestovaRequestSerializer;
};
