#pragma once

#include "accounts/HVQUser.h"
#include "saved/HVQReadingList.h"

#include "platform/net/URLRequest.h"

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::string_view HVQReadingListServicePath = "/reading-list/v2";
// Answers are small; a longer one is cut off and fails, so an endless answer
// cannot hold a request open or fill the memory.
inline constexpr std::uint64_t HVQReadingListMaximumAnswerBytes = 4 * 1024 * 1024;

// The service's address: the publisher's web site (whose session cookie the
// service checks) and the service's path.
std::string HVQReadingListBaseURLString();

// One request to the reading-list service, before the account facade makes
// it authentic.
class HVQReadingListRequest {
public:
    virtual ~HVQReadingListRequest() = default;
    virtual net::URLRequest URLRequest() const = 0;
    virtual HVQUserPtr const& user() const = 0;
    virtual HVQReadingListRequestType type() const = 0;
};

class HVQReadingListFetchRequest : public HVQReadingListRequest {
public:
    HVQReadingListFetchRequest(std::int64_t readingListType, std::int64_t limit, std::int64_t offset, HVQUserPtr user);

    std::int64_t readingListType() const { return m_readingListType; }
    std::int64_t limit() const { return m_limit; }
    std::int64_t offset() const { return m_offset; }
    // "archive" for 3, "read" for 2, "active" for every other value.
    std::string readingListTypeString() const;
    std::string requestURLString() const;

    net::URLRequest URLRequest() const override;
    HVQUserPtr const& user() const override { return m_user; }
    HVQReadingListRequestType type() const override { return HVQReadingListRequestTypeFetch; }

private:
    std::int64_t m_readingListType;
    std::int64_t m_limit;
    std::int64_t m_offset;
    HVQUserPtr m_user;
};

class HVQReadingListUpdateRequest : public HVQReadingListRequest {
public:
    HVQReadingListUpdateRequest(HVQReadingListUpdateAction action, std::string assetURLString, HVQUserPtr user);

    HVQReadingListUpdateAction action() const { return m_action; }
    std::string const& assetURLString() const { return m_assetURLString; }
    // "POST" to add, "DELETE" to remove, "PUT" to mark read.
    std::string HTTPMethodString() const;
    // {"URL":"..."} written by the JSON writer, so any URL stays one string.
    std::string HTTPBodyString() const;

    net::URLRequest URLRequest() const override;
    HVQUserPtr const& user() const override { return m_user; }
    HVQReadingListRequestType type() const override { return HVQReadingListRequestTypeUpdate; }

private:
    HVQReadingListUpdateAction m_action;
    std::string m_assetURLString;
    HVQUserPtr m_user;
};
