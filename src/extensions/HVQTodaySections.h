#pragma once

#include "platform/core/Coding.h"
#include "platform/core/Error.h"
#include "platform/system/FileCoordinator.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class HVQArticle;
class HVQSection;
namespace core {
class OperationQueue;
}
namespace gfx {
class Image;
}

inline constexpr std::string_view HVQTodaySectionsFileName = "WidgetSections.arc";
inline constexpr std::string_view HVQTodaySectionsErrorDomain = "com.hovaquin.topStoriesKit";
inline constexpr std::string_view HVQTodaySectionsWriterExclusionKey = "HVQTodaySectionsWriter";

// One story of the Today widget.
class HVQTodayArticle : public core::Coding {
public:
    static constexpr std::string_view archiveName = "HVQTodayArticle";

    HVQTodayArticle() = default;
    explicit HVQTodayArticle(core::KeyedUnarchiver& coder);
    std::string_view archiveClassName() const override { return archiveName; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override;

    std::optional<std::string> headline;
    std::optional<std::string> URLString;
    std::optional<std::string> byline;
    std::optional<std::string> summary;
    std::shared_ptr<gfx::Image const> thumbnail;

    // Equal by address alone.
    bool operator==(HVQTodayArticle const& other) const { return URLString == other.URLString; }
    std::size_t hash() const;
};

// The top-news section as the Today widget shows it.
class HVQTodaySection : public core::Coding {
public:
    static constexpr std::string_view archiveName = "HVQTodaySection";

    HVQTodaySection() = default;
    HVQTodaySection(std::optional<std::string> title, std::optional<std::string> uniqueFeedname,
        std::vector<std::shared_ptr<HVQTodayArticle>> articles);
    explicit HVQTodaySection(core::KeyedUnarchiver& coder);
    std::string_view archiveClassName() const override { return archiveName; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override;

    std::optional<std::string> uniqueFeedName;
    std::optional<std::string> title;
    std::vector<std::shared_ptr<HVQTodayArticle>> articles;
};

class HVQTodaySectionReaderDelegate {
public:
    virtual ~HVQTodaySectionReaderDelegate() = default;
    virtual void todaySectionsDidUpdate(
        std::optional<std::vector<std::shared_ptr<HVQTodaySection>>> const&, core::Error const*)
    {
    }
};

using HVQTodaySectionsCompletion
    = std::function<void(std::optional<std::vector<std::shared_ptr<HVQTodaySection>>> const&, core::Error const*)>;

// The widget's reader: gives way to a writer at once and reads the file
// again once the write is done, telling its delegate on the main thread.
class HVQTodaySectionsReader : public sys::FilePresenter, public std::enable_shared_from_this<HVQTodaySectionsReader> {
public:
    static std::shared_ptr<HVQTodaySectionsReader> make();
    ~HVQTodaySectionsReader() override;

    // "Library/Caches/WidgetSections.arc" of the app group; none without one.
    static std::optional<std::string> todaySectionsSharedPath();
    void setDelegate(std::weak_ptr<HVQTodaySectionReaderDelegate> delegate) { m_delegate = std::move(delegate); }
    // On the main thread; "com.hovaquin.topStoriesKit" 1 for anything but a list of sections.
    void readSectionsWithCompletion(HVQTodaySectionsCompletion completion);
    void todaySectionsUpdated();

    std::string presentedItemPath() const override;
    std::shared_ptr<core::OperationQueue> presentedItemOperationQueue() const override { return m_presentedItemQueue; }
    void relinquishPresentedItemToWriter(std::function<void(std::function<void()> reacquirer)> writer) override;

private:
    HVQTodaySectionsReader();
    // Concurrent: the coordinator's calls before and after a write, which
    // only queue a read; touches no member.
    std::shared_ptr<core::OperationQueue> m_presentedItemQueue;
    // Concurrent: reads and decodes the shared file; touches no member: the
    // sections go to the main queue, where m_delegate is read.
    std::shared_ptr<core::OperationQueue> m_readerQueue;
    // Set and read on the main thread.
    std::weak_ptr<HVQTodaySectionReaderDelegate> m_delegate;
};

// The app's writer of the widget's file.
class HVQTodaySectionsWriter : public sys::FilePresenter, public std::enable_shared_from_this<HVQTodaySectionsWriter> {
public:
    static std::shared_ptr<HVQTodaySectionsWriter> make();

    // The sections as widget records, archived whole under coordination on
    // the writer's queue; the completion runs there with the error of a
    // write that failed (the old file then stays), or at once without a group.
    void writeSections(
        std::vector<std::shared_ptr<HVQSection>> const& sections, std::function<void(core::Error const*)> completion);

    static std::shared_ptr<HVQTodaySection> todaySectionForSection(HVQSection const& section);
    // The first three articles, package first, no interactives.
    static std::vector<std::shared_ptr<HVQArticle>> widgetArticlesForSection(HVQSection const& section);
    static std::shared_ptr<HVQTodayArticle> todayArticleForArticle(HVQArticle const& article);

    std::string presentedItemPath() const override;
    std::shared_ptr<core::OperationQueue> presentedItemOperationQueue() const override { return m_writeQueue; }

private:
    HVQTodaySectionsWriter();
    // Serial: writes the shared file one update at a time, and presents it to coordinators.
    std::shared_ptr<core::OperationQueue> m_writeQueue;
};

void registerTodayArchiveClasses();
