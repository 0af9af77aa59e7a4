/*
 * Looks up sections held in memory and answers questions that follow from them: which was viewed
 * last, how they rank, which US and international sections belong together, and which images to
 * fetch in the background. Lookups by name go through sectionByFeedName, which reads the shared
 * map on its own queue. The ranking methods write user ranks into the section objects, and
 * rankOfSection turns those into one sort key. An edition change first resets the paired feeds,
 * then cancels running updates, then starts a new one.
 */
#include "data/HVQDataManager.h"

#include "data/HVQDataHooks.h"

#include "config/HVQDefaults.h"
#include "model/HVQModelHooks.h"

#include "platform/core/FileManager.h"
#include "platform/core/UserDefaults.h"

#include <algorithm>

// Null covers three cases: an empty name, a map that does not exist yet, and a name the map does
// not hold. The pointer is copied out inside the queue block, so the section stays valid even if
// it leaves the map right afterwards.
HVQDataManager::SectionPtr HVQDataManager::sectionByFeedName(std::string_view feedName) const
{
    if (feedName.empty())
        return nullptr;
    SectionPtr section;
    m_dataManagerSectionsQueue->sync([&] {
        if (!m_internalSections)
            return;
        auto found = m_internalSections->find(feedName);
        if (found != m_internalSections->end())
            section = found->second;
    });
    return section;
}

std::optional<std::string> HVQDataManager::lastViewedSectionName() const
{
    auto value = core::UserDefaults::standard().objectForKey(HVQDefaultsLastViewedSectionFeedNameKey);
    if (auto const* name = value.asString())
        return std::string(*name);
    return std::nullopt;
}

// Null can mean that no name is stored or that the stored name has no section in memory now; use
// lastViewedSectionName to tell the two apart.
HVQDataManager::SectionPtr HVQDataManager::lastViewedSection() const
{
    auto name = lastViewedSectionName();
    return name ? sectionByFeedName(*name) : nullptr;
}

// Stores the feed name, not the section. A null section removes the key, so lastViewedSectionName
// answers nullopt from then on.
void HVQDataManager::setLastViewedSection(SectionPtr const& section)
{
    auto& defaults = core::UserDefaults::standard();
    if (section)
        defaults.set(HVQDefaultsLastViewedSectionFeedNameKey, core::Value(section->uniqueFeedName()));
    else
        defaults.remove(HVQDefaultsLastViewedSectionFeedNameKey);
}

// A user rank wins whenever it is set, even when it is 0: user rank 0 with hvqRank 7 gives 0. With
// neither set the result is also 0, so such a section ties with the first one.
std::int64_t HVQDataManager::rankOfSection(HVQSection const& section)
{
    if (section.userRank())
        return *section.userRank();
    return section.hvqRank().value_or(0);
}

HVQDataManager::Sections HVQDataManager::sectionsSortedByRankAscending(bool ascending) const
{
    auto sorted = sections().value_or(Sections());
    // Descending order swaps the operands instead of reversing the result, so ties keep their
    // order from sections() both ways. With A=2, B=0, C=2, ascending gives B, A, C and descending
    // gives A, C, B.
    std::stable_sort(sorted.begin(), sorted.end(), [ascending](SectionPtr const& a, SectionPtr const& b) {
        return ascending ? rankOfSection(*a) < rankOfSection(*b) : rankOfSection(*b) < rankOfSection(*a);
    });
    return sorted;
}

// The position in the array becomes the user rank. Skipped entries still use up their index: top
// news, A, null, B gives A rank 1 and B rank 3.
void HVQDataManager::rerankSectionsBasedOnUserRankedSectionArray(Sections const& sections)
{
    for (std::size_t index = 0; index < sections.size(); ++index) {
        auto const& section = sections[index];
        if (!section || section->isTopNews())
            continue;
        section->setUserRank(static_cast<std::int64_t>(index));
        saveSection(section);
        // The counterpart in the other edition takes the same rank, so the user's order carries
        // over between editions.
        if (auto counterpart = sectionCorrespondingToSectionInCurrentEdition(section)) {
            counterpart->setUserRank(static_cast<std::int64_t>(index));
            saveSection(counterpart);
        }
    }
    updateHashesForSections(sections);
}

void HVQDataManager::resetSectionDefaultRanks()
{
    auto loaded = sections().value_or(Sections());
    // Copies hvqRank over the user rank instead of clearing it, because processSections puts
    // sections without a user rank last. A section without hvqRank does end up with no user rank.
    for (auto const& section : loaded)
        section->setUserRank(section->hvqRank());
    sharedDataManager()->updateHashesForSections(loaded);
    core::postNotificationOnMainQueue(HVQSectionUpdatedNotification);
}

// Changes only the objects: unlike resetSectionDefaultRanks, it neither updates hashes nor posts a
// notification. The counterpart goes back to its own hvqRank, not to that of the given section.
void HVQDataManager::resetDefaultRankForSection(SectionPtr const& section)
{
    if (!section)
        return;
    section->setUserRank(section->hvqRank());
    auto counterpart = section->isInternational() ? USSectionCorrespondingToInternationalSection(section)
                                                  : internationalSectionCorrespondingToUSSection(section);
    if (counterpart)
        counterpart->setUserRank(counterpart->hvqRank());
}

std::optional<core::Value> HVQDataManager::infoDictForSectionName(std::string const& feedName) const
{
    // The first match in rank order wins; entries whose name is missing or not a string are passed
    // over.
    for (auto const& info : loadActiveSectionsInfoSortedByRank()) {
        auto const* name = info["uniqueFeedName"].asString();
        if (name && std::string_view(*name) == feedName)
            return info;
    }
    return std::nullopt;
}

HVQDataManager::SectionPtr HVQDataManager::topNewsSectionForCurrentEdition() const
{
    return sectionByFeedName(HVQSection::topNewsFeedNameForCurrentEdition());
}

// The international section acts as the gate: unless it is the international top news feed, the
// answer is null for every edition. Past the gate, edition 0 picks the US section and any other
// value the international one.
HVQDataManager::SectionPtr HVQDataManager::topNewsSectionForEdition(
    std::uint64_t edition, SectionPtr const& USSection, SectionPtr const& internationalSection)
{
    if (!internationalSection || internationalSection->uniqueFeedName() != HVQInternationalTopNewsFeedName)
        return nullptr;
    return edition != 0 ? internationalSection : USSection;
}

HVQDataManager::SectionPtr HVQDataManager::USSectionCorrespondingToInternationalSection(SectionPtr const& section) const
{
    if (!section || !section->isInternational())
        return nullptr;
    return sectionByFeedName(section->USFeedName());
}

HVQDataManager::SectionPtr HVQDataManager::internationalSectionCorrespondingToUSSection(SectionPtr const& section) const
{
    if (!section || section->isInternational())
        return nullptr;
    // The link is followed from the international side, through USFeedName, so this direction has
    // to scan the loaded sections. The first match is returned.
    for (auto const& candidate : sections().value_or(Sections())) {
        if (candidate->isInternational() && candidate->USFeedName() == section->uniqueFeedName())
            return candidate;
    }
    return nullptr;
}

HVQDataManager::SectionPtr HVQDataManager::sectionCorrespondingToSectionInCurrentEdition(
    SectionPtr const& section) const
{
    if (!section)
        return nullptr;
    return section->isInternational() ? USSectionCorrespondingToInternationalSection(section)
                                      : internationalSectionCorrespondingToUSSection(section);
}

void HVQDataManager::configureTopNewsUSSection(SectionPtr const& USSection, SectionPtr const& internationalSection)
{
    if (internationalSection)
        internationalSection->setUserRank(0);
    if (USSection)
        USSection->setUserRank(0);
}

// Gives one entry for each international placeholder, in rank order. The loaded object is
// preferred, so that changes reach the one in the store; then the archived copy, and last the bare
// placeholder.
HVQDataManager::Sections HVQDataManager::internationalSections() const
{
    Sections result;
    for (auto const& placeholder : allSectionsPlaceholdersSortedByRank()) {
        if (!placeholder->isInternational())
            continue;
        if (auto loaded = sectionByFeedName(placeholder->uniqueFeedName()))
            result.push_back(loaded);
        else if (auto archived = localSectionFromUniqueFeedName(placeholder->uniqueFeedName()))
            result.push_back(archived);
        else
            result.push_back(placeholder);
    }
    return result;
}

void HVQDataManager::setupInternationalSections() { resetFeedsWithEdition(HVQDefaults::currentEdition(), false); }

void HVQDataManager::resetFeedsWithEdition(std::uint64_t, bool)
{
    for (auto const& international : internationalSections()) {
        SectionPtr counterpart;
        if (!international->USFeedName().empty()) {
            counterpart = sectionByFeedName(international->USFeedName());
            if (!counterpart)
                counterpart = localSectionFromUniqueFeedName(international->USFeedName());
        }
        // Ranks are set before the hashes are updated below, so that update sees rank 0 on both
        // top news sections.
        if (international->isTopNews())
            configureTopNewsUSSection(counterpart, international);
        // An international section without a US counterpart gets no hash update here.
        if (counterpart) {
            updateHashForSingleSection(counterpart);
            updateHashForSingleSection(international);
        }
    }
}

void HVQDataManager::newsEditionChanged(core::Notification const& notification)
{
    auto edition = HVQDefaults::editionOfNotification(notification).value_or(HVQDefaults::currentEdition());
    resetFeedsWithEdition(edition, true);
    // Cancelled before the new start, since an update of all sections is refused while another is
    // marked as running.
    cancelAllUpdates();
    HVQDataHooks::current().updateAllSections();
}

void HVQDataManager::postSwitchToSection(SectionPtr const& section) const
{
    if (HVQModelHooks::current().isPadUserInterface())
        postSectionOnMainQueue(HVQShouldSwitchToSectionNotification, section);
}

// Tests only that the archive file exists under its expected name, not that it can be read.
bool HVQDataManager::globalHomeSectionExistsLocally() const
{
    auto path = core::joinPath(cachesSectionsDirectoryPath(),
        std::string(HVQInternationalTopNewsFeedName) + std::string(HVQSectionArchiveExtension));
    return core::FileManager::defaultManager().fileExists(path);
}

// On a phone only top news and most emailed qualify; on other devices every section does.
bool HVQDataManager::shouldProvideBackgroundDownloadUrlsForImagesInSection(HVQSection const& section) const
{
    if (!HVQModelHooks::current().isPhoneUserInterface())
        return true;
    return section.isTopNews() || section.isMostEmailed();
}

std::vector<std::string> HVQDataManager::backgroundDownloadableURLsForImagesInArticle(
    HVQArticle const& article, HVQSection const& section) const
{
    std::vector<std::string> urls;
    bool phone = HVQModelHooks::current().isPhoneUserInterface();
    bool pad = HVQModelHooks::current().isPadUserInterface();
    int taken = 0;
    for (auto const& item : article.multimediaSortedByRank()) {
        if (!item)
            continue;
        if (item->isThumbnail().value_or(false) && !phone)
            continue;
        if (auto image = item->multimediaImage(); image && !image->url().empty())
            urls.push_back(image->url());
        // On a pad, outside top news, at most two items are looked at. Skipped thumbnails do not
        // count, but an item without a URL does: thumbnail, image, image without URL, image yields
        // one URL.
        if (pad && !section.isTopNews() && ++taken >= 2)
            break;
    }
    return urls;
}

// The same URL can appear more than once, as nothing here removes duplicates. The thumbnail filter
// and the pad limit apply to article images, not to a section's own multimedia.
std::vector<std::string> HVQDataManager::getImageURLsInFeeds() const
{
    std::vector<std::string> urls;
    for (auto const& section : sections().value_or(Sections())) {
        if (!shouldProvideBackgroundDownloadUrlsForImagesInSection(*section))
            continue;
        for (auto const& item : section->multimedia()) {
            if (auto image = item ? item->multimediaImage() : nullptr; image && !image->url().empty())
                urls.push_back(image->url());
        }
        for (auto const& article : section->articles()) {
            auto articleURLs = backgroundDownloadableURLsForImagesInArticle(*article, *section);
            urls.insert(urls.end(), articleURLs.begin(), articleURLs.end());
        }
    }
    return urls;
}
