#pragma once

#include "platform/core/Error.h"
#include "platform/core/Result.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class HVQMessagingTag;
class HVQNetworkClient;
namespace core {
class OperationQueue;
class Value;
}

inline constexpr std::string_view HVQMessagingTagControllerErrorDomain = "com.hovaquin.tag.controller";
inline constexpr std::string_view HVQMessagingTagDownloaderErrorDomain = "com.hovaquin.tag.downloader";
inline constexpr std::string_view HVQMessagingTagParserErrorDomain = "com.hovaquin.tag.parser";
inline constexpr std::string_view HVQMessagingTagReaderErrorDomain = "com.hovaquin.tag.reader";
inline constexpr std::string_view HVQMessagingTagWriterErrorDomain = "com.hovaquin.tag.writer";
inline constexpr std::string_view HVQMessagingTagControllerArchiveFileName
    = "HVQMessagingTagControllerArchiveFileName.arc";

using HVQMessagingTagList = std::vector<std::shared_ptr<HVQMessagingTag>>;

// Parses the downloaded channel list.
class HVQMessagingTagParser {
public:
    static core::Result<HVQMessagingTagList> tagsParsedFromArray(core::Value const& array);
};

// The list of notification channels: downloaded per device type, kept in
// memory and in an archive in Caches. Completions arrive on the queue that
// was current when the controller was made.
class HVQMessagingTagController : public std::enable_shared_from_this<HVQMessagingTagController> {
public:
    using Completion
        = std::function<void(std::optional<HVQMessagingTagList> const&, std::optional<core::Error> const&)>;

    // None without a network client or device type.
    static std::shared_ptr<HVQMessagingTagController> make(
        std::shared_ptr<HVQNetworkClient> networkClient, std::string deviceType, std::int64_t environment);
    HVQMessagingTagController(
        std::shared_ptr<HVQNetworkClient> networkClient, std::string deviceType, std::int64_t environment);

    static std::string fullArchiveURLForArchiveFilename(std::string_view name);
    std::string downloadURL() const;

    std::optional<HVQMessagingTagList> tagsArray() const;
    std::vector<std::string> defaultTags() const;

    void readTagsWithCompletion(Completion completion);
    void updateTagsWithCompletion(Completion completion);

private:
    void deliver(
        Completion const& completion, std::optional<HVQMessagingTagList> tags, std::optional<core::Error> error);
    static core::Error controllerError(std::int64_t code, std::optional<core::Error> underlying);

    std::shared_ptr<HVQNetworkClient> m_networkClient;
    std::string m_deviceType;
    std::int64_t m_environment;
    // Where completions go: the queue that made the controller.
    std::shared_ptr<core::OperationQueue> m_currentQueue;
    // Serial: the tag list's archive is read and written on it alone.
    std::shared_ptr<core::OperationQueue> m_readAndWriteQueue;
    mutable std::mutex m_mutex; // guards m_tags: set on the work queues, read on the main thread
    std::optional<HVQMessagingTagList> m_tags;
};
