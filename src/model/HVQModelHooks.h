#pragma once

#include "foundation/HVQHookStore.h"

#include "platform/core/Value.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class HVQArticle;
class HVQImage;
class HVQMultimedia;
class HVQPackage;
class HVQSection;
class HVQLiveResultsInteractive;

// Calls from the content model into the subsystems above it (read state,
// the image cache, the data manager, the debug overrides) and into the
// device and configuration queries it builds on. Those subsystems install
// their functions at launch or in their tests; until then every answer is
// neutral (nothing read, nothing cached, a tablet that is online, the U.S.
// edition, the locale's date styles), so the model builds and tests alone.
struct HVQModelHooks {
    // Device and configuration.
    std::function<bool()> isPhoneUserInterface;
    std::function<bool()> isPadUserInterface;
    std::function<bool()> isStoreConfiguration;
    // 0 U.S., 1 international.
    std::function<int()> currentEdition;
    std::function<bool()> isOnline;
    std::function<bool()> isOnCellular;
    std::function<core::Value(std::string const& key)> defaultsObjectForKey;

    // Read and dismissed state (the recently viewed section's class operations).
    std::function<bool(HVQArticle const&)> articleIsRead;
    std::function<void(HVQArticle const&, bool)> setArticleRead;
    std::function<bool(HVQArticle const&)> articleIsDismissed;
    std::function<void(HVQArticle const&, bool)> setArticleDismissed;

    // The data manager.
    std::function<std::shared_ptr<HVQSection>(std::string const& feedName)> sectionByFeedName;
    std::function<std::shared_ptr<HVQSection>()> topNewsSectionForCurrentEdition;
    std::function<void(std::shared_ptr<HVQSection> const&)> saveSection;

    // The image cache and media loader: whether the item's picture is on
    // disk or in memory, and the downloaded file's bytes.
    std::function<bool(HVQMultimedia const&)> multimediaFileIsAvailable;
    std::function<std::optional<core::Data>(HVQMultimedia const&)> multimediaImageData;

    // The text subsystem's date formatter: a short numeric time and a date,
    // both in the default time zone.
    std::function<std::string(core::Date)> shortTimeString;
    std::function<std::string(core::Date)> dateString;

    // The text subsystem's styling of an image caption's markup, with links,
    // for the device's caption style.
    std::function<std::optional<text::AttributedString>(HVQImage const&)> attributedImageCaption;

    // The reader's caption and credit fonts (none: the text's default font).
    std::function<std::shared_ptr<text::Font>()> preferredFontForCaption;
    std::function<std::shared_ptr<text::Font>()> preferredBoldFontForCaption;
    std::function<std::shared_ptr<text::Font>()> preferredFontForArticleCredit;

    // The breaking-news alert manager's active alert for an article (its
    // own type), none by default.
    std::function<std::shared_ptr<void>(HVQArticle const&)> activeAlertForArticle;
    // Analytics: one finished or abandoned share of an article, a video or
    // a slideshow (item type "Article", "Video", "Slideshow"; others log nothing).
    std::function<void(std::string const& itemType, std::string const& activityType, std::string const& shareURL,
        std::string const& sectionTitle, std::optional<std::string> const& source, bool completed)>
        logArticleShare;

    // Whether the app's artwork holds an image of that name.
    std::function<bool(std::string const& name)> bundleImageExists;

    // The saved-articles manager's count of newly saved articles.
    std::function<long()> newlySavedArticleCount;

    // The testing overrides of the debug menu (never asked in store builds).
    std::function<bool()> isPackageTestingEnabled;
    std::function<std::shared_ptr<HVQPackage>(HVQSection const&)> synthesizedPackageForTesting;
    std::function<bool()> testablePackageHasLiveResults;
    std::function<std::vector<std::shared_ptr<HVQArticle>>(HVQSection const&, int count)> randomArticleArray;

    // Every slot by name, and whether the app may leave it empty; the
    // launch test asks the installed table for each.
    template<typename Visit> void forEachSlot(Visit&& visit)
    {
        visit("isPhoneUserInterface", isPhoneUserInterface, HVQSlotUse::Required);
        visit("isPadUserInterface", isPadUserInterface, HVQSlotUse::Required);
        visit("isStoreConfiguration", isStoreConfiguration, HVQSlotUse::Required);
        visit("currentEdition", currentEdition, HVQSlotUse::Required);
        visit("isOnline", isOnline, HVQSlotUse::Required);
        visit("isOnCellular", isOnCellular, HVQSlotUse::Required);
        visit("defaultsObjectForKey", defaultsObjectForKey, HVQSlotUse::Required);
        visit("articleIsRead", articleIsRead, HVQSlotUse::Required);
        visit("setArticleRead", setArticleRead, HVQSlotUse::Required);
        visit("articleIsDismissed", articleIsDismissed, HVQSlotUse::Required);
        visit("setArticleDismissed", setArticleDismissed, HVQSlotUse::Required);
        visit("sectionByFeedName", sectionByFeedName, HVQSlotUse::Required);
        visit("topNewsSectionForCurrentEdition", topNewsSectionForCurrentEdition, HVQSlotUse::Required);
        visit("saveSection", saveSection, HVQSlotUse::Required);
        visit("multimediaFileIsAvailable", multimediaFileIsAvailable, HVQSlotUse::Required);
        visit("multimediaImageData", multimediaImageData, HVQSlotUse::Required);
        visit("shortTimeString", shortTimeString, HVQSlotUse::Required);
        visit("dateString", dateString, HVQSlotUse::Required);
        visit("attributedImageCaption", attributedImageCaption, HVQSlotUse::Required);
        visit("preferredFontForCaption", preferredFontForCaption, HVQSlotUse::Required);
        visit("preferredBoldFontForCaption", preferredBoldFontForCaption, HVQSlotUse::Required);
        visit("preferredFontForArticleCredit", preferredFontForArticleCredit, HVQSlotUse::Required);
        visit("activeAlertForArticle", activeAlertForArticle, HVQSlotUse::Required);
        visit("logArticleShare", logArticleShare, HVQSlotUse::Required);
        visit("bundleImageExists", bundleImageExists, HVQSlotUse::Required);
        visit("newlySavedArticleCount", newlySavedArticleCount, HVQSlotUse::Required);
        visit("isPackageTestingEnabled", isPackageTestingEnabled, HVQSlotUse::Required);
        visit("synthesizedPackageForTesting", synthesizedPackageForTesting, HVQSlotUse::Required);
        visit("testablePackageHasLiveResults", testablePackageHasLiveResults, HVQSlotUse::Required);
        visit("randomArticleArray", randomArticleArray, HVQSlotUse::Required);
    }
    // The installed hooks, each filled with its neutral default where
    // nothing was installed; the table stays valid until resetForTesting.
    static HVQModelHooks const& current();
    // Changes the installed hooks in one step.
    static void install(std::function<void(HVQModelHooks&)> const& change);
    // The installed table as it is, empty slots included.
    static HVQModelHooks installedForTesting();
    static void resetForTesting();
};
