#pragma once

#include "network/HVQNetworkClient.h"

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

class HVQImage;
class HVQMultimedia;

inline constexpr std::string_view HVQMediaLoaderErrorDomain = "com.hovaquin.HVQMediaLoaderErrorDomain";
// Offline while the item has a URL.
inline constexpr std::int64_t HVQMediaLoaderErrorOffline = 100;
// The item has no URL.
inline constexpr std::int64_t HVQMediaLoaderErrorNoURL = 200;
// The request failed; the network error lies beneath.
inline constexpr std::int64_t HVQMediaLoaderErrorNetwork = 300;
// The answer's body does not decode as an image; nothing was written.
inline constexpr std::int64_t HVQMediaLoaderErrorNotAnImage = 400;
// The image could not be written to the image folder; the file error lies beneath.
inline constexpr std::int64_t HVQMediaLoaderErrorWriteFailed = 500;

// Downloads media items' images through the network client into the image
// folder (Caches/"assets"), one file per image URL, and answers where those
// files are. Thread-safe.
class HVQMediaLoader {
public:
    // Null error: the image is on disk.
    using CompletionHandler = std::function<void(core::Error const* error)>;

    // Longer names are shortened: the file system takes 255 bytes, and the
    // atomic write's temporary file adds a dozen to the name.
    static constexpr std::size_t maximumFileNameLength = 240;

    static std::shared_ptr<HVQMediaLoader> sharedLoader();
    static void resetForTesting();

    explicit HVQMediaLoader(std::shared_ptr<HVQNetworkClient> networkClient);

    void downloadImage(HVQMultimedia const& media, CompletionHandler completionHandler);
    // Offline or without a URL the handler runs before this returns, on the
    // caller's thread; otherwise on the main queue once the answer is in.
    void downloadImage(HVQMultimedia const& media, std::int64_t priority, CompletionHandler completionHandler);

    // Downloads each of the images not yet on disk; the handler gets each one
    // once its download has ended, whether or not it came.
    void downloadImages(std::vector<std::shared_ptr<HVQImage>> const& images,
        std::function<void(std::shared_ptr<HVQImage> const& image)> const& handler);

    // Calls the handler on the main queue; a null handler is ignored.
    static void runCompletionHandler(CompletionHandler const& completionHandler, std::optional<core::Error> error);

    // Writes data under the URL's file name when it decodes as an image.
    core::Result<void> saveDataToFile(std::string_view data, std::string_view URLString) const;
    // Writes data into the image folder under that name, whatever it holds.
    core::Result<void> saveDataToFileWithAssetFilename(std::string_view data, std::string_view fileName) const;

    std::string pathForAssetsDirectory() const;
    std::string pathForImageWithFileName(std::string_view fileName) const;
    std::string pathForImageWithURLString(std::string_view URLString) const;
    bool imageWithURLIsDownloaded(std::string_view URLString) const;

    // The URL string without "/" and ":"; a name the file system would refuse
    // as too long keeps its start and ends in the SHA-256 of the whole name,
    // so distinct URLs stay distinct files.
    static std::string fileNameForURLString(std::string_view URLString);

    std::shared_ptr<HVQNetworkClient> networkClient() const;
    void setNetworkClient(std::shared_ptr<HVQNetworkClient> client);

private:
    static core::Result<void> saveImageData(std::string_view data, std::string_view URLString);
    static core::Result<void> writeAsset(std::string_view data, std::string_view fileName);

    // Guards m_networkClient.
    mutable std::mutex m_mutex;
    std::shared_ptr<HVQNetworkClient> m_networkClient;
};
