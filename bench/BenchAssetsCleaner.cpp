// One cleaning of an image folder of 20,000 files against the images to keep
// of 40 sections (16,000 names) and two exclusion lists; the 4,000 stale
// files are put back, untimed, before every cleaning. Items are folder entries.
// Beside it, the bare removal of the same stale files, so the file system's
// share of the time shows.
#include "BenchSupport.h"

#include "data/HVQAssetsCleaner.h"

#include "foundation/FileManagerAdditions.h"
#include "foundation/StringAdditions.h"
#include "model/HVQMultimedia.h"

#include "platform/core/Container.h"
#include "platform/core/OperationQueue.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int sectionCount = 40;
// Each section has 500 files, of which images 0 to 399 are kept and 400 to 499 are stale.
constexpr int imagesPerSection = 500;
constexpr int keptPerSection = 400;
// Equals imagesPerSection - keptPerSection (500 - 400 = 100), so a list names all the stale files
// of its section; a larger value would name images that were never written.
constexpr int listedPerList = 100;

std::string imageURL(int section, int image)
{
    // The last path part repeats from section to section: image 16 ends in
    // 2/image-16-superJumbo.jpg (16 % 7 = 2) in all 40, and only the section part tells them
    // apart.
    return fmt::format(
        "https://img.example/images/2026/12/26/section-{:02}/{}/image-{}-superJumbo.jpg", section, image % 7, image);
}

class ImageFolder {
public:
    ImageFolder()
    {
        // The container is made before the folder's path is asked for, and m_root is what the
        // destructor removes.
        m_root = benchsupport::makeTemporaryContainer();
        m_folder = assetsDirectoryURL().path();
        std::filesystem::create_directories(m_folder);

        cleaner = std::make_shared<HVQAssetsCleaner>();
        cleaner->sectionsDidLoad();
        for (int section = 0; section < sectionCount; ++section) {
            for (int image = 0; image < imagesPerSection; ++image) {
                // The same name serves as the file's name and as its key in keep, so the two
                // always match.
                auto name = hvqFilename(imageURL(section, image));
                write(name);
                if (image < keptPerSection)
                    keep.set(name, core::Value(true));
                else
                    m_stale.push_back(name);
            }
        }
        // The lists name stale files of the last two sections.
        for (int image = keptPerSection; image < keptPerSection + listedPerList; ++image) {
            auto item = std::make_shared<HVQMultimedia>();
            item->setUrl(imageURL(sectionCount - 1, image));
            cleaner->addMultimediaToExclusionList(*item, "HVQTodaySectionsWriter");
            item->setUrl(imageURL(sectionCount - 2, image));
            cleaner->addMultimediaToExclusionList(*item, "HVQNotificationList");
        }
        // Waits out what the list calls left on the queue, so that none of it runs into the first
        // timed cleaning.
        cleaner->exclusionOperationQueue()->waitUntilAllOperationsAreFinished();
    }
    ~ImageFolder()
    {
        // The cleaner goes first, while its container and files still exist.
        cleaner.reset();
        core::Container::resetForTesting();
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    // Writes every stale name again, the listed ones too; a file that is still there is truncated
    // and rewritten, so the folder starts each iteration the same.
    void restoreStaleFiles() const
    {
        for (auto const& name : m_stale)
            write(name);
    }
    void removeStaleFiles() const
    {
        for (auto const& name : m_stale)
            std::filesystem::remove(m_folder + "/" + name);
    }

    std::shared_ptr<HVQAssetsCleaner> cleaner;
    core::Dictionary keep;

private:
    void write(std::string const& name) const { std::ofstream(m_folder + "/" + name) << "jpeg bytes"; }

    std::string m_root;
    std::string m_folder;
    std::vector<std::string> m_stale;
};

void BM_CleanImageFolder(benchmark::State& state)
{
    // Built anew, all 20,000 files, whenever the library calls this function again with a larger
    // iteration count.
    ImageFolder folder;
    auto queue = folder.cleaner->exclusionOperationQueue();
    for (auto _ : state) {
        state.PauseTiming();
        folder.restoreStaleFiles();
        state.ResumeTiming();
        folder.cleaner->cleanAssetsWithDictOfAssetsToKeep(folder.keep);
        // Part of the timed work: without the wait, cleaning still on the queue would go uncounted
        // and could meet the next restore.
        queue->waitUntilAllOperationsAreFinished();
    }
    state.SetItemsProcessed(state.iterations() * sectionCount * imagesPerSection);
}
BENCHMARK(BM_CleanImageFolder)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BareRemovalOfTheStaleFiles(benchmark::State& state)
{
    ImageFolder folder;
    for (auto _ : state) {
        state.PauseTiming();
        folder.restoreStaleFiles();
        state.ResumeTiming();
        folder.removeStaleFiles();
    }
    // Items here are the removed files, 40 * (500 - 400) = 4,000 an iteration, against 20,000 in
    // the cleaning, so compare the times and not the item rates.
    state.SetItemsProcessed(state.iterations() * sectionCount * (imagesPerSection - keptPerSection));
}
BENCHMARK(BM_BareRemovalOfTheStaleFiles)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}
