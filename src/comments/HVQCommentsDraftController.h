#pragma once

#include "comments/HVQCommentUpdater.h"

#include "platform/core/Coding.h"
#include "platform/core/DispatchQueue.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

// Unsent comments, one per article and parent comment, in memory only. All
// work runs on one serial queue; additions and removals never block, reads
// wait for what was queued before them.
class HVQCommentsDraftController {
public:
    using Draft = std::shared_ptr<HVQCommentWriteRequest const>;

    HVQCommentsDraftController();

    void addCommentDraft(Draft draft, std::string const& articleURLString, std::optional<std::int64_t> parentCommentID);
    void removeCommentDraftForArticleURLString(
        std::string const& articleURLString, std::optional<std::int64_t> parentCommentID);
    Draft commentDraftForArticleURLString(
        std::string const& articleURLString, std::optional<std::int64_t> parentCommentID) const;
    static std::string commentDraftKeyForArticleURLString(
        std::string const& articleURLString, std::optional<std::int64_t> parentCommentID);
    // Serial: the one owner of the drafts dictionary.
    static std::shared_ptr<core::DispatchQueue> const& serialQueue();

private:
    // Touched only on serialQueue().
    std::shared_ptr<std::map<std::string, Draft>> m_commentDraftDictionary;
};

inline constexpr std::string_view HVQPersistedCommentInformationCodingKeyName
    = "HVQPersistedCommentInformationCodingKeyName";
inline constexpr std::string_view HVQPersistedCommentInformationCodingKeyLocation
    = "HVQPersistedCommentInformationCodingKeyLocation";
inline constexpr std::string_view HVQPersistedCommentInformationCodingKeyRegiID
    = "HVQPersistedCommentInformationCodingKeyRegiID";

// The name and location a reader last commented with, tied to the account.
class HVQPersistedCommentInformation : public core::Coding {
public:
    static constexpr std::string_view className = "HVQPersistedCommentInformation";

    HVQPersistedCommentInformation() = default;
    HVQPersistedCommentInformation(std::string name, std::string location, std::optional<std::int64_t> registrationID);

    std::string const& name() const { return m_name; }
    std::string const& location() const { return m_location; }
    std::optional<std::int64_t> const& registrationID() const { return m_registrationID; }
    // Made only with a name, a location and a registration id.
    bool isComplete() const { return !m_name.empty() && !m_location.empty() && m_registrationID.has_value(); }

    std::string_view archiveClassName() const override { return className; }
    void encodeWithCoder(core::KeyedArchiver&) const override;
    void initWithCoder(core::KeyedUnarchiver&);

    static void registerArchiveClass();
    // Decodes archived data; none unless the record is complete.
    static std::shared_ptr<HVQPersistedCommentInformation> fromArchivedData(core::Data const& data);

private:
    std::string m_name;
    std::string m_location;
    std::optional<std::int64_t> m_registrationID;
};
