/*
 * Turns the team document's JSON into HVQTeam and HVQTeamMember objects, and writes and reads both
 * as keyed archives. teamsWithDictionary passes each array element to teamWithDictionary, which
 * asks the member parser for each person. A null at either level drops that one element and the
 * rest go on.
 */
#include "settings/HVQTeam.h"

#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

#include <algorithm>

HVQTeamMember::HVQTeamMember(std::string firstName, std::string lastName)
    : m_firstName(std::move(firstName))
    , m_lastName(std::move(lastName))
{
}

// A name the coder can't give becomes an empty string, so decoding still yields a member.
HVQTeamMember::HVQTeamMember(core::KeyedUnarchiver& coder)
    : m_firstName(coder.decodeString("firstName").value_or(""))
    , m_lastName(coder.decodeString("lastName").value_or(""))
{
}

void HVQTeamMember::encodeWithCoder(core::KeyedArchiver& coder) const
{
    coder.encodeString("firstName", m_firstName);
    coder.encodeString("lastName", m_lastName);
}

HVQTeam::HVQTeam(core::KeyedUnarchiver& coder)
    : m_teamName(coder.decodeString("displayName"))
{
}

void HVQTeam::encodeWithCoder(core::KeyedArchiver& coder) const
{
    // A team without a name writes no key at all, which keeps "no name" apart from an empty name.
    // The members are not written.
    if (m_teamName)
        coder.encodeString("displayName", *m_teamName);
}

void HVQTeam::registerArchiveClasses()
{
    // The names registered here are the same constants that archiveClassName() returns, so the two
    // can't drift apart.
    core::ArchiveClassRegistry::registerClass<HVQTeam>(std::string(HVQTeam::archiveName));
    core::ArchiveClassRegistry::registerClass<HVQTeamMember>(std::string(HVQTeamMember::archiveName));
}

std::shared_ptr<HVQTeamMember> HVQTeamMemberParser::teamMemberWithDictionary(core::Value const& dictionary) const
{
    if (!dictionary.isDictionary())
        return nullptr;
    // A value of another type, such as a number, reads as an empty name and not as an error.
    auto text = [&](std::string_view key) {
        auto const& value = dictionary[key];
        return value.isString() ? std::string(value.stringView()) : std::string();
    };
    auto first = text("firstName");
    auto last = text("lastName");
    if (first.empty() && last.empty())
        return nullptr;
    return std::make_shared<HVQTeamMember>(std::move(first), std::move(last));
}

std::optional<std::vector<std::shared_ptr<HVQTeam>>> HVQTeamParser::teamsWithDictionary(
    core::Value const& dictionary, HVQTeamMemberParser const& memberParser) const
{
    auto const* teams = dictionary["teams"].asArray();
    if (!teams || teams->empty())
        return std::nullopt;
    // An array whose elements all fail to parse gives an empty list, not nullopt, which stands for
    // a document without teams.
    std::vector<std::shared_ptr<HVQTeam>> result;
    for (auto const& element : *teams)
        if (auto team = teamWithDictionary(element, memberParser))
            result.push_back(std::move(team));
    return result;
}

std::shared_ptr<HVQTeam> HVQTeamParser::teamWithDictionary(
    core::Value const& dictionary, HVQTeamMemberParser const& memberParser) const
{
    if (!dictionary.isDictionary())
        return nullptr;
    auto team = std::make_shared<HVQTeam>();
    // Neither the name nor the member list is required: a dictionary with neither still gives a
    // team, unnamed and empty.
    auto const& name = dictionary["displayName"];
    if (name.isString())
        team->setTeamName(std::string(name.stringView()));
    std::vector<std::shared_ptr<HVQTeamMember>> members;
    if (auto const* list = dictionary["teamMembers"].asArray())
        for (auto const& element : *list)
            if (auto member = memberParser.teamMemberWithDictionary(element))
                members.push_back(std::move(member));
    // Stable, so members with equal last names keep the document's order. Upper case sorts before
    // lower case: "Zed" comes before "adams".
    std::stable_sort(
        members.begin(), members.end(), [](auto const& a, auto const& b) { return a->lastName() < b->lastName(); });
    team->setTeamMembers(std::move(members));
    return team;
}
