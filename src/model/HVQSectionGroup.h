/*
 * Describes one group of a front: the feed's words for its kind and state, a title and the assets
 * it lays out. The words are kept as received, and numeric forms are derived from them on demand.
 */
#pragma once

#include "model/HVQSectionGroupAsset.h"

// Values start at 1 and match the lookup tables in the .cpp, so a new entry has to be added in
// both places. A value of 0 is never returned by groupType() or groupStatus().
enum class HVQSectionGroupType : int { News = 1, Feature = 2, Briefing = 3, Urgent = 4, Opinion = 5 };
enum class HVQSectionGroupStatus : int { Standard = 1, Live = 2, Breaking = 3, Developing = 4 };

// A group of a front, as the feed lays it out.
class HVQSectionGroup : public HVQModelObject {
public:
    static constexpr std::string_view archiveName = "HVQSectionGroup";

    HVQSectionGroup() = default;
    void initWithCoder(core::KeyedUnarchiver&);
    std::string_view archiveClassName() const override { return archiveName; }
    void encodeWithCoder(core::KeyedArchiver&) const override;

    std::string const& groupID() const { return m_groupID; }
    void setGroupID(std::string value) { m_groupID = std::move(value); }
    std::string const& type() const { return m_type; }
    // Accepts any text without checking it; an unknown word only shows later, when groupType()
    // returns 1.
    void setType(std::string value) { m_type = std::move(value); }
    std::string const& subType() const { return m_subType; }
    void setSubType(std::string value) { m_subType = std::move(value); }
    std::string const& status() const { return m_status; }
    void setStatus(std::string value) { m_status = std::move(value); }
    std::string const& title() const { return m_title; }
    void setTitle(std::string value) { m_title = std::move(value); }
    std::vector<std::shared_ptr<HVQSectionGroupAsset>> const& assets() const { return m_assets; }
    void setAssets(std::vector<std::shared_ptr<HVQSectionGroupAsset>> value) { m_assets = std::move(value); }

    // From the words of the feed, ignoring case; unknown words are 1.
    int groupType() const;
    int groupSubType() const { return 1; }
    int groupStatus() const;

private:
    std::string m_groupID;
    std::string m_type;
    std::string m_subType;
    std::string m_status;
    std::string m_title;
    std::vector<std::shared_ptr<HVQSectionGroupAsset>> m_assets;
};
