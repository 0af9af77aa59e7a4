/*
 * Carries the app's top stories to the Today widget through one archive file in the app group's
 * container. The writer reduces sections and articles to small records on the caller's thread,
 * then archives and writes them on its own queue under file coordination. The reader is registered
 * as a presenter of that file, so a coordinated write makes it load the file again and pass the
 * result to its delegate on the main thread. Both sides take the path from the same function, and
 * the archive keys used for encoding must match those used for decoding.
 */
#include "extensions/HVQTodaySections.h"

#include "data/HVQAssetsCleaner.h"
#include "data/HVQMediaLoader.h"
#include "extensions/HVQAppExtensionDefaults.h"
#include "foundation/ImageAdditions.h"
#include "model/HVQArticle.h"
#include "model/HVQImage.h"
#include "model/HVQSection.h"

#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/Log.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/RunLoop.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Device.h"
#include "platform/ui/Screen.h"

#include <span>

namespace {

constexpr std::size_t widgetArticleCount = 3;

// An absent string leaves no key in the archive, which keeps it distinct from an empty one.
void encodeOptionalString(core::KeyedArchiver& coder, std::string_view key, std::optional<std::string> const& value)
{
    if (value)
        coder.encodeString(key, *value);
}

// Together with the optional encoding above, an empty headline or byline is left out of the
// archive altogether.
std::optional<std::string> nonEmpty(std::string const& text)
{
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

// The picture of a media item from its file in the image folder.
std::shared_ptr<gfx::Image> imageOnDisk(HVQImage const& media)
{
    // Reads only what is already cached and starts no download. A missing loader, address or file,
    // an empty file and undecodable bytes all end in null, which callers take as "no thumbnail".
    auto loader = HVQMediaLoader::sharedLoader();
    if (!loader || media.url().empty())
        return nullptr;
    auto bytes = core::readFile(loader->pathForImageWithURLString(media.url()));
    if (!bytes || bytes->empty())
        return nullptr;
    // The pixels are read at the screen's scale: at scale 2 a file 228 pixels wide becomes an
    // image 114 points wide.
    auto decoded = gfx::Image::decode(std::string_view(*bytes), ui::Screen::main().scale());
    return decoded ? *decoded : nullptr;
}

// One error stands for every failed read; the cause, be it a missing group, file or valid archive,
// is not told apart.
core::Error readError()
{
    return core::Error(std::string(HVQTodaySectionsErrorDomain), 1, "The widget's sections cannot be read.");
}

}

// --- Records

HVQTodayArticle::HVQTodayArticle(core::KeyedUnarchiver& coder)
    : headline(coder.decodeString("headline"))
    , URLString(coder.decodeString("URL"))
    , byline(coder.decodeString("byline"))
    , summary(coder.decodeString("summary"))
{
    // The picture is optional: with no data or with bytes that do not decode, the thumbnail stays
    // null and the record is still usable.
    if (auto const* bytes = coder.decodeValue("thumbnail").asData()) {
        // A scale that is zero or negative is replaced by 1, so the decoder gets a positive one.
        auto scale = coder.decodeDouble("thumbnailScale");
        if (auto decoded
            = gfx::Image::decode(std::span<std::uint8_t const>(bytes->data(), bytes->size()), scale > 0 ? scale : 1))
            thumbnail = *decoded;
    }
}

void HVQTodayArticle::encodeWithCoder(core::KeyedArchiver& coder) const
{
    encodeOptionalString(coder, "URL", URLString);
    encodeOptionalString(coder, "headline", headline);
    encodeOptionalString(coder, "byline", byline);
    encodeOptionalString(coder, "summary", summary);
    // Picture and scale are written as a pair. If PNG encoding fails neither is stored, and the
    // rest of the record is kept.
    if (thumbnail) {
        if (auto png = thumbnail->encodePNG()) {
            coder.encodeValue("thumbnail", core::Value(std::move(*png)));
            coder.encodeDouble("thumbnailScale", thumbnail->scale());
        }
    }
}

// Built from the address alone to agree with the equality operator: equal records must hash alike,
// whatever their headlines.
std::size_t HVQTodayArticle::hash() const { return std::hash<std::string>()(URLString.value_or("")); }

// The title comes first here although the feed name is declared first in the class. Both have the
// same type, so swapped arguments would compile without complaint.
HVQTodaySection::HVQTodaySection(std::optional<std::string> title, std::optional<std::string> uniqueFeedname,
    std::vector<std::shared_ptr<HVQTodayArticle>> articles)
    : uniqueFeedName(std::move(uniqueFeedname))
    , title(std::move(title))
    , articles(std::move(articles))
{
}

HVQTodaySection::HVQTodaySection(core::KeyedUnarchiver& coder)
    : uniqueFeedName(coder.decodeString("uniqueFeedName"))
    , title(coder.decodeString("title"))
    , articles(coder.decodeOwnedObjects<HVQTodayArticle>("articles"))
{
}

void HVQTodaySection::encodeWithCoder(core::KeyedArchiver& coder) const
{
    encodeOptionalString(coder, "uniqueFeedName", uniqueFeedName);
    encodeOptionalString(coder, "title", title);
    coder.encodeObjects("articles", articles);
}

// Registers the same names that archiveClassName returns; changing one also changes what new
// archives contain.
void registerTodayArchiveClasses()
{
    core::ArchiveClassRegistry::registerClass<HVQTodaySection>(std::string(HVQTodaySection::archiveName));
    core::ArchiveClassRegistry::registerClass<HVQTodayArticle>(std::string(HVQTodayArticle::archiveName));
}

// --- Reader

HVQTodaySectionsReader::HVQTodaySectionsReader()
    : m_presentedItemQueue(core::OperationQueue::make("com.hovaquin.todayReader.presenter"))
    , m_readerQueue(core::OperationQueue::make("com.hovaquin.todayReader"))
{
}

std::shared_ptr<HVQTodaySectionsReader> HVQTodaySectionsReader::make()
{
    // The constructor is private, which std::make_shared cannot reach, hence the plain new.
    auto reader = std::shared_ptr<HVQTodaySectionsReader>(new HVQTodaySectionsReader());
    // Registration needs a shared pointer to the reader, which does not exist yet inside the
    // constructor. That is why readers are made only through this function.
    sys::FileCoordinator::addFilePresenter(reader);
    return reader;
}

// Goes by raw pointer, since no shared pointer to the object can be had once its destructor runs.
HVQTodaySectionsReader::~HVQTodaySectionsReader() { sys::FileCoordinator::removeFilePresenter(this); }

std::optional<std::string> HVQTodaySectionsReader::todaySectionsSharedPath()
{
    auto group = core::Container::applicationGroupPath(HVQAppGroupIdentifier);
    if (!group)
        return std::nullopt;
    return *group + "/Library/Caches/" + std::string(HVQTodaySectionsFileName);
}

std::string HVQTodaySectionsReader::presentedItemPath() const { return todaySectionsSharedPath().value_or(""); }

void HVQTodaySectionsReader::readSectionsWithCompletion(HVQTodaySectionsCompletion completion)
{
    // With nobody to receive the sections, the file is not read at all.
    if (!completion)
        return;
    // A queued read does not keep the reader alive. If the reader is gone when the operation
    // starts, the completion is never called; once past that check the result is delivered even if
    // the reader goes away meanwhile.
    std::weak_ptr<HVQTodaySectionsReader> weak = weak_from_this();
    m_readerQueue->addOperation([weak, completion = std::move(completion)] {
        if (!weak.lock())
            return;
        // Stays unset when any step below fails. A file holding an empty list still sets it, so
        // that counts as success with no sections.
        std::optional<std::vector<std::shared_ptr<HVQTodaySection>>> sections;
        if (auto path = todaySectionsSharedPath()) {
            if (auto bytes = core::readFile(*path)) {
                if (auto decoded = core::KeyedUnarchiver::unarchiveObjects<HVQTodaySection>(*bytes))
                    sections = std::move(*decoded);
            }
        }
        // Captures copies only, as it runs on the main queue after this operation may have ended.
        // The error is a local of the call, so its pointer must not be kept.
        auto pass = [completion, sections] {
            if (sections) {
                completion(sections, nullptr);
            } else {
                auto error = readError();
                completion(std::nullopt, &error);
            }
        };
        core::OperationQueue::mainQueue()->addOperation(pass);
    });
}

void HVQTodaySectionsReader::todaySectionsUpdated()
{
    std::weak_ptr<HVQTodaySectionsReader> weak = weak_from_this();
    readSectionsWithCompletion([weak](auto const& sections, core::Error const* error) {
        // Reader and delegate are both looked up on delivery, not when the read was queued, so a
        // delegate changed in between gets the news and a vanished one is skipped.
        auto reader = weak.lock();
        if (auto delegate = reader ? reader->m_delegate.lock() : nullptr)
            delegate->todaySectionsDidUpdate(sections, error);
    });
}

void HVQTodaySectionsReader::relinquishPresentedItemToWriter(std::function<void(std::function<void()>)> writer)
{
    // The writer is let in at once, without waiting for reads under way. It is handed a function
    // to call when done, which queues a fresh read; being weak, that function may outlive the
    // reader.
    std::weak_ptr<HVQTodaySectionsReader> weak = weak_from_this();
    writer([weak] {
        if (auto reader = weak.lock())
            reader->todaySectionsUpdated();
    });
}

// --- Writer

HVQTodaySectionsWriter::HVQTodaySectionsWriter()
    : m_writeQueue(core::OperationQueue::make("com.hovaquin.todayWriter"))
{
    m_writeQueue->setMaxConcurrentOperationCount(1);
}

std::shared_ptr<HVQTodaySectionsWriter> HVQTodaySectionsWriter::make()
{
    // Unlike the reader, the writer is not registered as a presenter here; it is only named to the
    // coordinator for each write.
    return std::shared_ptr<HVQTodaySectionsWriter>(new HVQTodaySectionsWriter());
}

std::string HVQTodaySectionsWriter::presentedItemPath() const
{
    return HVQTodaySectionsReader::todaySectionsSharedPath().value_or("");
}

std::vector<std::shared_ptr<HVQArticle>> HVQTodaySectionsWriter::widgetArticlesForSection(HVQSection const& section)
{
    auto articles = section.articlesWithPackageArticlesExcludingInteractives(true);
    // Cuts five articles to three but leaves two as two. Without the test, resize would fill a
    // short list up with null pointers.
    if (articles.size() > widgetArticleCount)
        articles.resize(widgetArticleCount);
    return articles;
}

std::shared_ptr<HVQTodayArticle> HVQTodaySectionsWriter::todayArticleForArticle(HVQArticle const& article)
{
    auto record = std::make_shared<HVQTodayArticle>();
    record->headline = nonEmpty(article.headline());
    record->summary = nonEmpty(article.summary());
    record->URLString = nonEmpty(article.url());
    record->byline = nonEmpty(article.byline());
    // Every idiom other than the phone counts as a tablet.
    bool tablet = ui::Device::current().userInterfaceIdiom() != ui::UserInterfaceIdiom::Phone;
    // Tablets take the 3:2 picture, which the 114 by 76 size below matches; phones take the square
    // thumbnail and keep its size.
    auto const& media = tablet ? article.promotionalMedia3x2Image() : article.promotionalMediaSquareThumbnail();
    if (media) {
        if (auto image = imageOnDisk(*media))
            record->thumbnail = tablet ? imageResizedToSize(*image, { 114, 76 }, true) : image;
        // Done even when the picture was not on disk. The key groups these entries, so the next
        // write can drop them together.
        HVQAssetsCleaner::sharedInstance()->addMultimediaToExclusionList(
            *media, std::string(HVQTodaySectionsWriterExclusionKey));
    }
    return record;
}

std::shared_ptr<HVQTodaySection> HVQTodaySectionsWriter::todaySectionForSection(HVQSection const& section)
{
    std::vector<std::shared_ptr<HVQTodayArticle>> articles;
    for (auto const& article : widgetArticlesForSection(section))
        if (article)
            if (auto record = todayArticleForArticle(*article))
                articles.push_back(std::move(record));
    return std::make_shared<HVQTodaySection>(
        nonEmpty(section.titleForCurrentEdition()), nonEmpty(section.uniqueFeedName()), std::move(articles));
}

void HVQTodaySectionsWriter::writeSections(
    std::vector<std::shared_ptr<HVQSection>> const& sections, std::function<void(core::Error const*)> completion)
{
    auto path = HVQTodaySectionsReader::todaySectionsSharedPath();
    // Without an app group nothing is written, and the completion runs on the caller's thread with
    // no error.
    if (!path) {
        if (completion)
            completion(nullptr);
        return;
    }
    // Must come before the records are built: building them adds this write's pictures under the
    // same key, and clearing later would drop those too.
    HVQAssetsCleaner::sharedInstance()->removeMultimediaFromExclusionListForKey(
        std::string(HVQTodaySectionsWriterExclusionKey), false);
    // Built here rather than in the operation, so the model objects are used only on the caller's
    // thread and the queue gets finished records.
    std::vector<std::shared_ptr<HVQTodaySection>> records;
    for (auto const& section : sections)
        if (section)
            if (auto record = todaySectionForSection(*section))
                records.push_back(std::move(record));
    std::weak_ptr<HVQTodaySectionsWriter> weak = weak_from_this();
    m_writeQueue->addOperation([weak, path = *path, records = std::move(records), completion] {
        sys::FileCoordinator coordinator(weak.lock());
        // Set by the block below through a reference and read right after the coordinated call,
        // which relies on the block having finished by then.
        std::optional<core::Error> failure;
        auto coordinated = coordinator.coordinateWritingItemAtPath(path, [&](std::string const& at) {
            // The archive is complete before the file is touched, so an encoding failure leaves
            // the previous file in place.
            auto archived = core::KeyedArchiver::archivedDataWithRootObjects(records);
            if (!archived)
                failure = archived.error();
            else if (auto written = core::writeFileAtomically(at, *archived); !written)
                failure = written.error();
        });
        // When the coordination itself fails, its error takes the place of one from the block.
        if (!coordinated)
            failure = coordinated.error();
        if (failure)
            core::log::warning("widget sections not written: {}", failure->localizedDescription());
        if (completion)
            completion(failure ? &*failure : nullptr);
    });
}
