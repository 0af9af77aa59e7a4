/*
 * Sets up the two sections that are made on the device, maps old archive class names to current
 * ones and filters section lists. Setup looks a section up by feed name and, if it is absent,
 * builds, archives, registers and announces it in that order. Filtering gathers raw pointers in an
 * exclusion set, first by the rules of a numbered mask and then by edition, and copies the rest in
 * list order.
 */
#include "data/HVQDataManager.h"

#include "data/HVQDataHooks.h"

#include "config/HVQConfiguration.h"
#include "config/HVQDefaults.h"
#include "model/HVQModelHooks.h"
#include "network/HVQNetworkReachability.h"

#include "platform/core/Bundle.h"
#include "platform/core/KeyedUnarchiver.h"

#include <algorithm>

namespace {

std::string savedSectionTitle() { return core::Bundle::main().localizedString(HVQSavedSectionTitleKey, ""); }

}

bool HVQDataManager::savedSectionExists() const { return sectionByFeedName(HVQSavedSectionFeedName) != nullptr; }

bool HVQDataManager::recentlyViewedSectionExists() const
{
    return sectionByFeedName(HVQRecentlyViewedSectionFeedName) != nullptr;
}

// Can be called again: a section that is found is not rebuilt. Only Saved has its title refreshed,
// since that title comes from localized strings while the other is a constant.
void HVQDataManager::setupSavedAndRecentlyViewed()
{
    if (savedSectionExists())
        updateSavedSectionTitle();
    else
        setupSavedSection();
    if (!recentlyViewedSectionExists())
        setupRecentlyViewedSection();
}

void HVQDataManager::setupSavedSection()
{
    auto section = std::make_shared<HVQSection>();
    section->setUniqueFeedName(std::string(HVQSavedSectionFeedName));
    section->setTitle(savedSectionTitle());
    section->setFeedPath("saved");
    section->setCurrentUniqueID("saved");
    section->setInTopSections(true);
    section->setUserSelected(true);
    // On a phone this is lower than the fixed 1751 of the recently viewed section, on other
    // devices higher, so the two swap places wherever ranks are compared.
    std::int64_t rank = HVQModelHooks::current().isPhoneUserInterface() ? 31 : 2701;
    section->setUserRank(rank);
    section->setHvqRank(rank);
    // Archived before it is published, as the reader may change it after.
    saveSection(section);
    addSectionToInternalSections(section);
    postSectionOnMainQueue(HVQSectionLoadedNotification, section);
}

void HVQDataManager::setupRecentlyViewedSection()
{
    // The hook may give no section; then nothing is archived or posted, and a later setup tries
    // again.
    auto section = HVQDataHooks::current().makeRecentlyViewedSection();
    if (!section)
        return;
    section->setUniqueFeedName(std::string(HVQRecentlyViewedSectionFeedName));
    section->setTitle(std::string(HVQRecentlyViewedSectionTitle));
    section->setCurrentUniqueID("recently.viewed");
    section->setUserSelected(true);
    section->setUserRank(1751);
    section->setHvqRank(1751);
    // Archived before it is published, as the reader may change it after.
    saveSection(section);
    addSectionToInternalSections(section);
    postSectionOnMainQueue(HVQSectionLoadedNotification, section);
}

void HVQDataManager::updateSavedSectionTitle()
{
    auto saved = sectionByFeedName(HVQSavedSectionFeedName);
    // Writes only on a difference, and changes the shared object in place without archiving or
    // posting it.
    if (auto title = savedSectionTitle(); saved && saved->title() != title)
        saved->setTitle(std::move(title));
}

// Has to run before archives with the old names are read. The mapping is set through static calls,
// not kept per manager. Both "_HVQVideo" and "HVQVideo" lead to the one news video class.
void HVQDataManager::mapKeyedUnarchiverLegacyClassNames()
{
    using core::KeyedUnarchiver;
    KeyedUnarchiver::setClassForClassName("_HVQArticle", std::string(HVQArticle::archiveName));
    KeyedUnarchiver::setClassForClassName("_HVQMultimedia", std::string(HVQMultimedia::archiveName));
    KeyedUnarchiver::setClassForClassName("_HVQImage", std::string(HVQImage::archiveName));
    KeyedUnarchiver::setClassForClassName("_HVQVideo", std::string(HVQNewsVideo::archiveName));
    KeyedUnarchiver::setClassForClassName("HVQVideo", std::string(HVQNewsVideo::archiveName));
    KeyedUnarchiver::setClassForClassName("_HVQSlideshow", std::string(HVQSlideshow::archiveName));
    KeyedUnarchiver::setClassForClassName("_HVQSection", std::string(HVQSection::archiveName));
    KeyedUnarchiver::setClassForClassName(
        "_HVQRecentlyViewedSection", std::string(HVQRecentlyViewedSectionArchiveName));
}

// The special sections are looked up in the shared manager, even when this is called on another
// instance. Exclusion goes by object address, so a different object with the same feed name stays
// in the list.
HVQDataManager::Sections HVQDataManager::maskedSectionsFromSections(Sections const& sections, int sectionMask) const
{
    auto shared = sharedDataManager();
    auto home = shared->sectionByFeedName(HVQTopNewsFeedName);
    auto globalHome = shared->sectionByFeedName(HVQInternationalTopNewsFeedName);
    auto saved = shared->sectionByFeedName(HVQSavedSectionFeedName);
    auto recentlyViewed = shared->sectionByFeedName(HVQRecentlyViewedSectionFeedName);

    SectionSet excluded;
    auto exclude = [&](SectionPtr const& section) {
        if (section)
            excluded.insert(section.get());
    };
    auto recentlyViewedRule = [&] {
        if (recentlyViewed && (recentlyViewed->articleSet().empty() || HVQConfiguration::isAppleDemoConfiguration()))
            exclude(recentlyViewed);
    };
    auto excludeWhere = [&](auto predicate) {
        for (auto const& section : sections) {
            if (section && predicate(*section))
                excluded.insert(section.get());
        }
    };

    // Masks 1, 2, 4 and 6 drop unselected sections; 3 and 5 keep them. Any other mask excludes
    // nothing here, but the edition rule below still applies.
    switch (sectionMask) {
    case 1:
        recentlyViewedRule();
        addNonSelectedSectionsToSet(excluded, sections);
        break;
    case 2:
        recentlyViewedRule();
        addNonSelectedSectionsToSet(excluded, sections);
        // Mask 2 is mask 1 with one more rule: offline, sections without content go too.
        if (HVQNetworkReachability::isOffline())
            addUnloadedSectionsToSet(excluded, sections);
        break;
    case 3:
        exclude(home);
        exclude(globalHome);
        exclude(saved);
        break;
    case 4:
        recentlyViewedRule();
        exclude(globalHome);
        addNonSelectedSectionsToSet(excluded, sections);
        break;
    case 5:
        exclude(home);
        exclude(recentlyViewed);
        exclude(saved);
        exclude(globalHome);
        break;
    case 6:
        excludeWhere([](HVQSection const& section) { return !section.isInTopSections(); });
        addNonSelectedSectionsToSet(excluded, sections);
        break;
    default:
        break;
    }
    addSectionsNotInCurrentEditionToSet(excluded, sections);

    Sections result;
    for (auto const& section : sections) {
        if (section && !excluded.contains(section.get()))
            result.push_back(section);
    }
    return result;
}

void HVQDataManager::addNonSelectedSectionsToSet(SectionSet& set, Sections const& sectionList) const
{
    for (auto const& section : sectionList) {
        if (section && !section->userSelected())
            set.insert(section.get());
    }
}

void HVQDataManager::addUnloadedSectionsToSet(SectionSet& set, Sections const& sectionList) const
{
    for (auto const& section : sectionList) {
        // Saved is exempt and stays listed offline even when it has no content.
        if (section && !section->isSavedSection() && !section->hasContent())
            set.insert(section.get());
    }
}

// Works from the international sections in the list. Where the list holds a pair, the
// international edition drops the US section and the US edition drops the international one. A US
// section with no international counterpart in the list stays in both, and with neither edition
// set nothing is dropped.
void HVQDataManager::addSectionsNotInCurrentEditionToSet(SectionSet& set, Sections const& sectionList) const
{
    bool international = HVQDefaults::currentEditionIsInternational();
    bool US = HVQDefaults::currentEditionIsUS();
    for (auto const& section : sectionList) {
        if (!section || !section->isInternational())
            continue;
        if (international) {
            if (auto counterpart = USSectionCorrespondingToInternationalSection(section))
                set.insert(counterpart.get());
        } else if (US) {
            set.insert(section.get());
        }
    }
}

bool HVQDataManager::killSectionHashList() const { return hashList().remove(); }
