/*
 * Describes a section with its title, feed names, ranks, style number and classification flags.
 * The record can be filled through setters or from an archive, and it stores what it is given
 * without cross-checking the fields. Style names are converted by the two static functions, so a
 * caller holding a name converts it before calling setStyle().
 */
#pragma once

#include "model/HVQModelObject.h"

// One entry of the section list: a section or a blog. Plain data; equal
// only to itself (callers match records by unique feed name).
class HVQSectionMetadata : public HVQModelObject {
public:
    static constexpr std::string_view archiveName = "HVQSectionMetadata";

    HVQSectionMetadata() = default;
    // Overwrites all fields, including those whose keys are missing from the archive. Nothing set
    // earlier on the object survives the call.
    void initWithCoder(core::KeyedUnarchiver&);
    std::string_view archiveClassName() const override { return archiveName; }
    void encodeWithCoder(core::KeyedArchiver&) const override;

    // Exact, case-sensitive names; anything else is 0.
    static unsigned styleForName(std::string_view name);
    // Reverses styleForName() for 1 to 4 and gives nullopt for other numbers. The returned view
    // points at constant text, so it stays valid after any record is gone.
    static std::optional<std::string_view> nameForStyle(unsigned style);

    std::string const& title() const { return m_title; }
    void setTitle(std::string value) { m_title = std::move(value); }
    std::string const& sectionHash() const { return m_sectionHash; }
    void setSectionHash(std::string value) { m_sectionHash = std::move(value); }
    std::string const& uniqueFeedName() const { return m_uniqueFeedName; }
    void setUniqueFeedName(std::string value) { m_uniqueFeedName = std::move(value); }
    std::int32_t rank() const { return m_rank; }
    void setRank(std::int32_t value) { m_rank = value; }
    bool isDefaultSection() const { return m_defaultSection; }
    void setDefaultSection(bool value) { m_defaultSection = value; }
    // The flag and topSectionRank() are set separately. Setting a rank does not put the section
    // among the top sections.
    bool isInTopSections() const { return m_inTopSections; }
    void setInTopSections(bool value) { m_inTopSections = value; }
    std::int32_t topSectionRank() const { return m_topSectionRank; }
    void setTopSectionRank(std::int32_t value) { m_topSectionRank = value; }
    std::uint32_t style() const { return m_style; }
    // Takes any number, including one without a name. Use styleForName() to get a value that
    // nameForStyle() can turn back into text.
    void setStyle(std::uint32_t value) { m_style = value; }
    bool isInternational() const { return m_international; }
    void setInternational(bool value) { m_international = value; }
    std::string const& localFeedName() const { return m_localFeedName; }
    void setLocalFeedName(std::string value) { m_localFeedName = std::move(value); }
    bool isBlogSection() const { return m_blogSection; }
    void setBlogSection(bool value) { m_blogSection = value; }
    bool isPremierSection() const { return m_premierSection; }
    void setPremierSection(bool value) { m_premierSection = value; }

private:
    std::string m_title;
    std::string m_sectionHash;
    std::string m_uniqueFeedName;
    // -1 marks a record whose rank has not been set, which keeps it apart from a real rank of 0.
    std::int32_t m_rank = -1;
    bool m_defaultSection = false;
    bool m_inTopSections = false;
    std::int32_t m_topSectionRank = -1;
    // 0 is also what styleForName() returns for an unknown name, so the two cases look alike here.
    std::uint32_t m_style = 0;
    bool m_international = false;
    std::string m_localFeedName;
    bool m_blogSection = false;
    bool m_premierSection = false;
};
