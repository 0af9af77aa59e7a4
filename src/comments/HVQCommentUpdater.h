/*
 * Declares the write side of commenting: three request types (write, flag, recommend), one answer
 * type, a builder that judges network answers and an updater that sends the requests. Each request
 * offers its body as JSON and turns itself into a URL request for a given environment. The updater
 * passes that optional URL request, an error domain and a matching judge function to one private
 * submit method, shared by the three public ones. Answers are judged on a parsing queue and handed
 * to the completion on the caller's queue.
 */
#pragma once

#include "accounts/HVQUser.h"

#include "platform/core/Error.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/URL.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLResponse.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class HVQAuth;
class HVQNetworkClient;
class HVQNetworkResponse;

// The three domains share the codes 101 to 103 below, so a caller that needs to know what failed
// has to compare the domain as well as the code.
inline constexpr std::string_view HVQCommentWriteErrorDomain = "com.hovaquin.HVQComments.writeCommentErrorDomain";
inline constexpr std::string_view HVQCommentFlagErrorDomain = "com.hovaquin.HVQComments.flagCommentErrorDomain";
inline constexpr std::string_view HVQCommentRecommendErrorDomain
    = "com.hovaquin.HVQComments.recommendCommentErrorDomain";
inline constexpr std::int64_t HVQCommentUpdateErrorRefused = 101;
inline constexpr std::int64_t HVQCommentUpdateErrorRequestFailed = 102;
inline constexpr std::int64_t HVQCommentUpdateErrorAlreadyFlagged = 103;
inline constexpr std::string_view HVQCommentAlreadyFlaggedPhrase = "already submitted an abuse report for comment";

// A comment or reply to post: also the draft the write screen keeps.
class HVQCommentWriteRequest {
public:
    // The write screen passes parentID 0 and type "comment" for a new comment, or the parent's id
    // and "userReply" for a reply. userEmail has no parameter here, so it must be filled in from
    // another source.
    HVQCommentWriteRequest(HVQUserPtr user, std::string userDisplayName, std::string userLocationString,
        std::optional<std::int64_t> parentID, std::string body, std::string type, core::URL articleURL,
        std::string assetTaxonomy, bool notifyViaEmailOnApproval);

    // None when the host is not HTTPS (the session never travels in the clear).
    std::optional<net::URLRequest> writeCommentRequestForEnvironment(
        std::int32_t environment, HVQAuth const* auth) const;
    core::Value jsonObject() const;

    std::optional<std::int64_t> userID;
    std::string userDisplayName;
    std::optional<std::string> userEmail;
    std::string userLocationString;
    std::optional<std::int64_t> parentID;
    std::string body;
    std::string type;
    core::URL articleURL;
    std::string assetTaxonomy;
    bool notifyViaEmailOnApproval;
    // Members are initialised in the order they are declared, not in the order of an initialiser
    // list. This one comes last, after userID and userEmail, so reordering the fields can change
    // what a constructor may still read.
    HVQUserPtr user;
};

// Each value is a separate bit, so several reasons fit into one integer: vulgar (1) with spam (8)
// is 9. A new reason has to take the next unused power of two, 32, or it would overlap existing
// ones.
enum HVQCommentFlagReason : std::uint32_t {
    HVQCommentFlagReasonVulgar = 1,
    HVQCommentFlagReasonInflammatory = 2,
    HVQCommentFlagReasonPersonalAttack = 4,
    HVQCommentFlagReasonSpam = 8,
    HVQCommentFlagReasonOffTopic = 16,
};

class HVQCommentFlagRequest {
public:
    HVQCommentFlagRequest(
        HVQUserPtr user, std::optional<std::int64_t> commentID, core::URL articleURL, std::uint32_t reasons);

    std::optional<net::URLRequest> flagCommentRequestForEnvironment(
        std::int32_t environment, HVQAuth const* auth) const;
    core::Value jsonObject() const;

    static std::map<std::uint32_t, std::string> flagReasonDescriptions();
    static std::optional<std::string> descriptionForFlagReason(std::uint32_t reason);
    static std::optional<std::string> APIKeyForFlagReason(std::uint32_t reason);
    static bool reasonOptionsContainsReason(std::uint32_t options, std::uint32_t reason);
    static std::string APIKeyStringForReasons(std::uint32_t reasons);
    static bool checkForValidReasons(std::uint32_t reasons);

    HVQUserPtr user;
    std::optional<std::int64_t> userID;
    std::optional<std::int64_t> commentID;
    core::URL articleURL;
    // Holds a mask of HVQCommentFlagReason bits, not one enum value, hence the plain integer type.
    std::uint32_t flagReasons;
};

class HVQCommentRecommendationRequest {
public:
    HVQCommentRecommendationRequest(HVQUserPtr user, std::optional<std::int64_t> commentID,
        std::optional<std::int64_t> parentID, core::URL articleURL, bool recommend);

    std::optional<net::URLRequest> recommendCommentRequestForEnvironment(
        std::int32_t environment, HVQAuth const* auth) const;
    core::Value jsonObject() const;

    HVQUserPtr user;
    std::optional<std::int64_t> userID;
    std::optional<std::int64_t> commentID;
    std::optional<std::int64_t> parentID;
    core::URL articleURL;
    bool recommend;
};

// The service's answer to a write, flag or recommendation; a success has no error.
class HVQCommentUpdateResponse {
public:
    HVQCommentUpdateResponse(std::optional<std::int64_t> commentID,
        std::shared_ptr<net::HTTPURLResponse const> URLResponse, std::optional<core::Error> error);

    std::shared_ptr<net::HTTPURLResponse const> URLResponse;
    std::optional<std::int64_t> commentID;
    std::optional<core::Error> error;
};
using HVQCommentWriteResponse = HVQCommentUpdateResponse;
using HVQCommentFlagResponse = HVQCommentUpdateResponse;
using HVQCommentRecommendationResponse = HVQCommentUpdateResponse;

// Judges the answers of the three write-side commands.
class HVQCommentUpdateResponseBuilder {
public:
    // The three judges share one signature, which lets the updater take any of them as its Judge
    // pointer. Their return types are aliases of a single class, so overloads that differ only in
    // those aliases would not compile.
    static HVQCommentWriteResponse commentWriteResponseWithNetworkResponse(HVQNetworkResponse const* response);
    static HVQCommentFlagResponse commentFlagResponseWithNetworkResponse(HVQNetworkResponse const* response);
    static HVQCommentRecommendationResponse commentRecommendationResponseWithNetworkResponse(
        HVQNetworkResponse const* response);
    static core::Value const* dictionaryFromNetworkResponse(HVQNetworkResponse const* response);
};

// Sends writes, flags and recommendations. A request in flight keeps what it
// needs to finish: its completion runs even after the updater that sent it
// was replaced (each return to the foreground makes a new one).
class HVQCommentUpdater {
public:
    using Completion = std::function<void(HVQCommentUpdateResponse const&)>;

    HVQCommentUpdater(std::shared_ptr<HVQNetworkClient> networkClient, std::shared_ptr<HVQAuth> authController);

    void submitWriteRequest(HVQCommentWriteRequest const& request, std::int32_t environment, Completion completion);
    void submitFlagRequest(HVQCommentFlagRequest const& request, std::int32_t environment, Completion completion);
    void submitRecommendationRequest(
        HVQCommentRecommendationRequest const& request, std::int32_t environment, Completion completion);

    // Static, with the response taken by value and the queue shared, so that delivering an answer
    // needs nothing from an updater that may be gone by then.
    static void runCompletion(
        Completion const& completion, HVQCommentUpdateResponse response, std::shared_ptr<core::OperationQueue> queue);

private:
    using Judge = HVQCommentUpdateResponse (*)(HVQNetworkResponse const*);
    // The request is empty when a builder function declined to make one, so that case has to be
    // handled here. The domain is only a view: pass one of the constants above, which live as long
    // as the program, because a view of a temporary string would dangle by the time the answer
    // arrives. A Judge is a plain function pointer and cannot capture the updater.
    void submit(std::optional<net::URLRequest> request, std::string_view domain, Judge judge, Completion completion);

    std::shared_ptr<HVQNetworkClient> m_networkClient;
    // Concurrent: judges the answers; touches no member (the work holds only
    // the queue): each response goes to the caller's queue.
    std::shared_ptr<core::OperationQueue> m_parsingQueue;
    std::shared_ptr<HVQAuth> m_authController;
};
