#pragma once

#include "settings/HVQTeam.h"

#include "platform/core/Error.h"
#include "platform/ui/IndexPath.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class HVQNetworkClient;
namespace core {
class OperationQueue;
}

// The people who make the app, from a small document on the publisher's
// static host, fetched each time and parsed on a queue of its own.
class HVQTeamProvider : public std::enable_shared_from_this<HVQTeamProvider> {
public:
    using Completion = std::function<void(std::optional<core::Error> error)>;
    explicit HVQTeamProvider(std::shared_ptr<HVQNetworkClient> networkClient);

    // The static host's app folder ("http://host/apps/news"); none: the
    // configured one.
    static void setStaticBaseURLString(std::optional<std::string> base);
    static std::string teamDocumentURLString();

    void fetchTeamDictionaryWithCompletion(Completion completion);
    static void runCompletion(
        Completion completion, std::optional<core::Error> error, std::shared_ptr<core::OperationQueue> const& queue);
    std::size_t numberOfTeams() const;
    std::shared_ptr<HVQTeam> teamAtIndex(std::size_t index) const;
    std::shared_ptr<HVQTeamMember> teamMemberAtIndexPath(ui::IndexPath indexPath) const;

private:
    std::shared_ptr<HVQNetworkClient> m_networkClient;
    HVQTeamParser m_teamParser;
    HVQTeamMemberParser m_memberParser;
    // Set and read on the queue that fetched (the main thread's), just
    // before its completion runs.
    std::optional<std::vector<std::shared_ptr<HVQTeam>>> m_teams;
    // Concurrent: parses the document with the parsers (const, no state);
    // touches no other member: the teams go to the caller's queue.
    std::shared_ptr<core::OperationQueue> m_parsingQueue;
};
