/*
 * Keeps unsent comments in a map that is touched on a serial queue, and archives the name and
 * location last used. Drafts are stored, found and removed under a key made of the article URL and
 * the parent ID. Because the queue runs blocks in order, a read sees the additions and removals
 * queued before it. The persisted record is a separate path: it encodes itself field by field, and
 * fromArchivedData rejects whatever does not decode to a complete record.
 */
#include "comments/HVQCommentsDraftController.h"

#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

#include <fmt/format.h>

// The map sits behind a shared pointer so that queued blocks can own it and still finish after the
// controller is gone.
HVQCommentsDraftController::HVQCommentsDraftController()
    : m_commentDraftDictionary(std::make_shared<std::map<std::string, Draft>>())
{
}

std::shared_ptr<core::DispatchQueue> const& HVQCommentsDraftController::serialQueue()
{
    // One queue for the whole process, shared by all controllers. Reads use sync on it, so calling
    // commentDraftForArticleURLString from a block on this queue would deadlock.
    static auto const queue = core::DispatchQueue::make("com.hovaquin.commentDraftQueue");
    return queue;
}

std::string HVQCommentsDraftController::commentDraftKeyForArticleURLString(
    std::string const& articleURLString, std::optional<std::int64_t> parentCommentID)
{
    // For the article URL "u" the key is "u" itself; with parent 7 it is "u;;7".
    if (!parentCommentID)
        return articleURLString;
    return fmt::format("{};;{}", articleURLString, *parentCommentID);
}

void HVQCommentsDraftController::addCommentDraft(
    Draft draft, std::string const& articleURLString, std::optional<std::int64_t> parentCommentID)
{
    // The key and the empty flag are worked out on the calling thread, so the block needs neither
    // the caller's strings nor this. The flag tests the URL because an empty URL with parent 7
    // still gives the non-empty key ";;7".
    serialQueue()->async([drafts = m_commentDraftDictionary, draft = std::move(draft),
                             key = commentDraftKeyForArticleURLString(articleURLString, parentCommentID),
                             empty = articleURLString.empty()] {
        // A new draft replaces the old one under its key. A null draft is ignored and does not
        // delete what is stored.
        if (draft && !empty)
            (*drafts)[key] = draft;
    });
}

void HVQCommentsDraftController::removeCommentDraftForArticleURLString(
    std::string const& articleURLString, std::optional<std::int64_t> parentCommentID)
{
    // Erasing a key that has no draft does nothing.
    serialQueue()->async(
        [drafts = m_commentDraftDictionary,
            key = commentDraftKeyForArticleURLString(articleURLString, parentCommentID)] { drafts->erase(key); });
}

HVQCommentsDraftController::Draft HVQCommentsDraftController::commentDraftForArticleURLString(
    std::string const& articleURLString, std::optional<std::int64_t> parentCommentID) const
{
    if (articleURLString.empty())
        return nullptr;
    Draft found;
    std::string const key = commentDraftKeyForArticleURLString(articleURLString, parentCommentID);
    // Capturing locals by reference is fine because sync returns after the block has run. The
    // shared pointer copied out keeps the draft alive even if it is removed right afterwards.
    serialQueue()->sync([&] {
        if (auto entry = m_commentDraftDictionary->find(key); entry != m_commentDraftDictionary->end())
            found = entry->second;
    });
    return found;
}

HVQPersistedCommentInformation::HVQPersistedCommentInformation(
    std::string name, std::string location, std::optional<std::int64_t> registrationID)
    : m_name(std::move(name))
    , m_location(std::move(location))
    , m_registrationID(registrationID)
{
}

void HVQPersistedCommentInformation::encodeWithCoder(core::KeyedArchiver& coder) const
{
    coder.encodeString(HVQPersistedCommentInformationCodingKeyName, m_name);
    coder.encodeString(HVQPersistedCommentInformationCodingKeyLocation, m_location);
    // A missing ID is left out rather than written as 0, so that decoding can tell the two apart.
    if (m_registrationID)
        coder.encodeInt64(HVQPersistedCommentInformationCodingKeyRegiID, *m_registrationID);
}

void HVQPersistedCommentInformation::initWithCoder(core::KeyedUnarchiver& coder)
{
    // Missing strings become empty, which isComplete() later rejects.
    m_name = coder.decodeString(HVQPersistedCommentInformationCodingKeyName).value_or("");
    m_location = coder.decodeString(HVQPersistedCommentInformationCodingKeyLocation).value_or("");
    if (coder.containsValue(HVQPersistedCommentInformationCodingKeyRegiID))
        m_registrationID = coder.decodeInt64(HVQPersistedCommentInformationCodingKeyRegiID);
}

void HVQPersistedCommentInformation::registerArchiveClass()
{
    core::ArchiveClassRegistry::registerClass<HVQPersistedCommentInformation>(std::string(className));
}

std::shared_ptr<HVQPersistedCommentInformation> HVQPersistedCommentInformation::fromArchivedData(core::Data const& data)
{
    // Registration comes first because the unarchiver has to map the archived class name to this
    // type.
    registerArchiveClass();
    auto decoded = core::KeyedUnarchiver::unarchiveObject<HVQPersistedCommentInformation>(
        std::string_view(reinterpret_cast<char const*>(data.data()), data.size()));
    // Covers a failed decode, an archive that holds no object, and a record with a gap: a name
    // with an empty location gives null.
    if (!decoded || !decoded.value() || !decoded.value()->isComplete())
        return nullptr;
    return std::const_pointer_cast<HVQPersistedCommentInformation>(decoded.value());
}
