/*
 * Holds a section's state and moves it between three forms: live members, a keyed archive, and the
 * section-info dictionary. Content sets are kept free of duplicates by the model_set helpers, and
 * articles put in through setArticleSet or addArticle take on the section's feed name, so that
 * name must be set first. Outside store configurations, package() and liveResultsInteractive() may
 * return testing content in place of stored content. A notification observer, registered by both
 * constructors, drops the cached testing package when it changes.
 */
#include "model/HVQSection.h"

#include "model/HVQModelHooks.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

#include <typeinfo>

namespace {

// Coding keys: the property names.
inline constexpr std::string_view uniqueFeedNameKey = "uniqueFeedName";
inline constexpr std::string_view titleKey = "title";
// Several fields have another name in the info dictionary below: this one is "hash" there, hvqRank
// is "rank" and USFeedName is "localMatchingFeedName". The two sets of keys are not
// interchangeable.
inline constexpr std::string_view currentUniqueIDKey = "currentUniqueID";
inline constexpr std::string_view hvqRankKey = "hvqRank";
inline constexpr std::string_view userRankKey = "userRank";
inline constexpr std::string_view topSectionRankKey = "topSectionRank";
inline constexpr std::string_view userSelectedKey = "userSelected";
inline constexpr std::string_view inTopSectionsKey = "inTopSections";
inline constexpr std::string_view internationalKey = "international";
inline constexpr std::string_view sectionIsBlogKey = "sectionIsBlog";
inline constexpr std::string_view isPremierSectionKey = "isPremierSection";
inline constexpr std::string_view USFeedNameKey = "USFeedName";
inline constexpr std::string_view sectionStyleStringKey = "sectionStyleString";
inline constexpr std::string_view badgeKey = "badge";
inline constexpr std::string_view feedPathKey = "feedPath";
inline constexpr std::string_view shouldShowBlogsKey = "shouldShowBlogs";
inline constexpr std::string_view kruxPropertiesKey = "kruxProperties";
inline constexpr std::string_view blogUniqueFeedNamesKey = "blogUniqueFeedNames";
inline constexpr std::string_view hiddenInManagedListKey = "hiddenInManagedList";
inline constexpr std::string_view taxonomySectionNameKey = "taxonomySectionName";
inline constexpr std::string_view taxonomySubsectionNameKey = "taxonomySubsectionName";
inline constexpr std::string_view parentSectionNameKey = "parentSectionName";
inline constexpr std::string_view isSearchSectionKey = "isSearchSection";
inline constexpr std::string_view multimediaSetKey = "multimediaSet";
inline constexpr std::string_view articleSetKey = "articleSet";
inline constexpr std::string_view videoSetKey = "videoSet";
inline constexpr std::string_view interactiveSetKey = "interactiveSet";
inline constexpr std::string_view slideshowSetKey = "slideshowSet";
inline constexpr std::string_view sectionGroupsKey = "sectionGroups";
inline constexpr std::string_view packageKey = "package";
inline constexpr std::string_view carouselGroupKey = "carouselGroup";
inline constexpr std::string_view whatYouMissedGroupKey = "whatYouMissedGroup";
inline constexpr std::string_view liveResultsInteractiveKey = "liveResultsInteractive";

// Keys of the section-info dictionary.
namespace info {
    // Read by configureWithDictionary and written by metadataDictionary, so a key changed here
    // changes both directions at once.
    inline constexpr std::string_view uniqueFeedName = "uniqueFeedName";
    inline constexpr std::string_view title = "title";
    inline constexpr std::string_view hash = "hash";
    inline constexpr std::string_view rank = "rank";
    inline constexpr std::string_view userRank = "userRank";
    inline constexpr std::string_view blogUniqueFeedNames = "blogUniqueFeedNames";
    inline constexpr std::string_view localMatchingFeedName = "localMatchingFeedName";
    inline constexpr std::string_view international = "international";
    inline constexpr std::string_view hiddenInManagedList = "hiddenInManagedList";
    inline constexpr std::string_view sectionStyling = "sectionStyling";
    inline constexpr std::string_view userSelected = "userSelected";
    inline constexpr std::string_view inTopSections = "inTopSections";
    inline constexpr std::string_view isBlog = "isBlog";
    inline constexpr std::string_view isPremierSection = "isPremierSection";
}

std::string stringIn(core::Value const& dictionary, std::string_view key)
{
    // Copies the text, so the result does not depend on the dictionary staying alive.
    return std::string(dictionary[key].stringView());
}

std::optional<std::int64_t> numberIn(core::Value const& dictionary, std::string_view key)
{
    core::Value const& value = dictionary[key];
    // Keeps "no number" apart from 0: a rank of 0 comes back as 0, while a value of another kind
    // comes back as nothing.
    if (!value.isNumber())
        return std::nullopt;
    return value.integerValue();
}

bool boolIn(core::Value const& dictionary, std::string_view key)
{
    core::Value const& value = dictionary[key];
    // The type is tested first, so a value that is not a number reads as false.
    return value.isNumber() && value.boolValue();
}

std::vector<std::string> stringsIn(core::Value const& dictionary, std::string_view key)
{
    std::vector<std::string> result;
    // A value that is not an array gives an empty list, and elements that are not strings are
    // dropped: "a", 3, "b" becomes "a", "b". Positions may therefore shift.
    if (auto const* array = dictionary[key].asArray()) {
        for (auto const& element : *array) {
            if (auto const* string = element.asString())
                result.push_back(std::string(*string));
        }
    }
    return result;
}

// Writes through the shared pointers, so every other holder of these articles sees the new feed
// name too.
template<typename T> void giveFeedName(std::vector<std::shared_ptr<T>> const& articles, std::string const& feedName)
{
    for (auto const& article : articles)
        article->setUniqueFeedName(feedName);
}

}

// Each constructor must register the observer, because the notification is what clears the cached
// testing package.
HVQSection::HVQSection() { observeSynthesizedPackage(); }

HVQSection::HVQSection(core::Value const& dictionary)
{
    observeSynthesizedPackage();
    configureWithDictionary(dictionary);
}

void HVQSection::observeSynthesizedPackage()
{
    // The token goes with the section, so the block never outlives it.
    m_synthesizedPackageObserver = core::NotificationCenter::defaultCenter().addObserver(HVQSynthesizedPackageUpdated,
        nullptr, [this](core::Notification const&) { handleSynthesizedPackageChangedNotification(); });
}

bool HVQSection::isEqual(HVQModelObject const& other) const
{
    // The same object is equal to itself even without a feed name.
    if (this == &other)
        return true;
    // Compares the exact dynamic types, which makes the static_cast below valid. A section and an
    // instance of a class derived from it are unequal even with the same feed name.
    if (typeid(*this) != typeid(other))
        return false;
    auto const& section = static_cast<HVQSection const&>(other);
    // Feed names decide equality, so two sections with different titles but one feed name are
    // equal. Two distinct sections with empty names are not, which keeps unnamed ones from merging
    // in a set.
    return !m_uniqueFeedName.empty() && m_uniqueFeedName == section.m_uniqueFeedName;
}

void HVQSection::encodeWithCoder(core::KeyedArchiver& coder) const { encodeSectionWithCoder(coder); }

void HVQSection::initWithCoder(core::KeyedUnarchiver& coder) { initSectionWithCoder(coder); }

// Every key written here has a matching read in initSectionWithCoder, and a new field needs both.
// The cached testing package is left out.
void HVQSection::encodeSectionWithCoder(core::KeyedArchiver& coder) const
{
    coder.encodeString(uniqueFeedNameKey, m_uniqueFeedName);
    coder.encodeString(titleKey, m_title);
    coder.encodeString(currentUniqueIDKey, m_currentUniqueID);
    // The three ranks are optional, so they go through helpers instead of a plain integer call.
    model_coding::encodeOptionalInteger(coder, hvqRankKey, m_hvqRank);
    model_coding::encodeOptionalInteger(coder, userRankKey, m_userRank);
    model_coding::encodeOptionalInteger(coder, topSectionRankKey, m_topSectionRank);
    coder.encodeBool(userSelectedKey, m_userSelected);
    coder.encodeBool(inTopSectionsKey, m_inTopSections);
    coder.encodeBool(internationalKey, m_international);
    coder.encodeBool(sectionIsBlogKey, m_sectionIsBlog);
    coder.encodeBool(isPremierSectionKey, m_isPremierSection);
    coder.encodeString(USFeedNameKey, m_USFeedName);
    coder.encodeString(sectionStyleStringKey, m_sectionStyleString);
    coder.encodeString(badgeKey, m_badge);
    coder.encodeString(feedPathKey, m_feedPath);
    coder.encodeBool(shouldShowBlogsKey, m_shouldShowBlogs);
    model_coding::encodeValueIfAny(coder, kruxPropertiesKey, m_kruxProperties);
    coder.encodeStrings(blogUniqueFeedNamesKey, m_blogUniqueFeedNames);
    coder.encodeBool(hiddenInManagedListKey, m_hiddenInManagedList);
    coder.encodeString(taxonomySectionNameKey, m_taxonomySectionName);
    coder.encodeString(taxonomySubsectionNameKey, m_taxonomySubsectionName);
    coder.encodeString(parentSectionNameKey, m_parentSectionName);
    coder.encodeBool(isSearchSectionKey, m_isSearchSection);
    coder.encodeObjectSet(multimediaSetKey, m_multimediaSet);
    coder.encodeObjectSet(articleSetKey, m_articleSet);
    coder.encodeObjectSet(videoSetKey, m_videoSet);
    coder.encodeObjectSet(interactiveSetKey, m_interactiveSet);
    coder.encodeObjectSet(slideshowSetKey, m_slideshowSet);
    // The groups are an ordered list, not a set, and the decoder likewise does not pass them
    // through model_set::unique.
    coder.encodeObjects(sectionGroupsKey, m_sectionGroups);
    // Writes the member rather than package(), so a testing package does not end up in the
    // archive.
    coder.encodeObject(packageKey, m_package);
    coder.encodeObject(carouselGroupKey, m_carouselGroup);
    coder.encodeObject(whatYouMissedGroupKey, m_whatYouMissedGroup);
    // Again the member, not the getter, which could return a made-up interactive.
    coder.encodeObject(liveResultsInteractiveKey, m_liveResultsInteractive);
}

// Assigns members directly instead of using the setters, so articles keep the feed name they were
// decoded with. Decoding replaces the archived fields but leaves the observer registered by the
// constructor in place.
void HVQSection::initSectionWithCoder(core::KeyedUnarchiver& coder)
{
    m_uniqueFeedName = model_coding::decodeString(coder, uniqueFeedNameKey);
    m_title = model_coding::decodeString(coder, titleKey);
    m_currentUniqueID = model_coding::decodeString(coder, currentUniqueIDKey);
    m_hvqRank = model_coding::decodeOptionalInteger(coder, hvqRankKey);
    m_userRank = model_coding::decodeOptionalInteger(coder, userRankKey);
    m_topSectionRank = model_coding::decodeOptionalInteger(coder, topSectionRankKey);
    m_userSelected = coder.decodeBool(userSelectedKey);
    m_inTopSections = coder.decodeBool(inTopSectionsKey);
    m_international = coder.decodeBool(internationalKey);
    m_sectionIsBlog = coder.decodeBool(sectionIsBlogKey);
    m_isPremierSection = coder.decodeBool(isPremierSectionKey);
    m_USFeedName = model_coding::decodeString(coder, USFeedNameKey);
    m_sectionStyleString = model_coding::decodeString(coder, sectionStyleStringKey);
    m_badge = model_coding::decodeString(coder, badgeKey);
    m_feedPath = model_coding::decodeString(coder, feedPathKey);
    m_shouldShowBlogs = coder.decodeBool(shouldShowBlogsKey);
    m_kruxProperties = model_coding::decodeDictionary(coder, kruxPropertiesKey);
    m_blogUniqueFeedNames = coder.decodeStrings(blogUniqueFeedNamesKey);
    m_hiddenInManagedList = coder.decodeBool(hiddenInManagedListKey);
    m_taxonomySectionName = model_coding::decodeString(coder, taxonomySectionNameKey);
    m_taxonomySubsectionName = model_coding::decodeString(coder, taxonomySubsectionNameKey);
    m_parentSectionName = model_coding::decodeString(coder, parentSectionNameKey);
    m_isSearchSection = coder.decodeBool(isSearchSectionKey);
    // The sets pass through model_set::unique again, so the no-duplicates rule holds whatever the
    // archive contains.
    m_multimediaSet = model_set::unique(coder.decodeOwnedObjects<HVQMultimedia>(multimediaSetKey));
    m_articleSet = model_set::unique(coder.decodeOwnedObjects<HVQArticle>(articleSetKey));
    m_videoSet = model_set::unique(coder.decodeOwnedObjects<HVQNewsVideo>(videoSetKey));
    m_interactiveSet = model_set::unique(coder.decodeOwnedObjects<HVQInteractive>(interactiveSetKey));
    m_slideshowSet = model_set::unique(coder.decodeOwnedObjects<HVQSlideshow>(slideshowSetKey));
    m_sectionGroups = coder.decodeOwnedObjects<HVQSectionGroup>(sectionGroupsKey);
    m_package = coder.decodeOwnedObject<HVQPackage>(packageKey);
    m_carouselGroup = coder.decodeOwnedObject<HVQContentGroup>(carouselGroupKey);
    m_whatYouMissedGroup = coder.decodeOwnedObject<HVQContentWhatYouMissedGroup>(whatYouMissedGroupKey);
    m_liveResultsInteractive = coder.decodeOwnedObject<HVQLiveResultsInteractive>(liveResultsInteractiveKey);
}

// Sets the descriptive fields and leaves the content sets, groups and package alone. It does not
// merge: each field listed is overwritten, so an optional rank missing from a new dictionary is
// cleared.
void HVQSection::configureWithDictionary(core::Value const& dictionary)
{
    m_uniqueFeedName = stringIn(dictionary, info::uniqueFeedName);
    m_title = stringIn(dictionary, info::title);
    m_currentUniqueID = stringIn(dictionary, info::hash);
    m_hvqRank = numberIn(dictionary, info::rank);
    m_userRank = numberIn(dictionary, info::userRank);
    m_sectionIsBlog = boolIn(dictionary, info::isBlog);
    m_blogUniqueFeedNames = stringsIn(dictionary, info::blogUniqueFeedNames);
    m_USFeedName = stringIn(dictionary, info::localMatchingFeedName);
    m_sectionStyleString = stringIn(dictionary, info::sectionStyling);
    m_userSelected = boolIn(dictionary, info::userSelected);
    m_inTopSections = boolIn(dictionary, info::inTopSections);
    m_hiddenInManagedList = boolIn(dictionary, info::hiddenInManagedList);
    m_international = boolIn(dictionary, info::international);
    m_isPremierSection = boolIn(dictionary, info::isPremierSection);
    // Must stay after the userSelected read above, which would otherwise undo it. The current
    // edition's top news section ends up selected even when the dictionary says false.
    if (isTopNewsForCurrentEdition())
        m_userSelected = true;
}

// The counterpart of configureWithDictionary, under the same keys. Content, package and taxonomy
// names are not part of it.
core::Value HVQSection::metadataDictionary() const
{
    core::Dictionary dictionary;
    auto setString = [&](std::string_view key, std::string const& value) {
        // Empty strings are left out, so the dictionary does not tell an empty value from an unset
        // one.
        if (!value.empty())
            dictionary.set(std::string(key), core::Value(value));
    };
    setString(info::uniqueFeedName, m_uniqueFeedName);
    setString(info::title, m_title);
    setString(info::hash, m_currentUniqueID);
    if (m_hvqRank)
        dictionary.set(std::string(info::rank), core::Value(static_cast<long long>(*m_hvqRank)));
    // The user rank falls back to the section's own. With no user rank and m_hvqRank 7, both
    // "rank" and "userRank" are 7, and a section configured from this dictionary then has a user
    // rank of 7. With neither set, the key is absent.
    if (auto rank = m_userRank ? m_userRank : m_hvqRank)
        dictionary.set(std::string(info::userRank), core::Value(static_cast<long long>(*rank)));
    if (!m_blogUniqueFeedNames.empty()) {
        core::Array names(m_blogUniqueFeedNames.begin(), m_blogUniqueFeedNames.end());
        dictionary.set(std::string(info::blogUniqueFeedNames), core::Value(std::move(names)));
    }
    setString(info::localMatchingFeedName, m_USFeedName);
    // Written only when true, unlike the flags below, which are written either way.
    if (m_international)
        dictionary.set(std::string(info::international), core::Value(true));
    dictionary.set(std::string(info::hiddenInManagedList), core::Value(m_hiddenInManagedList));
    setString(info::sectionStyling, m_sectionStyleString);
    dictionary.set(std::string(info::userSelected), core::Value(m_userSelected));
    dictionary.set(std::string(info::inTopSections), core::Value(m_inTopSections));
    dictionary.set(std::string(info::isBlog), core::Value(m_sectionIsBlog));
    dictionary.set(std::string(info::isPremierSection), core::Value(m_isPremierSection));
    return core::Value(std::move(dictionary));
}

void HVQSection::setMultimediaSet(std::vector<std::shared_ptr<HVQMultimedia>> value)
{
    m_multimediaSet = model_set::unique(std::move(value));
}

void HVQSection::setArticleSet(std::vector<std::shared_ptr<HVQArticle>> value)
{
    m_articleSet = model_set::unique(std::move(value));
    // Runs after duplicates are gone, so only articles that stay in the section are renamed. It
    // uses the feed name as it is now; a later change of that name does not reach these articles.
    giveFeedName(m_articleSet, m_uniqueFeedName);
}

// Accepts videos on any device, unlike addVideo; articlesAndOtherAssets still leaves them out
// where they cannot be shown.
void HVQSection::setVideoSet(std::vector<std::shared_ptr<HVQNewsVideo>> value)
{
    m_videoSet = model_set::unique(std::move(value));
}

void HVQSection::setInteractiveSet(std::vector<std::shared_ptr<HVQInteractive>> value)
{
    m_interactiveSet = model_set::unique(std::move(value));
}

void HVQSection::setSlideshowSet(std::vector<std::shared_ptr<HVQSlideshow>> value)
{
    m_slideshowSet = model_set::unique(std::move(value));
}

// Replaces rather than skips: an article already held with the same url, or equal to the new one,
// is removed first. With A held under url x, adding B with url x leaves only B.
void HVQSection::addArticle(std::shared_ptr<HVQArticle> const& article)
{
    if (!article)
        return;
    removeArticlesWithURL(article->url());
    // Needed besides the url check for an equal article whose url differs or is empty.
    model_set::remove(m_articleSet, *article);
    // Changes the caller's own object, as the article is shared and not copied.
    article->setUniqueFeedName(m_uniqueFeedName);
    m_articleSet.push_back(article);
}

void HVQSection::addArticlesInSet(std::vector<std::shared_ptr<HVQArticle>> const& articles)
{
    // Added one at a time, so of two articles with the same url the later one stays.
    for (auto const& article : articles)
        addArticle(article);
}

void HVQSection::removeArticle(HVQArticle const& article) { model_set::remove(m_articleSet, article); }

void HVQSection::removeArticlesWithURL(std::string const& url)
{
    // Without this return, adding one article with no url would erase every other article that has
    // none.
    if (url.empty())
        return;
    std::erase_if(m_articleSet, [&](auto const& article) { return article->url() == url; });
}

void HVQSection::addInteractive(std::shared_ptr<HVQInteractive> const& interactive)
{
    model_set::add(m_interactiveSet, interactive);
}

void HVQSection::addVideo(std::shared_ptr<HVQNewsVideo> const& video)
{
    // Off the phone the video is dropped without notice, so callers must not assume it is in the
    // set afterwards.
    if (canDisplaySectionFrontVideos())
        model_set::add(m_videoSet, video);
}

void HVQSection::addSlideshow(std::shared_ptr<HVQSlideshow> const& slideshow)
{
    model_set::add(m_slideshowSet, slideshow);
}

void HVQSection::addMultimedia(std::shared_ptr<HVQMultimedia> const& multimedia)
{
    model_set::add(m_multimediaSet, multimedia);
}

// Takes what the package shows out of the section's own sets, so that those lists do not repeat
// it. It changes the sets for good, and so must run after they and the package are filled. The
// multimedia set is not touched.
void HVQSection::adjustArticlesAndOtherAssetsForPackage()
{
    auto current = package();
    if (!current)
        return;
    bool videos = canDisplaySectionFrontVideos();
    for (auto const& item : current->packageItems()) {
        // The removals below dereference the item, so null entries have to be passed over.
        if (!item)
            continue;
        // An item's kind is not checked; it is offered to each set, and a set without an equal
        // entry has nothing to give up.
        model_set::remove(m_articleSet, *item);
        model_set::remove(m_interactiveSet, *item);
        model_set::remove(m_slideshowSet, *item);
        if (videos)
            model_set::remove(m_videoSet, *item);
    }
}

// The one rule for section-front videos: addVideo, articlesAndOtherAssets and
// adjustArticlesAndOtherAssetsForPackage all ask here, so changing it affects storing, listing and
// removal together.
bool HVQSection::canDisplaySectionFrontVideos() const { return HVQModelHooks::current().isPhoneUserInterface(); }

std::string_view HVQSection::topNewsFeedNameForCurrentEdition()
{
    // Every edition other than 1 gets the default feed name.
    return HVQModelHooks::current().currentEdition() == 1 ? HVQInternationalTopNewsFeedName : HVQTopNewsFeedName;
}

bool HVQSection::isTopNews() const
{
    // Matches the top news feed of either edition, whichever is current.
    return m_uniqueFeedName == HVQTopNewsFeedName || m_uniqueFeedName == HVQInternationalTopNewsFeedName;
}

bool HVQSection::acceptsTestingPackage() const
{
    // Keeps testing packages out of saved, most-emailed and multimedia sections, which go on using
    // their stored package.
    return !isSavedSection() && !isMostEmailed() && !isMultimediaSection();
}

// Although const, this may fill a cache: the testing package is made on first use and returned
// until the notification handler clears it. A null result from the hook is not remembered, so the
// next call asks again. Callers must check for null in either case.
std::shared_ptr<HVQPackage> HVQSection::package() const
{
    auto const& hooks = HVQModelHooks::current();
    if (!hooks.isStoreConfiguration() && hooks.isPackageTestingEnabled() && acceptsTestingPackage()) {
        if (!m_synthesizedPackage)
            m_synthesizedPackage = hooks.synthesizedPackageForTesting(*this);
        // While testing applies, the stored package stays hidden even if no testing package could
        // be made.
        return m_synthesizedPackage;
    }
    return m_package;
}

void HVQSection::handleSynthesizedPackageChangedNotification()
{
    // Cleared before the checks below, so a package made earlier does not come back if testing is
    // switched off and later on again.
    m_synthesizedPackage.reset();
    auto const& hooks = HVQModelHooks::current();
    if (hooks.isStoreConfiguration() || !hooks.isPackageTestingEnabled())
        return;
    // Replaces the whole article set of top news and opinion sections, and setArticleSet gives the
    // new articles this section's feed name.
    if (isTopNews() || isOpinionSection())
        setArticleSet(hooks.randomArticleArray(*this, 20));
}

std::shared_ptr<HVQLiveResultsInteractive> HVQSection::liveResultsInteractive() const
{
    // A stored interactive wins in every configuration; the testing paths below are reached only
    // without one.
    if (m_liveResultsInteractive)
        return m_liveResultsInteractive;
    auto const& hooks = HVQModelHooks::current();
    // In a store configuration, or in any section but top news, the answer ends here as null.
    if (hooks.isStoreConfiguration() || !isTopNews())
        return nullptr;
    core::Value enabled = hooks.defaultsObjectForKey(std::string(HVQDefaultsInteractiveTestingEnabled));
    // The setting must hold a number that reads as true; any other kind of value leaves the choice
    // to the package test below.
    if (enabled.isNumber() && enabled.boolValue())
        return fakeInteractive();
    // The second way in needs both package testing and a testable package with live results.
    if (hooks.isPackageTestingEnabled() && hooks.testablePackageHasLiveResults())
        return fakeInteractive();
    return nullptr;
}

std::shared_ptr<HVQLiveResultsInteractive> HVQSection::fakeInteractive() const
{
    // Built anew on every call and not cached, so two calls give different objects and changes to
    // one are lost on the next.
    auto interactive = std::make_shared<HVQLiveResultsInteractive>();
    interactive->setSectionUniqueFeedName(std::string(topNewsFeedNameForCurrentEdition()));
    // A strip across the screen: the phone's width, or the tablet's.
    bool phone = HVQModelHooks::current().isPhoneUserInterface();
    // A phone gets 320 by 250 and any other device 768 by 250. The height is repeated for both
    // orientations below, and the three must agree.
    interactive->setSize({ phone ? 320.0 : 768.0, 250.0 });
    interactive->setPortraitHeight(250);
    interactive->setLandscapeHeight(250);
    interactive->setIsSpanInteractive(!phone);
    core::Value url = HVQModelHooks::current().defaultsObjectForKey(std::string(HVQDefaultsInteractiveTestingURL));
    // The pointer looks into the local url value, which must therefore stay alive until the text
    // has been copied in the call below.
    auto const* string = url.asString();
    // A setting that is not a string, or is an empty one, gives the built-in testing page instead.
    interactive->setUrl(
        std::string(string && !string->empty() ? std::string_view(*string) : HVQDefaultInteractiveTestingPage));
    return interactive;
}
