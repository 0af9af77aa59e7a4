/*
 * Takes a Watch update from the feed to a file shared through the app group, and reads that file
 * back. The update controller chains feed download, parsing, picture download and writing, and
 * wraps a failure of each stage under its own code before handing the result to the main queue.
 * The writer stores the file first, then the glance record, then posts the content notice. The
 * reader decodes the same file, and both sides find it through watchArticlesSharedPath. The static
 * functions at the end send analytics and activation messages to the parent app over the Watch
 * channel.
 */
#include "extensions/HVQWatchArticleUpdate.h"

#include "extensions/HVQAppExtensionDefaults.h"

#include "platform/core/Clock.h"
#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/Log.h"
#include "platform/core/OperationQueue.h"
#include "platform/system/DarwinNotifyCenter.h"
#include "platform/system/WatchChannel.h"

#include <mutex>
#include <vector>

namespace {

// Code 0 is used for a missing app group container, code 1 for a shared file that could not be
// read as articles or could not be coordinated for writing.
core::Error watchKitError(std::int64_t code, std::string description = {})
{
    return core::Error(std::string(HVQWatchKitErrorDomain), code, std::move(description));
}

}

sys::DarwinNotifyCenter* HVQAppGroupNotifyCenter()
{
    // One center per group folder; one made for a folder stays, since its
    // observations point at it.
    // They outlive the static destructors, as writes may post while the
    // process exits.
    static auto* mutex = new std::mutex;
    static auto* centers = new std::vector<std::unique_ptr<sys::DarwinNotifyCenter>>;
    auto group = core::Container::applicationGroupPath(HVQAppGroupIdentifier);
    if (!group)
        return nullptr;
    std::string folder = *group + "/.notify";
    // The lock covers the search and the insertion together; otherwise two threads could both miss
    // a folder and make two centers for it.
    std::lock_guard lock(*mutex);
    for (auto const& center : *centers)
        if (center->folder() == folder)
            return center.get();
    // Growing the vector moves the unique_ptrs, not the centers they own, so raw pointers returned
    // by earlier calls stay valid.
    centers->push_back(std::make_unique<sys::DarwinNotifyCenter>(folder));
    return centers->back().get();
}

// --- Reader

HVQWatchArticlesReader::HVQWatchArticlesReader()
    : m_presentedItemQueue(core::OperationQueue::make("com.hovaquin.watchReader.presenter"))
    , m_readerQueue(core::OperationQueue::make("com.hovaquin.watchReader"))
{
}

std::shared_ptr<HVQWatchArticlesReader> HVQWatchArticlesReader::make()
{
    // Registration needs a shared_ptr, which does not exist while the constructor runs, so it
    // happens here. The private constructor makes this the way to get a reader, and rules out
    // make_shared.
    auto reader = std::shared_ptr<HVQWatchArticlesReader>(new HVQWatchArticlesReader());
    sys::FileCoordinator::addFilePresenter(reader);
    return reader;
}

// Removal goes by raw pointer, because no shared_ptr to this object can be obtained once its
// destructor is running.
HVQWatchArticlesReader::~HVQWatchArticlesReader() { sys::FileCoordinator::removeFilePresenter(this); }

std::optional<std::string> HVQWatchArticlesReader::watchArticlesSharedPath()
{
    auto group = core::Container::applicationGroupPath(HVQAppGroupIdentifier);
    if (!group)
        return std::nullopt;
    return *group + "/Library/Caches/" + std::string(HVQWatchArticlesFileName);
}

// Without a group container the path is an empty string, since the presenter interface has no way
// to return none.
std::string HVQWatchArticlesReader::presentedItemPath() const { return watchArticlesSharedPath().value_or(""); }

std::optional<HVQWatchArticles> HVQWatchArticlesReader::articlesReadFromSharedContainer() const
{
    auto path = watchArticlesSharedPath();
    if (!path)
        return std::nullopt;
    // Filled by the accessor below through a reference, so it holds the result once the
    // coordinated read has returned. A missing file, undecodable bytes and a refused coordination
    // all leave it empty, while a file holding an empty list gives an engaged, empty vector.
    std::optional<HVQWatchArticles> articles;
    sys::FileCoordinator coordinator;
    auto read = coordinator.coordinateReadingItemAtPath(*path, [&](std::string const& at) {
        auto bytes = core::readFile(at);
        if (!bytes)
            return;
        auto decoded = core::KeyedUnarchiver::unarchiveObjects<HVQWatchArticle>(*bytes);
        if (decoded)
            articles = std::move(*decoded);
    });
    // Only a failed coordination is logged; an absent or undecodable file returns none silently.
    if (!read)
        core::log::warning("watch articles: {}", read.error().localizedDescription());
    return articles;
}

void HVQWatchArticlesReader::readArticlesWithCompletion(HVQWatchArticlesCompletion completion)
{
    if (!completion)
        return;
    // The queued operation does not keep the reader alive. If the last owner lets go before the
    // operation starts, it ends without running the completion.
    std::weak_ptr<HVQWatchArticlesReader> weak = weak_from_this();
    m_readerQueue->addOperation([weak, completion = std::move(completion)] {
        auto reader = weak.lock();
        if (!reader)
            return;
        auto articles = reader->articlesReadFromSharedContainer();
        if (articles) {
            completion(articles, nullptr);
            return;
        }
        // The error lives on this stack frame, so the completion may use the pointer only during
        // the call and must copy the error to keep it.
        auto error = watchKitError(1, "The Watch articles file holds no articles.");
        completion(std::nullopt, &error);
    });
}

// --- Writer

HVQWatchArticlesWriter::HVQWatchArticlesWriter()
    : m_writeQueue(core::OperationQueue::make("com.hovaquin.watchWriter"))
{
    // One operation at a time keeps the file, glance record and notice of one update together and
    // in order, before the next update starts.
    m_writeQueue->setMaxConcurrentOperationCount(1);
}

std::shared_ptr<HVQWatchArticlesWriter> HVQWatchArticlesWriter::make()
{
    return std::shared_ptr<HVQWatchArticlesWriter>(new HVQWatchArticlesWriter());
}

std::string HVQWatchArticlesWriter::presentedItemPath() const
{
    return HVQWatchArticlesReader::watchArticlesSharedPath().value_or("");
}

// An empty list, or one whose first entry is null, counts as success and leaves the stored glance
// as it was. Otherwise the text comes from the first story alone: with five stories whose first
// has no oneline element, the record has no text and a count of 5.
bool HVQWatchArticlesWriter::storeGlanceModelObjectForArticles(HVQWatchArticles const& articles)
{
    if (articles.empty() || !articles.front())
        return true;
    auto glance = std::make_shared<HVQWatchGlanceModel>();
    if (auto oneline = articles.front()->onelineElement())
        glance->onelineString = oneline->text;
    glance->articleCount = articles.size();
    return HVQAppExtensionDefaults::setWatchGlanceModel(glance);
}

void HVQWatchArticlesWriter::writeArticles(HVQWatchArticles articles, HVQWatchArticlesCompletion completion)
{
    // Wraps the completion so that the paths below can report without testing for an empty
    // function.
    auto run = [completion](std::optional<HVQWatchArticles> const& written, core::Error const* error) {
        if (completion)
            completion(written, error);
    };
    auto path = HVQWatchArticlesReader::watchArticlesSharedPath();
    // This failure is reported on the caller's thread before writeArticles returns; the outcomes
    // further down are reported from the write queue. A caller must not count on one particular
    // thread.
    if (!path) {
        auto error = watchKitError(0, "This process has no app group container.");
        run(std::nullopt, &error);
        return;
    }
    // The operation owns the path, the articles and the completion, so the write and its report go
    // ahead even if the writer is gone by then; self is then null and serves only to construct the
    // coordinator.
    std::weak_ptr<HVQWatchArticlesWriter> weak = weak_from_this();
    m_writeQueue->addOperation([weak, path = *path, articles = std::move(articles), run] {
        auto self = weak.lock();
        sys::FileCoordinator coordinator(self);
        // Carries an archiving or writing error out of the accessor, whose own return cannot
        // report it.
        std::optional<core::Error> failure;
        auto coordinated = coordinator.coordinateWritingItemAtPath(path, [&](std::string const& at) {
            auto archived = core::KeyedArchiver::archivedDataWithRootObjects(articles);
            if (!archived) {
                failure = archived.error();
                return;
            }
            if (auto written = core::writeFileAtomically(at, *archived); !written)
                failure = written.error();
        });
        // A refused coordination is a separate failure from one inside the accessor, and it is
        // turned into this file's own domain with the coordinator's description.
        if (!coordinated)
            failure = watchKitError(1, coordinated.error().localizedDescription());
        if (failure) {
            // The old file stays; the Watch is not told of content that is not there.
            core::log::warning("watch articles not written: {}", failure->localizedDescription());
            run(std::nullopt, &*failure);
            return;
        }
        // From here on the articles file is in place, so trouble with the glance or the notice is
        // logged and the completion still reports success.
        if (!storeGlanceModelObjectForArticles(articles))
            core::log::warning("watch articles: the glance was not stored");
        // Posted last, so that whoever reacts to the notice finds the new file and an already
        // attempted glance update.
        if (auto* center = HVQAppGroupNotifyCenter()) {
            if (auto posted = center->postNotification(HVQWatchContentUpdateNotification); !posted)
                core::log::warning("watch articles: {}", posted.error().localizedDescription());
        }
        run(articles, nullptr);
    });
}

// --- Update controller

HVQWatchArticleUpdateController::HVQWatchArticleUpdateController(std::shared_ptr<HVQWatchFeedDownloader> feedDownloader,
    std::shared_ptr<HVQWatchArticleImageDownloader> imageDownloader,
    std::shared_ptr<HVQWatchArticlesWriter> articlesWriter)
    : m_feedDownloader(std::move(feedDownloader))
    , m_imageDownloader(std::move(imageDownloader))
    , m_articlesWriter(articlesWriter ? std::move(articlesWriter) : HVQWatchArticlesWriter::make())
{
}

HVQWatchArticleUpdateController::HVQWatchArticleUpdateController(std::shared_ptr<HVQNetworkClient> networkClient)
    : HVQWatchArticleUpdateController(std::make_shared<HVQWatchFeedDownloader>(networkClient),
        std::make_shared<HVQWatchArticleImageDownloader>(networkClient), nullptr)
{
}

bool HVQWatchArticleUpdateController::shouldDownloadWatchFeed()
{
    if (!HVQAppExtensionDefaults::watchHasBeenActivated())
        return false;
    auto last = HVQAppExtensionDefaults::lastWatchFeedUpdateTime();
    if (!last)
        return true;
    // The bound is inclusive: with an interval of 600 and a last update 600 earlier the answer is
    // true, at 599 it is false.
    return core::Clock::now().timeIntervalSince1970() - last->timeIntervalSince1970()
        >= HVQAppExtensionDefaults::watchFeedUpdateInterval();
}

void HVQWatchArticleUpdateController::tellParentApplicationToDownloadArticlesIfAllowed()
{
    if (!shouldDownloadWatchFeed())
        return;
    sys::WatchChannel::shared().openParentApplication(core::Value::dictionary({ { "HVQExtensionOpenParentKeyType",
                                                          core::Value("HVQExtensionOpenParentValueUpdateFromFeed") } }),
        nullptr);
}

// The description is stored both as the error's text and in its info dictionary; an empty one
// leaves the info a null value. The underlying error is copied to the heap, so the result may
// outlive the pointer passed in.
core::Error HVQWatchArticleUpdateController::errorWithCode(
    std::int64_t code, std::string const& description, core::Error const* underlying)
{
    core::Dictionary info;
    if (!description.empty())
        info.set("NSLocalizedDescription", core::Value(description));
    return core::Error(std::string(HVQWatchArticleUpdateControllerErrorDomain), code, description,
        info.empty() ? core::Value() : core::Value(std::move(info)),
        underlying ? std::make_shared<core::Error const>(*underlying) : nullptr);
}

void HVQWatchArticleUpdateController::runCompletion(
    HVQWatchArticlesCompletion const& completion, std::optional<HVQWatchArticles> articles, core::Error const* error)
{
    if (!completion)
        return;
    // Callers pass pointers to errors on their own stack, which are gone by the time the main
    // queue runs the operation. The copy travels in the lambda, and the completion gets a pointer
    // to it.
    std::optional<core::Error> copy;
    if (error)
        copy = *error;
    core::OperationQueue::mainQueue()->addOperation(
        [completion, articles = std::move(articles), copy] { completion(articles, copy ? &*copy : nullptr); });
}

void HVQWatchArticleUpdateController::downloadAndUpdateArticlesWithCompletion(HVQWatchArticlesCompletion completion)
{
    // A failed attempt counts for the interval as a good one does.
    HVQAppExtensionDefaults::setLastWatchFeedUpdateTime();
    // The callbacks hold this shared pointer, keeping the controller and its downloader and writer
    // alive until the pictures are in and the write is queued. The controller must therefore be
    // owned by a shared_ptr.
    auto self = shared_from_this();
    m_feedDownloader->downloadWatchFeedWithCompletion(
        [self, completion](std::optional<core::Value> dictionary, core::Error const* error) {
            auto const* entries = dictionary ? dictionary->asDictionary() : nullptr;
            // An empty dictionary fails like a download error, but then there is no underlying
            // error to attach.
            if (error || !entries || entries->empty()) {
                auto failure = errorWithCode(1, "An error occurred when downloading the watch articles feed.", error);
                runCompletion(completion, std::nullopt, &failure);
                return;
            }
            HVQWatchArticles articles;
            core::Error const* parseError = nullptr;
            // The parser calls back before it returns, which is what makes capturing these locals
            // by reference valid and lets the next lines test them.
            HVQWatchFeedParser::parseWatchArticlesFromFeedDictionary(
                *dictionary, [&](HVQWatchArticles const& parsed, core::Error const* e) {
                    articles = parsed;
                    parseError = e;
                });
            // A feed that parses but yields no stories ends here with code 2, so an existing
            // articles file is not replaced by an empty one.
            if (parseError || articles.empty()) {
                auto failure = errorWithCode(2, "Failed to parse results.", parseError);
                runCompletion(completion, std::nullopt, &failure);
                return;
            }
            self->m_imageDownloader->downloadImagesForWatchArticles(std::move(articles),
                [self, completion](HVQWatchArticles const& withImages, core::Error const* imageError) {
                    // The write finishes later on another queue, after the pointer from the image
                    // downloader may have expired, so the error is kept by value.
                    std::optional<core::Error> images;
                    if (imageError)
                        images = *imageError;
                    self->m_articlesWriter->writeArticles(withImages,
                        [completion, images](
                            std::optional<HVQWatchArticles> const& written, core::Error const* writeError) {
                            // A write that failed says so first: nothing reached the Watch.
                            if (writeError) {
                                auto failure = errorWithCode(4, "Failed to persist articles.", writeError);
                                runCompletion(completion, std::nullopt, &failure);
                            } else if (images) {
                                auto failure = errorWithCode(3, "Failed to downlaod article images.", &*images);
                                // Picture trouble does not stop the write. The completion then
                                // gets both the stored articles and a code 3 error, so an error
                                // here does not mean there are no articles.
                                runCompletion(completion, written, &failure);
                            } else {
                                runCompletion(completion, written, nullptr);
                            }
                        });
                });
        });
}

// --- Analytics sent to the app

namespace {

void sendToParent(core::Value message)
{
    sys::WatchChannel::shared().openParentApplication(std::move(message), [](core::Value const&) {});
}

}

void HVQWatchAnalyticsLogger::logAppStarted() { logAnalyticWithName("Watch App Startup", std::nullopt); }

void HVQWatchAnalyticsLogger::logPageViewedWithPageNumber(std::uint64_t pageNumber)
{
    // Page 3 is sent as the attribute "Page Number" with the integer 3.
    logAnalyticWithName("Watch Page View",
        core::Value::dictionary({ { "Page Number", core::Value(static_cast<std::int64_t>(pageNumber)) } }));
}

void HVQWatchAnalyticsLogger::logGlanceViewed() { logAnalyticWithName("Watch Glance View", std::nullopt); }

void HVQWatchAnalyticsLogger::logGlanceTapped() { logAnalyticWithName("Watch Glance Tap", std::nullopt); }

// Without a name nothing is sent. Attributes that are absent or a null value leave their key out
// of the message altogether.
void HVQWatchAnalyticsLogger::logAnalyticWithName(
    std::optional<std::string> const& name, std::optional<core::Value> const& attributes)
{
    if (!name)
        return;
    core::Dictionary message;
    message.set("HVQExtensionOpenParentKeyType", core::Value("HVQExtensionOpenParentValueAnalyticsLogging"));
    message.set("HVQWatchExtensionAnalyticsAnalyticName", core::Value(*name));
    if (attributes && !attributes->isNull())
        message.set("HVQWatchExtensionAnalyticsAttributesDictionary", *attributes);
    sendToParent(core::Value(std::move(message)));
}

void HVQWatchAnalyticsLogger::logWatchActivated()
{
    // The app tells the extension's messages apart by the value under this one key, so an
    // activation needs no further fields.
    sendToParent(core::Value::dictionary(
        { { "HVQExtensionOpenParentKeyType", core::Value("HVQExtensionOpenParentValueWatchActivated") } }));
}
