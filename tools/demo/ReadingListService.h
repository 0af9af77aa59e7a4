#pragma once

#include "platform/core/Result.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace demo {

class AccountService;

// The publisher's reading-list service, served on the account server so the
// reader's session cookie reaches it; each account's list lives in SQLite
// ("reading-list.sqlite" in the account data folder). No session: 401.
//
//   GET    /reading-list/v2?limit=L&offset=O&status=active|read|archive
//   POST   /reading-list/v2   {"URL": "..."}   saves (or saves again)
//   DELETE /reading-list/v2   {"URL": "..."}   archives
//   PUT    /reading-list/v2   {"URL": "..."}   marks read
//
// A list keeps the newest 300 active and 100 archived assets: a save past
// that archives the oldest active one, an archive past it drops the oldest.
// Pages hold at most 100 assets.
class ReadingListService {
public:
    static constexpr std::string_view path = "/reading-list/v2";
    static constexpr int maximumActive = 300;
    static constexpr int maximumArchived = 100;
    static constexpr int maximumRead = 300;
    static constexpr int maximumPageSize = 100;

    struct Item {
        std::string url;
        std::string status;
        std::string createdDate;
        std::string updatedDate;
    };
    // An answer given instead of the real one, for a client's bad-input
    // paths: once per request, in order.
    struct CannedAnswer {
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
        // Promise more body than is sent, then close.
        bool cutShort = false;
        // A body that never ends.
        bool endless = false;
    };

    // Opens the database in the folder and serves on the account server.
    static core::Result<std::unique_ptr<ReadingListService>> attach(
        AccountService& accounts, std::string const& dataFolder);
    ~ReadingListService();
    ReadingListService(ReadingListService const&) = delete;
    ReadingListService& operator=(ReadingListService const&) = delete;

    // The account's assets of one status, newest change first.
    std::vector<Item> items(std::int64_t account, std::string const& status) const;
    void addCannedAnswers(std::vector<CannedAnswer> answers);
    // Smaller pages and lists, so a test needs few assets to reach them.
    void setMaximumPageSize(int size);
    void setMaximumCounts(int active, int archived, int read = maximumRead);
    // Requests this service answered (canned ones too): "METHOD path?query".
    std::vector<std::string> requestLog() const;

    struct Impl;

private:
    explicit ReadingListService(std::shared_ptr<Impl>);
    // Shared with the account server's handler, which may outlive this.
    std::shared_ptr<Impl> m_impl;
};

}
