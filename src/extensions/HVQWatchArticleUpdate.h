#pragma once

#include "extensions/HVQWatchFeed.h"

#include "platform/core/Error.h"
#include "platform/system/FileCoordinator.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace core {
class OperationQueue;
}
namespace sys {
class DarwinNotifyCenter;
}

inline constexpr std::string_view HVQWatchArticleUpdateControllerErrorDomain
    = "com.hovaquin.HVQWatchArticleUpdateControllerErrorDomain";
inline constexpr std::string_view HVQWatchKitErrorDomain = "com.hovaquin.watchKit";
inline constexpr std::string_view HVQWatchContentUpdateNotification = "com.hovaquin.content.update";
inline constexpr std::string_view HVQWatchArticlesFileName = "WatchArticles.arc";

// The app group's notify center, shared by the app and its extensions.
sys::DarwinNotifyCenter* HVQAppGroupNotifyCenter();

using HVQWatchArticlesCompletion = std::function<void(std::optional<HVQWatchArticles> const&, core::Error const*)>;

// The extension's reader of the shared articles file.
class HVQWatchArticlesReader : public sys::FilePresenter, public std::enable_shared_from_this<HVQWatchArticlesReader> {
public:
    // Registered as the file's presenter until destroyed.
    static std::shared_ptr<HVQWatchArticlesReader> make();
    ~HVQWatchArticlesReader() override;

    // "Library/Caches/WatchArticles.arc" of the app group; none without one.
    static std::optional<std::string> watchArticlesSharedPath();
    // At once, under coordination: the articles, or none for a missing or damaged file.
    std::optional<HVQWatchArticles> articlesReadFromSharedContainer() const;
    // On the reader queue; "com.hovaquin.watchKit" 1 for anything but an array.
    void readArticlesWithCompletion(HVQWatchArticlesCompletion completion);

    std::string presentedItemPath() const override;
    std::shared_ptr<core::OperationQueue> presentedItemOperationQueue() const override { return m_presentedItemQueue; }

private:
    HVQWatchArticlesReader();
    // Concurrent: the coordinator asks here before a write and is let go at
    // once; touches no member.
    std::shared_ptr<core::OperationQueue> m_presentedItemQueue;
    // Concurrent: reads the shared file under coordination and runs the
    // completion; touches no member.
    std::shared_ptr<core::OperationQueue> m_readerQueue;
};

// Writes the finished articles for the Watch: the file under coordination,
// then the glance record and the content notice. A write that fails keeps
// the old file, and neither the glance nor the notice goes out.
class HVQWatchArticlesWriter : public sys::FilePresenter, public std::enable_shared_from_this<HVQWatchArticlesWriter> {
public:
    static std::shared_ptr<HVQWatchArticlesWriter> make();

    // (articles, none) once written, or (none, the error).
    void writeArticles(HVQWatchArticles articles, HVQWatchArticlesCompletion completion);
    // False when the record could not be stored.
    static bool storeGlanceModelObjectForArticles(HVQWatchArticles const& articles);

    std::string presentedItemPath() const override;
    std::shared_ptr<core::OperationQueue> presentedItemOperationQueue() const override { return m_writeQueue; }

private:
    HVQWatchArticlesWriter();
    // Serial: writes the shared file one update at a time, and presents it to coordinators.
    std::shared_ptr<core::OperationQueue> m_writeQueue;
};

// One Watch update: the feed, its articles, their pictures, the file.
class HVQWatchArticleUpdateController : public std::enable_shared_from_this<HVQWatchArticleUpdateController> {
public:
    HVQWatchArticleUpdateController(std::shared_ptr<HVQWatchFeedDownloader> feedDownloader,
        std::shared_ptr<HVQWatchArticleImageDownloader> imageDownloader,
        std::shared_ptr<HVQWatchArticlesWriter> articlesWriter);
    explicit HVQWatchArticleUpdateController(std::shared_ptr<HVQNetworkClient> networkClient);

    // Activated, and no download yet or the last at least the interval ago.
    static bool shouldDownloadWatchFeed();
    // Asks the app, as the extension does, when a download is due.
    static void tellParentApplicationToDownloadArticlesIfAllowed();
    // On the main queue: the articles written, or the error (codes 1 to 4).
    void downloadAndUpdateArticlesWithCompletion(HVQWatchArticlesCompletion completion);

    static core::Error errorWithCode(std::int64_t code, std::string const& description, core::Error const* underlying);

private:
    static void runCompletion(HVQWatchArticlesCompletion const& completion, std::optional<HVQWatchArticles> articles,
        core::Error const* error);

    std::shared_ptr<HVQWatchFeedDownloader> m_feedDownloader;
    std::shared_ptr<HVQWatchArticleImageDownloader> m_imageDownloader;
    std::shared_ptr<HVQWatchArticlesWriter> m_articlesWriter;
};

// The Watch extension's analytics, sent to the app to log.
class HVQWatchAnalyticsLogger {
public:
    static void logAppStarted();
    static void logPageViewedWithPageNumber(std::uint64_t pageNumber);
    static void logGlanceViewed();
    static void logGlanceTapped();
    static void logAnalyticWithName(
        std::optional<std::string> const& name, std::optional<core::Value> const& attributes);
    static void logWatchActivated();
};
