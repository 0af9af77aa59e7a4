/*
 * Fetches the channel list for a device type, keeps it in memory and saves it to an archive. A
 * read answers from memory when a list is there and otherwise loads the archive on the serial
 * queue. An update downloads the list, parses it on a global queue, stores the result in memory
 * and then writes it on that same serial queue. Results go back through deliver, with an error
 * whose code tells the stage. The work blocks hold a strong reference to the controller, so it
 * must be owned by a shared_ptr, as make arranges.
 */
#include "alerts/HVQMessagingTagController.h"

#include "alerts/HVQMessagingEnvironmentProvider.h"
#include "alerts/HVQMessagingTag.h"
#include "foundation/FileManagerAdditions.h"
#include "network/HVQJSONResponseDeserializer.h"
#include "network/HVQNetworkClient.h"
#include "network/HVQNetworkRequestItem.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/Value.h"

namespace {

// Upper bound on accepted channels. Entries that fail to parse do not count: of 250 entries with
// 20 bad ones among the first 220, the list stops at those 200 good ones.
constexpr std::size_t maximumChannels = 200;

}

core::Result<HVQMessagingTagList> HVQMessagingTagParser::tagsParsedFromArray(core::Value const& array)
{
    auto const* list = array.asArray();
    // Code 10 means no array or an empty one; code 11 below means there were entries but none had
    // a usable title and tag.
    if (!list || list->empty())
        return core::Error(std::string(HVQMessagingTagParserErrorDomain), 10);
    HVQMessagingTagList tags;
    for (auto const& element : *list) {
        if (tags.size() >= maximumChannels)
            break;
        if (auto tag = HVQMessagingTag::parseTagFromDictionary(element))
            tags.push_back(std::move(tag));
    }
    if (tags.empty())
        return core::Error(std::string(HVQMessagingTagParserErrorDomain), 11);
    return tags;
}

std::shared_ptr<HVQMessagingTagController> HVQMessagingTagController::make(
    std::shared_ptr<HVQNetworkClient> networkClient, std::string deviceType, std::int64_t environment)
{
    if (!networkClient || deviceType.empty())
        return nullptr;
    return std::make_shared<HVQMessagingTagController>(std::move(networkClient), std::move(deviceType), environment);
}

HVQMessagingTagController::HVQMessagingTagController(
    std::shared_ptr<HVQNetworkClient> networkClient, std::string deviceType, std::int64_t environment)
    : m_networkClient(std::move(networkClient))
    , m_deviceType(std::move(deviceType))
    , m_environment(environment)
    , m_currentQueue(core::OperationQueue::currentQueue())
    , m_readAndWriteQueue(core::OperationQueue::make("com.hovaquin.tag.controller.readwrite"))
{
    // Captured here because the work later runs on other queues; a thread without an operation
    // queue falls back to the main one.
    if (!m_currentQueue)
        m_currentQueue = core::OperationQueue::mainQueue();
    // One operation at a time, so a read of the archive cannot overlap a write from this
    // controller.
    m_readAndWriteQueue->setMaxConcurrentOperationCount(1);
}

std::string HVQMessagingTagController::fullArchiveURLForArchiveFilename(std::string_view name)
{
    return cachesDirectoryURL().path() + "/" + std::string(name);
}

std::string HVQMessagingTagController::downloadURL() const
{
    auto base = HVQMessagingEnvironmentProvider::tagBaseURLStringForEnvironment(m_environment);
    if (m_deviceType.empty() || HVQMessagingEnvironmentProvider::isPlaceholderBase(base))
        return {};
    // For the type "newsiphone" the path ends in "v1/newsiphone/current.json".
    return base + "/messaging/notifications/tags/v1/" + m_deviceType + "/current.json";
}

std::optional<HVQMessagingTagList> HVQMessagingTagController::tagsArray() const
{
    std::lock_guard lock(m_mutex);
    return m_tags;
}

std::vector<std::string> HVQMessagingTagController::defaultTags() const
{
    std::vector<std::string> tags;
    // Works on a copy, so the lock is not held during the loop; with no list loaded the result is
    // empty.
    if (auto list = tagsArray())
        for (auto const& tag : *list)
            if (tag->isDefaultTag() && !tag->tag().empty())
                tags.push_back(tag->tag());
    return tags;
}

// Codes used here: 0 served from memory, 1 download failed, 2 parse failed, 3 archive not written,
// 4 archive unreadable or empty. The underlying error, when given, is kept as the cause.
core::Error HVQMessagingTagController::controllerError(std::int64_t code, std::optional<core::Error> underlying)
{
    return core::Error(std::string(HVQMessagingTagControllerErrorDomain), code, {}, {},
        underlying ? std::make_shared<core::Error const>(std::move(*underlying)) : nullptr);
}

void HVQMessagingTagController::deliver(
    Completion const& completion, std::optional<HVQMessagingTagList> tags, std::optional<core::Error> error)
{
    m_currentQueue->addOperation(
        [completion, tags = std::move(tags), error = std::move(error)] { completion(tags, error); });
}

void HVQMessagingTagController::readTagsWithCompletion(Completion completion)
{
    if (!completion)
        return;
    if (auto tags = tagsArray()) {
        // From memory: the error says where the list came from, it is no failure.
        deliver(completion, std::move(tags), controllerError(0, std::nullopt));
        return;
    }
    auto self = shared_from_this();
    m_readAndWriteQueue->addOperation([self, completion] {
        auto read = HVQMessagingTag::unarchiveList(
            fullArchiveURLForArchiveFilename(HVQMessagingTagControllerArchiveFileName));
        std::optional<core::Error> error;
        if (!read || read->empty())
            error = controllerError(4, core::Error(std::string(HVQMessagingTagReaderErrorDomain), 10));
        {
            std::lock_guard lock(self->m_mutex);
            // After an unreadable archive m_tags is none, so a later read goes back to the file
            // unless an update fills the list first.
            self->m_tags = read;
        }
        self->deliver(completion, read, std::move(error));
    });
}

void HVQMessagingTagController::updateTagsWithCompletion(Completion completion)
{
    if (!completion)
        return;
    auto self = shared_from_this();
    auto url = core::URL::parse(downloadURL());
    if (!url) {
        deliver(completion, tagsArray(),
            controllerError(1, core::Error(std::string(HVQMessagingTagDownloaderErrorDomain), 10)));
        return;
    }
    auto item
        = HVQNetworkRequestItem::requestItemWithURLRequest(net::URLRequest(*url), HVQNetworkRequestItem::highPriority);
    auto deserializer = std::make_shared<HVQJSONResponseDeserializer>();
    deserializer->setExpectedRootObjectClass(core::Value::Type::Array);
    item->setResponseDeserializer(deserializer);
    m_networkClient->enqueueRequest(
        item, [self, completion](std::shared_ptr<HVQNetworkResponse const> const& response) {
            // A response that is not an array fails with code 1 as well; the caller still gets the
            // list held in memory, if there is one, next to the error.
            if (!response || response->error() || !response->responseObject().isArray()) {
                std::optional<core::Error> underlying;
                if (response && response->error())
                    underlying = *response->error();
                self->deliver(completion, self->tagsArray(), controllerError(1, underlying));
                return;
            }
            core::Value root = response->responseObject();
            // Parsing leaves the network callback at once; the block carries its own root value,
            // so it does not depend on the response reference.
            core::DispatchQueue::global().async([self, completion, root] {
                auto parsed = HVQMessagingTagParser::tagsParsedFromArray(root);
                if (!parsed) {
                    self->deliver(completion, self->tagsArray(), controllerError(2, parsed.error()));
                    return;
                }
                auto tags = parsed.value();
                {
                    std::lock_guard lock(self->m_mutex);
                    self->m_tags = tags;
                }
                // Memory was updated first, so a failed write still leaves the new list in use.
                // The completion waits for the write and gets the list with code 3 if it fails, or
                // with no error.
                self->m_readAndWriteQueue->addOperation([self, completion, tags] {
                    auto written = HVQMessagingTag::archiveList(
                        tags, fullArchiveURLForArchiveFilename(HVQMessagingTagControllerArchiveFileName));
                    std::optional<core::Error> error;
                    if (!written)
                        error = controllerError(3,
                            core::Error(std::string(HVQMessagingTagWriterErrorDomain), 11, {}, {},
                                std::make_shared<core::Error const>(written.error())));
                    self->deliver(completion, tags, std::move(error));
                });
            });
        });
}
