/*
 * Holds the team data and the parsers that build it from JSON values. A team shares ownership of
 * its members through shared_ptr, and both classes implement core::Coding so that they can be
 * archived by name. The parsers have no fields: the team parser is handed a member parser on each
 * call, so one instance of each can serve several threads at once.
 */
#pragma once

#include "platform/core/Coding.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace core {
class KeyedArchiver;
class KeyedUnarchiver;
}

class HVQTeamMember : public core::Coding {
public:
    // Used both for registering the class and as archiveClassName(). Archives written under one
    // name need that name registered to be read, so changing it cuts off older archives.
    static constexpr std::string_view archiveName = "HVQTeamMember";
    HVQTeamMember() = default;
    HVQTeamMember(std::string firstName, std::string lastName);
    explicit HVQTeamMember(core::KeyedUnarchiver& coder);
    std::string_view archiveClassName() const override { return archiveName; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override;

    std::string const& firstName() const { return m_firstName; }
    void setFirstName(std::string name) { m_firstName = std::move(name); }
    std::string const& lastName() const { return m_lastName; }
    void setLastName(std::string name) { m_lastName = std::move(name); }
    std::string fullName() const { return m_firstName + " " + m_lastName; }

private:
    std::string m_firstName;
    std::string m_lastName;
};

// Default construction gives a team without name or members; the team parser then fills it through
// the setters.
class HVQTeam : public core::Coding {
public:
    static constexpr std::string_view archiveName = "HVQTeam";
    HVQTeam() = default;
    // Keeps the name only: a decoded team has no members.
    explicit HVQTeam(core::KeyedUnarchiver& coder);
    std::string_view archiveClassName() const override { return archiveName; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override;
    static void registerArchiveClasses();

    // nullopt when no name was given, which is distinct from an empty name.
    std::optional<std::string> const& teamName() const { return m_teamName; }
    void setTeamName(std::optional<std::string> name) { m_teamName = std::move(name); }
    // A reference into the team: setTeamMembers replaces the contents it refers to.
    std::vector<std::shared_ptr<HVQTeamMember>> const& teamMembers() const { return m_members; }
    void setTeamMembers(std::vector<std::shared_ptr<HVQTeamMember>> members) { m_members = std::move(members); }

private:
    std::optional<std::string> m_teamName;
    // teamWithDictionary puts no null pointers in here, so its readers can use the elements
    // without a check.
    std::vector<std::shared_ptr<HVQTeamMember>> m_members;
};

class HVQTeamMemberParser {
public:
    // Null for a member that is no object or has neither name.
    std::shared_ptr<HVQTeamMember> teamMemberWithDictionary(core::Value const& dictionary) const;
};

class HVQTeamParser {
public:
    // None for a document without teams.
    std::optional<std::vector<std::shared_ptr<HVQTeam>>> teamsWithDictionary(
        core::Value const& dictionary, HVQTeamMemberParser const& memberParser) const;
    // Members sorted by last name, byte by byte.
    std::shared_ptr<HVQTeam> teamWithDictionary(
        core::Value const& dictionary, HVQTeamMemberParser const& memberParser) const;
};
