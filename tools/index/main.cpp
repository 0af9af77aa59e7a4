// Queries the app's search index from outside the app, as the system's
// search would: hovaquin-index [--home DIR] [--domain NAME | QUERY...]
// prints one line per item: its identifier, its domain and its title.
#include "platform/core/Container.h"
#include "platform/system/SearchableIndex.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    std::string query;
    std::string domain;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--home" && i + 1 < argc) {
            // The container the app was run on (HVQ_HOME).
            ::setenv("HVQ_HOME", argv[++i], 1);
        } else if (arg == "--domain" && i + 1 < argc) {
            domain = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            std::printf("usage: hovaquin-index [--home DIR] [--domain NAME | QUERY...]\n");
            return 0;
        } else {
            query += (query.empty() ? "" : " ") + arg;
        }
    }
    sys::SearchableIndex index(sys::SearchableIndex::defaultPath());
    auto items = domain.empty() ? index.search(query, 100) : index.itemsInDomain(domain);
    if (!items) {
        std::fprintf(stderr, "hovaquin-index: %s\n", items.error().localizedDescription().c_str());
        return 1;
    }
    for (auto const& item : *items)
        std::printf("%s\t%s\t%s\n", item.uniqueIdentifier.c_str(), item.domainIdentifier.c_str(), item.title.c_str());
    return 0;
}
