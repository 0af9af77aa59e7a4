/*
 * Carries a group's descriptive strings together with the list of its asset entries, in the order
 * given to setAssets. The strings are stored unchecked, so one that was never set reads as empty.
 */
#pragma once

#include "model/HVQKAPISectionGroupAsset.h"

// A front group as the content API gives it.
class HVQKAPISectionGroup {
public:
    std::string const& groupID() const { return m_groupID; }
    void setGroupID(std::string value) { m_groupID = std::move(value); }
    std::string const& type() const { return m_type; }
    void setType(std::string value) { m_type = std::move(value); }
    std::string const& subType() const { return m_subType; }
    void setSubType(std::string value) { m_subType = std::move(value); }
    std::string const& status() const { return m_status; }
    void setStatus(std::string value) { m_status = std::move(value); }
    std::string const& title() const { return m_title; }
    void setTitle(std::string value) { m_title = std::move(value); }
    std::vector<std::shared_ptr<HVQKAPISectionGroupAsset>> const& assets() const { return m_assets; }
    void setAssets(std::vector<std::shared_ptr<HVQKAPISectionGroupAsset>> value) { m_assets = std::move(value); }

private:
    std::string m_groupID;
    std::string m_type;
    std::string m_subType;
    std::string m_status;
    std::string m_title;
    // Copying a group copies these pointers and not the entries, so a change made to an entry
    // through one copy shows in the other.
    std::vector<std::shared_ptr<HVQKAPISectionGroupAsset>> m_assets;
};
