/*
 * Sends a reader's comment, flag or recommendation to the comment service and turns the answer
 * into one common response type. Each request object writes its own JSON, and a shared helper
 * wraps it in an authenticated HTTPS POST. The updater's three submit methods feed one private
 * path: the network client fetches, a parsing queue judges the answer, and the completion is
 * queued where the caller was running. If no request can be built, the completion still gets an
 * error by the same route.
 */
#include "comments/HVQCommentUpdater.h"

#include "comments/HVQCommentsFetcher.h"

#include "accounts/HVQAuth.h"
#include "foundation/DictionaryAdditions.h"
#include "foundation/HTMLProcessing.h"
#include "network/HVQJSONResponseDeserializer.h"
#include "network/HVQNetworkClient.h"

#include "platform/core/Json.h"

#include <fmt/format.h>

namespace {

// Each value needs a case in descriptionForFlagReason, because the loops over this list
// dereference the result without checking it. A new reason also has to be added to the mask in
// checkForValidReasons.
constexpr std::uint32_t allReasons[] = { 1, 2, 4, 8, 16 };

// The command goes in the query; the data, escaped as a form value, in the
// body of a POST, so comment text never ends up in a URL or a log of URLs.
std::optional<net::URLRequest> postRequest(
    core::Value const& json, std::string_view command, std::int32_t environment, HVQAuth const* auth, HVQUserPtr user)
{
    // Each nullopt returned from this function reaches the caller as a RequestFailed error, which
    // submit makes.
    if (!auth || !core::Json::isValidJSONObject(json))
        return std::nullopt;
    auto host = HVQCommentsEnvironment::hostNameForEnvironment(environment);
    if (!host)
        return std::nullopt;
    auto url = core::URL::parse(fmt::format("{}{}?cmd={}&method=post", *host, HVQCommentsRequestHandlerPath, command));
    // The request carries the reader's credentials and possibly an email address, so any scheme
    // other than https is refused.
    if (!url || url->scheme() != "https")
        return std::nullopt;
    net::URLRequest request(*url);
    request.setHTTPMethod("POST");
    request.setValue("application/x-www-form-urlencoded; charset=utf-8", "Content-Type");
    // Escaping is needed because an & or = in the comment text would otherwise end the postdata
    // field early.
    request.setHTTPBody("postdata=" + stringByEscapingUnsafeURIComponents(core::Json::write(json)));
    // The reader is identified by authenticatedRequestFromRequest below, not by stored cookies.
    request.setHTTPShouldHandleCookies(false);
    return auth->authenticatedRequestFromRequest(request, user);
}

void setOptional(core::Dictionary& d, std::string_view key, std::optional<std::int64_t> const& value)
{
    // A missing value leaves the key out altogether, rather than sending a null or 0.
    if (value)
        d.set(key, core::Value(*value));
}

}

// Members are initialised in the order they are declared, whatever the order of this list. The
// user field has to be declared after userID and userEmail: both read user_, which is null once it
// has been moved from.
HVQCommentWriteRequest::HVQCommentWriteRequest(HVQUserPtr user_, std::string userDisplayName_,
    std::string userLocationString_, std::optional<std::int64_t> parentID_, std::string body_, std::string type_,
    core::URL articleURL_, std::string assetTaxonomy_, bool notifyViaEmailOnApproval_)
    : userID(user_ ? user_->registrationID() : std::nullopt)
    , userDisplayName(std::move(userDisplayName_))
    , userEmail(user_ ? user_->email() : std::nullopt)
    , userLocationString(std::move(userLocationString_))
    , parentID(parentID_)
    , body(std::move(body_))
    , type(std::move(type_))
    , articleURL(std::move(articleURL_))
    , assetTaxonomy(std::move(assetTaxonomy_))
    , notifyViaEmailOnApproval(notifyViaEmailOnApproval_)
    , user(std::move(user_))
{
}

// An absent userID, userEmail or parentID is left out of the JSON, while the other keys are always
// present, even with empty text. A comment without parentID is thus sent with no such key.
core::Value HVQCommentWriteRequest::jsonObject() const
{
    core::Dictionary d;
    setOptional(d, "userID", userID);
    if (userEmail)
        d.set("userEmail", core::Value(*userEmail));
    d.set("userDisplayName", core::Value(userDisplayName));
    d.set("userLocation", core::Value(userLocationString));
    d.set("url", core::Value(articleURL.absoluteString()));
    setOptional(d, "parentID", parentID);
    d.set("commentBody", core::Value(body));
    d.set("notifyViaEmailOnApproval", core::Value(notifyViaEmailOnApproval));
    d.set("assetTaxonomy", core::Value(assetTaxonomy));
    d.set("commentType", core::Value(type));
    return core::Value(std::move(d));
}

std::optional<net::URLRequest> HVQCommentWriteRequest::writeCommentRequestForEnvironment(
    std::int32_t environment, HVQAuth const* auth) const
{
    return postRequest(jsonObject(), "PostComment", environment, auth, user);
}

// Here userID is read from the member user, not from the parameter, so user has to be declared
// before userID. That is the reverse of what HVQCommentWriteRequest needs.
HVQCommentFlagRequest::HVQCommentFlagRequest(
    HVQUserPtr user_, std::optional<std::int64_t> commentID_, core::URL articleURL_, std::uint32_t reasons)
    : user(std::move(user_))
    , userID(user ? user->registrationID() : std::nullopt)
    , commentID(commentID_)
    , articleURL(std::move(articleURL_))
    , flagReasons(reasons)
{
}

core::Value HVQCommentFlagRequest::jsonObject() const
{
    core::Dictionary d;
    setOptional(d, "userID", userID);
    d.set("path", core::Value(articleURL.absoluteString()));
    setOptional(d, "commentID", commentID);
    // The reasons travel as comma-separated names, not as the numeric mask.
    d.set("commentLabels", core::Value(APIKeyStringForReasons(flagReasons)));
    return core::Value(std::move(d));
}

std::optional<net::URLRequest> HVQCommentFlagRequest::flagCommentRequestForEnvironment(
    std::int32_t environment, HVQAuth const* auth) const
{
    return postRequest(jsonObject(), "FlagComment", environment, auth, user);
}

// Keyed by the reason's bit, so walking the map gives the reasons in ascending order. The flag
// form takes its row order from that.
std::map<std::uint32_t, std::string> HVQCommentFlagRequest::flagReasonDescriptions()
{
    std::map<std::uint32_t, std::string> result;
    for (auto reason : allReasons)
        result[reason] = *descriptionForFlagReason(reason);
    return result;
}

// Expects exactly one reason. A combination such as 3 matches no case and gives nullopt, as 0
// does.
std::optional<std::string> HVQCommentFlagRequest::descriptionForFlagReason(std::uint32_t reason)
{
    switch (reason) {
    case HVQCommentFlagReasonVulgar:
        return "Vulgar";
    case HVQCommentFlagReasonInflammatory:
        return "Inflammatory";
    case HVQCommentFlagReasonPersonalAttack:
        return "Personal Attack";
    case HVQCommentFlagReasonSpam:
        return "Spam";
    case HVQCommentFlagReasonOffTopic:
        return "Off Topic";
    default:
        return std::nullopt;
    }
}

// The text a reader sees is also what the server receives, except for this one reason: "Off Topic"
// on screen is sent as "Off-topic". Rewording another description would change the request too.
std::optional<std::string> HVQCommentFlagRequest::APIKeyForFlagReason(std::uint32_t reason)
{
    if (reason == HVQCommentFlagReasonOffTopic)
        return "Off-topic";
    return descriptionForFlagReason(reason);
}

// Comparing with reason instead of 0 makes a multi-bit reason match only when all its bits are
// set: options 5 contains 4 and 5, but not 6. A reason of 0 is contained in every mask.
bool HVQCommentFlagRequest::reasonOptionsContainsReason(std::uint32_t options, std::uint32_t reason)
{
    return (options & reason) == reason;
}

// Follows the order of allReasons, not the order of ticking. Three set bits give three names with
// two commas, a mask of 0 gives an empty string, and bits outside the list are ignored.
std::string HVQCommentFlagRequest::APIKeyStringForReasons(std::uint32_t reasons)
{
    std::string keys;
    for (auto reason : allReasons) {
        if (reasonOptionsContainsReason(reasons, reason))
            keys += (keys.empty() ? "" : ",") + *APIKeyForFlagReason(reason);
    }
    return keys;
}

// 31 is 1 + 2 + 4 + 8 + 16, all the known reasons. One known bit is enough: 32 fails, while 33
// passes because of its lowest bit.
bool HVQCommentFlagRequest::checkForValidReasons(std::uint32_t reasons) { return (reasons & 31u) != 0; }

HVQCommentRecommendationRequest::HVQCommentRecommendationRequest(HVQUserPtr user_,
    std::optional<std::int64_t> commentID_, std::optional<std::int64_t> parentID_, core::URL articleURL_,
    bool recommend_)
    : user(std::move(user_))
    , userID(user ? user->registrationID() : std::nullopt)
    , commentID(commentID_)
    , parentID(parentID_)
    , articleURL(std::move(articleURL_))
    , recommend(recommend_)
{
}

core::Value HVQCommentRecommendationRequest::jsonObject() const
{
    core::Dictionary d;
    setOptional(d, "userID", userID);
    d.set("path", core::Value(articleURL.absoluteString()));
    // The same comment number that a flag request sends as "commentID" goes under this key here.
    setOptional(d, "commentSequence", commentID);
    // Unlike the optional keys, this one is always sent, with 0 for a comment that has no parent.
    d.set("parentID", core::Value(parentID.value_or(0)));
    // Sent as the number 1 or 0, not as a JSON boolean. 0 takes a recommendation back.
    d.set("recommend", core::Value(static_cast<std::int64_t>(recommend ? 1 : 0)));
    return core::Value(std::move(d));
}

std::optional<net::URLRequest> HVQCommentRecommendationRequest::recommendCommentRequestForEnvironment(
    std::int32_t environment, HVQAuth const* auth) const
{
    return postRequest(jsonObject(), "PostRecommend", environment, auth, user);
}

HVQCommentUpdateResponse::HVQCommentUpdateResponse(std::optional<std::int64_t> commentID_,
    std::shared_ptr<net::HTTPURLResponse const> URLResponse_, std::optional<core::Error> error_)
    : URLResponse(std::move(URLResponse_))
    , commentID(commentID_)
    , error(std::move(error_))
{
}

// The pointer leads into the response's own data, so it is valid only while the response lives.
core::Value const* HVQCommentUpdateResponseBuilder::dictionaryFromNetworkResponse(HVQNetworkResponse const* response)
{
    if (!response || !response->responseObject().isDictionary())
        return nullptr;
    return &response->responseObject();
}

namespace {

enum class Action { Write, Flag, Recommend };

// Failures are sorted in two steps: no usable response gives RequestFailed, and an answer that
// says no gives Refused or AlreadyFlagged. The error domain follows the action, so a caller can
// tell which kind of submission failed.
HVQCommentUpdateResponse judge(HVQNetworkResponse const* response, Action action)
{
    std::string_view domain = action == Action::Write ? HVQCommentWriteErrorDomain
        : action == Action::Flag                      ? HVQCommentFlagErrorDomain
                                                      : HVQCommentRecommendErrorDomain;
    auto URLResponse = response ? response->URLResponse() : nullptr;
    if (!response || response->error()) {
        core::Value info;
        std::shared_ptr<core::Error const> underlying;
        // The network error is kept as the underlying one. With no response at all there is
        // nothing to attach, and underlying stays null.
        if (response && response->error())
            underlying = std::make_shared<core::Error const>(*response->error());
        return { std::nullopt, URLResponse,
            core::Error(std::string(domain), HVQCommentUpdateErrorRequestFailed, {}, info, underlying) };
    }
    // An answer that isn't a dictionary leaves this null. The status is then missing as well, and
    // the answer counts as refused.
    auto const* answer = HVQCommentUpdateResponseBuilder::dictionaryFromNetworkResponse(response);
    core::Dictionary const* results = answer ? dictionaryForKey(*answer, "results") : nullptr;
    // Copied because the error carries it as user info and may outlive the response. The flag form
    // reads the "error" text from there.
    core::Value resultsValue = results ? core::Value(*results) : core::Value();
    std::optional<core::Error> error;
    auto const* status = answer ? stringForKey(*answer, "status") : nullptr;
    // Only the exact text "OK" counts as success. It doesn't need any results: a bare OK gives a
    // response with no error and no commentID.
    if (!status || *status != "OK")
        error = core::Error(std::string(domain), HVQCommentUpdateErrorRefused, {}, resultsValue);
    // For flags and recommendations an error text in the results is a failure even when the status
    // is OK. For a written comment the status alone decides.
    if (action != Action::Write && results) {
        if (auto const* text = stringForKey(*results, "error")) {
            bool already = action == Action::Flag && text->find(HVQCommentAlreadyFlaggedPhrase) != std::string::npos;
            // Replaces an error set by the status check, so the more exact code wins. A refused
            // status with the already-flagged phrase ends as AlreadyFlagged, not Refused.
            error = core::Error(std::string(domain),
                already ? HVQCommentUpdateErrorAlreadyFlagged : HVQCommentUpdateErrorRefused, {}, resultsValue);
        }
    }
    std::optional<std::int64_t> commentID;
    // The ID is read whether or not there was an error, so a caller should look at error first.
    if (results) {
        if (auto const* number = numberForKey(*results, "commentID"))
            commentID = number->integerValue();
    }
    return { commentID, URLResponse, std::move(error) };
}

}

HVQCommentWriteResponse HVQCommentUpdateResponseBuilder::commentWriteResponseWithNetworkResponse(
    HVQNetworkResponse const* response)
{
    return judge(response, Action::Write);
}

HVQCommentFlagResponse HVQCommentUpdateResponseBuilder::commentFlagResponseWithNetworkResponse(
    HVQNetworkResponse const* response)
{
    return judge(response, Action::Flag);
}

HVQCommentRecommendationResponse HVQCommentUpdateResponseBuilder::commentRecommendationResponseWithNetworkResponse(
    HVQNetworkResponse const* response)
{
    return judge(response, Action::Recommend);
}

HVQCommentUpdater::HVQCommentUpdater(
    std::shared_ptr<HVQNetworkClient> networkClient, std::shared_ptr<HVQAuth> authController)
    : m_networkClient(std::move(networkClient))
    , m_parsingQueue(core::OperationQueue::make("com.hovaquin.HVQCommentUpdater.parsingqueue"))
    , m_authController(std::move(authController))
{
}

// The completion is handed to a queue and not called directly, so it reaches the caller the same
// way after an early failure as after a real answer. An empty completion is simply skipped.
void HVQCommentUpdater::runCompletion(
    Completion const& completion, HVQCommentUpdateResponse response, std::shared_ptr<core::OperationQueue> queue)
{
    if (!completion)
        return;
    if (!queue)
        queue = core::OperationQueue::mainQueue();
    queue->addOperation([completion, response = std::move(response)] { completion(response); });
}

void HVQCommentUpdater::submit(
    std::optional<net::URLRequest> request, std::string_view domain, Judge judgeAnswer, Completion completion)
{
    // Noted now, because by the time the answer arrives the code is running on another queue. A
    // caller that isn't on any operation queue gets its answer on the main one.
    auto queue = core::OperationQueue::currentQueue();
    if (!queue)
        queue = core::OperationQueue::mainQueue();
    if (!request || !m_networkClient) {
        // No request could be made (no HTTPS host, no account facade): the
        // reader sees a failure rather than a post that silently went nowhere.
        runCompletion(completion,
            HVQCommentUpdateResponse(
                std::nullopt, nullptr, core::Error(std::string(domain), HVQCommentUpdateErrorRequestFailed)),
            queue);
        return;
    }
    net::URLRequest limited = *request;
    // 1u << 20 is 1,048,576 bytes, which caps how much of an answer is accepted.
    limited.setMaximumResponseBodyBytes(1u << 20);
    auto item = HVQNetworkRequestItem::requestItemWithURLRequest(limited, HVQNetworkRequestItem::normalPriority);
    item->setResponseDeserializer(HVQJSONResponseDeserializer::deserializerWithReadingOptions(0));
    // The pending work holds the parsing queue, not the updater, so an
    // answer still reaches its completion after the updater is replaced.
    auto parsing = m_parsingQueue;
    // The callback does nothing but pass the response on, so judging doesn't hold up the network
    // client. Its captures are copies, and the shared response stays alive until the judge is
    // done.
    m_networkClient->enqueueRequest(
        item, [parsing, judgeAnswer, completion, queue](std::shared_ptr<HVQNetworkResponse const> const& response) {
            parsing->addOperation([response, judgeAnswer, completion, queue] {
                runCompletion(completion, judgeAnswer(response.get()), queue);
            });
        });
}

void HVQCommentUpdater::submitWriteRequest(
    HVQCommentWriteRequest const& request, std::int32_t environment, Completion completion)
{
    // A null account controller isn't checked here: postRequest returns nullopt for it, and submit
    // reports the failure. The domain given to submit labels just that early failure, so it has to
    // match the one judge picks for Action::Write.
    submit(request.writeCommentRequestForEnvironment(environment, m_authController.get()), HVQCommentWriteErrorDomain,
        &HVQCommentUpdateResponseBuilder::commentWriteResponseWithNetworkResponse, std::move(completion));
}

void HVQCommentUpdater::submitFlagRequest(
    HVQCommentFlagRequest const& request, std::int32_t environment, Completion completion)
{
    // The request is fully built before submit is called, so the caller's request object needn't
    // outlive this call.
    submit(request.flagCommentRequestForEnvironment(environment, m_authController.get()), HVQCommentFlagErrorDomain,
        &HVQCommentUpdateResponseBuilder::commentFlagResponseWithNetworkResponse, std::move(completion));
}

void HVQCommentUpdater::submitRecommendationRequest(
    HVQCommentRecommendationRequest const& request, std::int32_t environment, Completion completion)
{
    // Serves both recommending and taking it back, since the direction is inside the request's
    // JSON.
    submit(request.recommendCommentRequestForEnvironment(environment, m_authController.get()),
        HVQCommentRecommendErrorDomain,
        &HVQCommentUpdateResponseBuilder::commentRecommendationResponseWithNetworkResponse, std::move(completion));
}
