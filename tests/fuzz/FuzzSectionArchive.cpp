// Any bytes as a section archive (the ".arc" files of the container): a
// section that decodes must answer its derived lists and archive again.
// Model objects decode in two phases so that shared objects and owners come
// back whole; what they hold strongly refuses a reference back to an object
// still being decoded, so no crafted archive can tie a cycle that outlives
// the input (a seed holds one: a slide whose promotional media is its own
// slideshow). Run with leak detection on.
#include "model/HVQModelArchive.h"
#include "model/HVQSection.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool registered = [] {
        registerModelArchiveClasses();
        core::KeyedUnarchiver::setClassForClassName("_HVQSection", "HVQSection");
        core::KeyedUnarchiver::setClassForClassName("_HVQArticle", "HVQArticle");
        return true;
    }();
    (void)registered;

    auto decoded = core::KeyedUnarchiver::unarchiveObject<HVQSection>(
        std::string_view(reinterpret_cast<char const*>(data), size));
    if (!decoded || !*decoded)
        return 0;
    auto const& section = **decoded;
    for (auto const& article : section.articlesForSwiping()) {
        (void)article->topMultimediaFromFeed();
        (void)article->sprinkleMultimedia();
        (void)article->kickerForSection();
    }
    (void)section.sectionFrontItems();
    (void)section.searchArticles();
    (void)section.sectionFrontDisplayMultimedia();
    (void)section.metadataDictionary();
    if (auto package = section.package())
        (void)package->isValid();
    for (auto const& slideshow : section.slideshowSet())
        (void)slideshow->multimediaImage();
    if (!core::KeyedArchiver::archivedData(*decoded))
        std::abort();
    return 0;
}
