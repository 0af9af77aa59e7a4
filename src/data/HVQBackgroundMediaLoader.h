#pragma once

#include "platform/system/AssetDownload.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The user-info key of a Newsstand download under which the Newsstand
// helper finds what the download is for; this loader's downloads carry
// HVQNewsstandContentTypeImage, so the helper reconnects them after a
// relaunch.
inline constexpr std::string_view HVQNewsstandContentTypeKey = "HVQNewsstandContentTypeKey";
inline constexpr int HVQNewsstandContentTypeImage = 2;

// Downloads, during a Newsstand update started by a push, the images the
// tablet fronts will show, as assets of the current issue, into the media
// loader's image folder; passes of bounded size chain themselves while the
// app is in the background.
class HVQBackgroundMediaLoader : public sys::AssetDownloadDelegate,
                                 public std::enable_shared_from_this<HVQBackgroundMediaLoader> {
public:
    // A pass starts while fewer assets than this are downloading.
    static constexpr std::size_t maximumDownloadingAssets = 3;
    // A pass lets at most this many, less those downloading, plus one, URLs
    // leave the list.
    static constexpr int passSize = 10;

    static std::shared_ptr<HVQBackgroundMediaLoader> sharedLoader();
    static void resetForTesting();

    // None until the first refresh.
    std::optional<std::vector<std::string>> imageURLs() const;

    // The URLs of the images the tablet fronts of every ranked section show.
    void refreshFeedImageArray();
    // Queues a pass on the main queue when the update came from a push and
    // fewer than three of the assets are downloading.
    void downloadImagesInBackground();

    void didFinishDownloading(sys::AssetDownload& download, std::string const& destinationPath) override;
    void didFailWithError(sys::AssetDownload& download, core::Error const& error) override;
    void finishBackgroundTaskForConnection(sys::AssetDownload& download);

private:
    void runPass(int limit);

    mutable std::mutex m_mutex; // guards m_imageURLs: passes change it on the main queue, refreshes replace it anywhere
    std::optional<std::vector<std::string>> m_imageURLs;
};
