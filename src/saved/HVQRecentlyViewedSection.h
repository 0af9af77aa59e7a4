#pragma once

#include "model/HVQSection.h"

#include "platform/core/Date.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

class HVQArticle;
class HVQMultimedia;

inline constexpr std::string_view HVQReloadRecentlyViewedSectionNotification
    = "HVQReloadRecentlyViewedSectionNotification";
inline constexpr std::string_view HVQRecentlyViewedSectionChangedArticleKey
    = "HVQRecentlyViewedSectionChangedArticleKey";

// The reader's read, dismissed and viewed records (by the item's url, with
// the time of the first mark) and the section "hvq-history" that lists the
// last 20 articles read and media viewed, newest first. The records and
// lists have one owner, the section's lock: marks come from the screens,
// questions also from the feed parsers' threads.
class HVQRecentlyViewedSection : public HVQSection {
public:
    static constexpr std::string_view archiveName = "HVQRecentlyViewedSection";
    static constexpr std::size_t maximumListedItems = 20;

    HVQRecentlyViewedSection() = default;
    void initWithCoder(core::KeyedUnarchiver& coder) override;
    std::string_view archiveClassName() const override { return archiveName; }
    std::vector<std::string> archiveClassHierarchy() const override;
    void encodeWithCoder(core::KeyedArchiver& coder) const override;
    static void registerArchiveClass();

    // The facade: the data manager's recently viewed section, when loaded.
    static std::shared_ptr<HVQRecentlyViewedSection> section();
    static void markArticleAsRead(std::shared_ptr<HVQArticle> const& article);
    static void markArticleAsUnread(std::shared_ptr<HVQArticle> const& article);
    static bool articleIsRead(HVQArticle const& article);
    static void markArticleAsDismissed(std::shared_ptr<HVQArticle> const& article);
    static void markArticleAsUndismissed(std::shared_ptr<HVQArticle> const& article);
    static bool articleIsDismissed(HVQArticle const& article);
    static void markMultimediaAsRead(std::shared_ptr<HVQMultimedia> const& multimedia);
    static void markMultimediaAsUnread(std::shared_ptr<HVQMultimedia> const& multimedia);
    static bool multimediaIsRead(HVQMultimedia const& multimedia);
    // The notice of a change, on the main queue (kept for its callers).
    static void postReloadForArticle(std::shared_ptr<HVQArticle const> article);

    std::vector<std::shared_ptr<HVQArticle>> articles() const override;
    std::vector<std::shared_ptr<HVQMultimedia>> multimedia() const override;
    bool isArticleRead(HVQArticle const& article) const;
    bool isArticleDismissed(HVQArticle const& article) const;
    bool isMultimediaRead(HVQMultimedia const& multimedia) const;
    std::optional<core::Date> readDateForArticle(HVQArticle const& article) const;
    std::optional<core::Date> readDateForMultimedia(HVQMultimedia const& multimedia) const;

    void addArticle(std::shared_ptr<HVQArticle> const& article);
    void removeArticle(HVQArticle const& article);
    void addDismissedArticle(HVQArticle const& article);
    void removeDismissedArticle(HVQArticle const& article);
    void addMultimedia(std::shared_ptr<HVQMultimedia> const& multimedia);
    void removeMultimedia(HVQMultimedia const& multimedia);
    void clearArticles();
    void clearMultimedia();

private:
    using Records = std::map<std::string, core::Date, std::less<>>;
    void save();
    std::vector<std::shared_ptr<HVQArticle>> articlesLocked() const;
    std::vector<std::shared_ptr<HVQMultimedia>> multimediaLocked() const;

    // Guards the three lists below; recursive: the section's own coding reads
    // them through articles().
    mutable std::recursive_mutex m_mutex;
    Records m_read;
    Records m_dismissed;
    Records m_viewed;
};
