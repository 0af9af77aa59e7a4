/*
 * Ties each listed model class to its archive name in the shared registry, so that an unarchiver
 * can find the C++ type for a name it reads.
 */
#include "model/HVQModelArchive.h"

#include "model/HVQArticleEmbeddedInteractive.h"
#include "model/HVQBlogCategory.h"
#include "model/HVQEmbeddedInteractive.h"
#include "model/HVQRankableInteractive.h"
#include "model/HVQSection.h"
#include "model/HVQTapToLaunchInteractive.h"
#include "model/HVQTwitterTweetInteractive.h"
#include "model/HVQYouTubeVideoInteractive.h"

// T::archiveName is looked up at compile time. A class without its own archiveName would pick up
// its base's by inheritance and be registered under the base's name.
template<typename T> static void registerModelClass()
{
    core::ArchiveClassRegistry::registerClass<T>(std::string(T::archiveName));
}

void registerModelArchiveClasses()
{
    // A new archivable class needs its own line here; registering its base does not cover it,
    // which is why HVQInteractive and HVQLiveResultsInteractive both appear.
    registerModelClass<HVQSection>();
    registerModelClass<HVQSectionMetadata>();
    registerModelClass<HVQArticle>();
    registerModelClass<HVQMultimediaTag>();
    registerModelClass<HVQMultimedia>();
    registerModelClass<HVQImage>();
    registerModelClass<HVQSlideshow>();
    registerModelClass<HVQNewsVideo>();
    registerModelClass<HVQNewsVideoPlaylist>();
    registerModelClass<HVQInteractive>();
    registerModelClass<HVQArticleInteractive>();
    registerModelClass<HVQArticleEmbeddedInteractive>();
    registerModelClass<HVQEmbeddedInteractive>();
    registerModelClass<HVQTapToLaunchInteractive>();
    registerModelClass<HVQRankableInteractive>();
    registerModelClass<HVQLiveResultsInteractive>();
    registerModelClass<HVQTwitterTweetInteractive>();
    registerModelClass<HVQYouTubeVideoInteractive>();
    registerModelClass<HVQSectionCollection>();
    registerModelClass<HVQPackage>();
    registerModelClass<HVQSectionGroup>();
    registerModelClass<HVQSectionGroupAsset>();
    registerModelClass<HVQContentGroup>();
    registerModelClass<HVQContentWhatYouMissedGroup>();
    registerModelClass<HVQBlogCategory>();
}
