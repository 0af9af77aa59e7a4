/*
 * Fetches the team document, parses it and answers index lookups for a table. A fetch moves over
 * three queues: it starts on the caller's, the parsing queue turns the body into teams, and the
 * result goes back to the caller's queue, where it is stored just before the completion runs.
 * Until a fetch succeeds the lookups report no teams. The base address override is shared by all
 * instances and guarded by a mutex.
 */
#include "settings/HVQTeamProvider.h"

#include "config/HVQRouter.h"
#include "network/HVQJSONResponseDeserializer.h"
#include "network/HVQNetworkClient.h"

#include "platform/core/OperationQueue.h"
#include "platform/core/URL.h"

#include <mutex>

namespace {
// Guards baseOverride.
std::mutex baseMutex;
// nullopt means that the router's base address is used.
std::optional<std::string> baseOverride;
}

HVQTeamProvider::HVQTeamProvider(std::shared_ptr<HVQNetworkClient> networkClient)
    : m_networkClient(std::move(networkClient))
    , m_parsingQueue(core::OperationQueue::make("com.hovaquin.HVQTeamProviderParsingQueue"))
{
}

void HVQTeamProvider::setStaticBaseURLString(std::optional<std::string> base)
{
    std::lock_guard lock(baseMutex);
    baseOverride = std::move(base);
}

std::string HVQTeamProvider::teamDocumentURLString()
{
    std::string base;
    {
        std::lock_guard lock(baseMutex);
        // value_or evaluates its argument even when an override is set, so the router is called
        // with baseMutex held. It must not call back into these static functions, as std::mutex is
        // not recursive.
        base = baseOverride.value_or(HVQRouter::staticBaseURLString());
    }
    // The base must come without a trailing slash, since the path starts with one.
    return base + "/about/team.json";
}

void HVQTeamProvider::runCompletion(
    Completion completion, std::optional<core::Error> error, std::shared_ptr<core::OperationQueue> const& queue)
{
    if (!completion)
        return;
    // The completion is queued and not called directly, so errors arrive on the same queue as a
    // success.
    queue->addOperation([completion = std::move(completion), error = std::move(error)] { completion(error); });
}

void HVQTeamProvider::fetchTeamDictionaryWithCompletion(Completion completion)
{
    // Taken before the request starts, because the response callback may run on another queue.
    // Outside any operation queue the main queue stands in.
    auto queue = core::OperationQueue::currentQueue();
    if (!queue)
        queue = core::OperationQueue::mainQueue();
    auto url = core::URL::parse(teamDocumentURLString());
    if (!url) {
        runCompletion(
            std::move(completion), core::Error("HVQTeamProvider", 1, "The team document address is invalid."), queue);
        return;
    }
    auto item = HVQNetworkRequestItem::requestItemWithURLRequest(net::URLRequest(*url));
    auto deserializer = HVQJSONResponseDeserializer::deserializerWithReadingOptions(0);
    deserializer->setExpectedRootObjectClass(core::Value::Type::Dictionary);
    item->setResponseDeserializer(deserializer);
    // The callbacks hold this strong reference, so the provider lives until the fetch is over.
    // shared_from_this needs the provider to be owned by a shared_ptr already.
    auto self = shared_from_this();
    m_networkClient->enqueueRequest(item, [self, queue, completion](auto const& response) {
        // Both a null response and one with an error end here, and teams from an earlier fetch
        // stay in place.
        if (!response || response->error()) {
            runCompletion(completion,
                response && response->error() ? *response->error()
                                              : core::Error("HVQTeamProvider", 2, "The team document did not come."),
                queue);
            return;
        }
        auto body = response->responseObject();
        self->m_parsingQueue->addOperation([self, body, queue, completion] {
            auto teams = self->m_teamParser.teamsWithDictionary(body, self->m_memberParser);
            // The teams belong to the caller's queue, which reads them: set
            // there, just before the completion runs.
            queue->addOperation([self, teams = std::move(teams), completion]() mutable {
                // A document without teams stores nullopt and still completes without an error, so
                // numberOfTeams() then gives 0.
                self->m_teams = std::move(teams);
                if (completion)
                    completion(std::nullopt);
            });
        });
    });
}

std::size_t HVQTeamProvider::numberOfTeams() const { return m_teams ? m_teams->size() : 0; }

std::shared_ptr<HVQTeam> HVQTeamProvider::teamAtIndex(std::size_t index) const
{
    if (!m_teams || index >= m_teams->size())
        return nullptr;
    return (*m_teams)[index];
}

std::shared_ptr<HVQTeamMember> HVQTeamProvider::teamMemberAtIndexPath(ui::IndexPath indexPath) const
{
    // Checked before the casts below, which would turn a negative number into a huge index.
    if (indexPath.section < 0 || indexPath.row() < 0)
        return nullptr;
    auto team = teamAtIndex(static_cast<std::size_t>(indexPath.section));
    if (!team || static_cast<std::size_t>(indexPath.row()) >= team->teamMembers().size())
        return nullptr;
    return team->teamMembers()[static_cast<std::size_t>(indexPath.row())];
}
