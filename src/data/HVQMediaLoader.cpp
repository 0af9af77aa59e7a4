/*
 * Fetches images through the network client and keeps each as a file in the assets folder, named
 * from its URL string. A download first checks for a URL and a connection, then queues a request;
 * the answer's body must pass the image check before writeAsset stores it, and the handler learns
 * the outcome as an optional error. Saving and lookup derive the name by the same function, so no
 * index of files is kept. Two locks guard the shared slot and the client pointer, and neither is
 * held during a download or a write.
 */
#include "data/HVQMediaLoader.h"

#include "foundation/ErrorAdditions.h"
#include "foundation/FileManagerAdditions.h"
#include "foundation/StringAdditions.h"
#include "model/HVQImage.h"
#include "model/HVQMultimedia.h"
#include "network/HVQNetworkReachability.h"

#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/URL.h"
#include "platform/gfx/ImageCheck.h"
#include "platform/net/URLError.h"
#include "platform/net/URLRequest.h"
#include "platform/security/Digest.h"

namespace {

// Guards the shared loader in sharedSlot().
std::mutex sharedMutex;
// The caller must hold sharedMutex for as long as it uses the returned reference.
std::shared_ptr<HVQMediaLoader>& sharedSlot()
{
    static std::shared_ptr<HVQMediaLoader> slot;
    return slot;
}

core::Error loaderError(std::int64_t code) { return core::Error(std::string(HVQMediaLoaderErrorDomain), code); }

// The view borrows the object's storage, so use it only while the object lives. A body that is
// neither data nor text gives an empty view, which then goes through the image check like any
// other.
std::string_view bodyBytes(core::Value const& object)
{
    if (auto data = object.asData())
        return { reinterpret_cast<char const*>(data->data()), data->size() };
    if (auto text = object.asString())
        return *text;
    return {};
}

}

std::shared_ptr<HVQMediaLoader> HVQMediaLoader::sharedLoader()
{
    std::lock_guard lock(sharedMutex);
    auto& slot = sharedSlot();
    // Built on first use, and again after resetForTesting; whoever still holds the earlier loader
    // keeps it alive.
    if (!slot)
        slot = std::make_shared<HVQMediaLoader>(HVQNetworkClient::sharedClient());
    return slot;
}

void HVQMediaLoader::resetForTesting()
{
    std::lock_guard lock(sharedMutex);
    sharedSlot().reset();
}

HVQMediaLoader::HVQMediaLoader(std::shared_ptr<HVQNetworkClient> networkClient)
    : m_networkClient(std::move(networkClient))
{
}

std::shared_ptr<HVQNetworkClient> HVQMediaLoader::networkClient() const
{
    // Returns a counted pointer taken under the lock, so a caller can go on using its client after
    // setNetworkClient has replaced it.
    std::lock_guard lock(m_mutex);
    return m_networkClient;
}

void HVQMediaLoader::setNetworkClient(std::shared_ptr<HVQNetworkClient> client)
{
    std::lock_guard lock(m_mutex);
    m_networkClient = std::move(client);
}

void HVQMediaLoader::downloadImage(HVQMultimedia const& media, CompletionHandler completionHandler)
{
    downloadImage(media, 0, std::move(completionHandler));
}

void HVQMediaLoader::downloadImages(std::vector<std::shared_ptr<HVQImage>> const& images,
    std::function<void(std::shared_ptr<HVQImage> const& image)> const& handler)
{
    for (auto const& image : images) {
        // Null entries and images already downloaded get no handler call, so do not count calls
        // against images.size().
        if (!image || image->isDownloaded())
            continue;
        // The closure holds the image and its own copy of the handler, because the answer can come
        // after this call has returned. The error is dropped.
        downloadImage(*image, [handler, image](core::Error const*) { handler(image); });
    }
}

void HVQMediaLoader::downloadImage(
    HVQMultimedia const& media, std::int64_t priority, CompletionHandler completionHandler)
{
    std::string URLString = media.url();
    if (HVQNetworkReachability::isOffline() || URLString.empty()) {
        if (completionHandler) {
            // A missing URL outranks being offline: offline with an empty URL reports 200, offline
            // with a URL reports 100.
            auto error = loaderError(URLString.empty() ? HVQMediaLoaderErrorNoURL : HVQMediaLoaderErrorOffline);
            completionHandler(&error);
        }
        return;
    }
    // The client is fetched once, so the pointer tested for null is the one that gets the request,
    // even if another thread swaps it in between.
    auto client = networkClient();
    auto URL = core::URL::parse(URLString);
    if (!URL || !client) {
        // Nothing could carry the request; say so rather than never answering.
        core::Error badURL(std::string(net::URLErrorDomain), net::URLError::BadURL, {},
            core::Value::dictionary(
                { { std::string(net::URLErrorFailingURLStringErrorKey), core::Value(URLString) } }));
        runCompletionHandler(completionHandler, hvqErrorFrom(loaderError(HVQMediaLoaderErrorNetwork), badURL));
        return;
    }
    auto item = std::make_shared<HVQNetworkRequestItem>(net::URLRequest(*URL), priority);
    client->enqueueRequest(item,
        [URLString, completionHandler = std::move(completionHandler)](
            std::shared_ptr<HVQNetworkResponse const> const& response) {
            // No response at all also counts as a network failure, but then the 300 error has
            // nothing beneath it.
            if (!response || response->error()) {
                auto wrapped = loaderError(HVQMediaLoaderErrorNetwork);
                if (response && response->error())
                    wrapped = hvqErrorFrom(wrapped, *response->error());
                runCompletionHandler(completionHandler, wrapped);
                return;
            }
            // The loader may be gone by now; the write needs none of its state.
            auto saved = saveImageData(bodyBytes(response->responseObject()), URLString);
            runCompletionHandler(completionHandler, saved ? std::nullopt : std::optional<core::Error>(saved.error()));
        });
}

void HVQMediaLoader::runCompletionHandler(CompletionHandler const& completionHandler, std::optional<core::Error> error)
{
    if (!completionHandler)
        return;
    // The operation owns the error, and the handler gets a pointer into it. A handler that needs
    // the error later must copy it.
    core::OperationQueue::mainQueue()->addOperation(
        [completionHandler, error = std::move(error)] { completionHandler(error ? &*error : nullptr); });
}

core::Result<void> HVQMediaLoader::saveDataToFile(std::string_view data, std::string_view URLString) const
{
    return saveImageData(data, URLString);
}

core::Result<void> HVQMediaLoader::saveImageData(std::string_view data, std::string_view URLString)
{
    // Kept only when it decodes as an image; the check holds a row of the
    // picture, not all of it, while several downloads finish at once.
    if (auto decodes = gfx::checkImageData(data); !decodes)
        return hvqErrorFrom(loaderError(HVQMediaLoaderErrorNotAnImage), decodes.error());
    return writeAsset(data, fileNameForURLString(URLString));
}

core::Result<void> HVQMediaLoader::saveDataToFileWithAssetFilename(
    std::string_view data, std::string_view fileName) const
{
    return writeAsset(data, fileName);
}

core::Result<void> HVQMediaLoader::writeAsset(std::string_view data, std::string_view fileName)
{
    auto& files = core::FileManager::defaultManager();
    std::string folder = assetsDirectoryURL().path();
    bool isDirectory = false;
    // A plain file in the folder's place has to go before the directory can be created. Both
    // results are ignored, since a folder that is still unusable shows up as a failed write below.
    if (!files.fileExists(folder, &isDirectory) || !isDirectory) {
        (void)files.removeItem(folder);
        (void)files.createDirectory(folder, true);
    }
    auto written = files.writeFileAtomically(folder + "/" + std::string(fileName), data);
    if (!written) {
        core::log::error("media loader: {} could not be written: {}", fileName, written.error().localizedDescription());
        return hvqErrorFrom(loaderError(HVQMediaLoaderErrorWriteFailed), written.error());
    }
    return {};
}

std::string HVQMediaLoader::pathForAssetsDirectory() const { return assetsDirectoryURL().path(); }

std::string HVQMediaLoader::pathForImageWithFileName(std::string_view fileName) const
{
    return pathForAssetsDirectory() + "/" + std::string(fileName);
}

std::string HVQMediaLoader::pathForImageWithURLString(std::string_view URLString) const
{
    return pathForImageWithFileName(fileNameForURLString(URLString));
}

bool HVQMediaLoader::imageWithURLIsDownloaded(std::string_view URLString) const
{
    // An empty string would lead to the path of the folder itself, not of an image.
    if (URLString.empty())
        return false;
    return core::FileManager::defaultManager().fileExists(pathForImageWithURLString(URLString));
}

std::string HVQMediaLoader::fileNameForURLString(std::string_view URLString)
{
    std::string name = hvqFilename(URLString);
    if (name.size() <= maximumFileNameLength)
        return name;
    std::string digest = security::Digest::hex(security::Digest::sha256(name));
    // A SHA-256 in hex has 64 characters, so 240 - 64 - 1 = 175 bytes of the name remain, then "-"
    // and the digest make 240 again. Changing this rule loses track of long-named files already on
    // disk.
    return name.substr(0, maximumFileNameLength - digest.size() - 1) + "-" + digest;
}
