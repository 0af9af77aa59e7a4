#pragma once

#include "foundation/DeviceAdditions.h"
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
// edition), so the model builds and tests alone.
struct HVQModelHooks {
    // Device and configuration.
    std::function<bool()> isPhoneUserInterface = [] { return ::isiPhoneUserInterface(); };
    std::function<bool()> isPadUserInterface = [] { return ::isiPadUserInterface(); };
    std::function<bool()> isStoreConfiguration = [] { return false; };
    // 0 U.S., 1 international.
    std::function<int()> currentEdition = [] { return 0; };
    std::function<bool()> isOnline = [] { return true; };
    std::function<bool()> isOnCellular = [] { return false; };
    std::function<core::Value(std::string const& key)> defaultsObjectForKey
        = [](std::string const&) { return core::Value(); };

    // Read and dismissed state (the recently viewed section's class operations).
    std::function<bool(HVQArticle const&)> articleIsRead = [](HVQArticle const&) { return false; };
    std::function<void(HVQArticle const&, bool)> setArticleRead = [](HVQArticle const&, bool) {};
    std::function<bool(HVQArticle const&)> articleIsDismissed = [](HVQArticle const&) { return false; };
    std::function<void(HVQArticle const&, bool)> setArticleDismissed = [](HVQArticle const&, bool) {};

    // The data manager.
    std::function<std::shared_ptr<HVQSection>(std::string const& feedName)> sectionByFeedName
        = [](std::string const&) { return std::shared_ptr<HVQSection>(); };
    std::function<std::shared_ptr<HVQSection>()> topNewsSectionForCurrentEdition
        = [] { return std::shared_ptr<HVQSection>(); };
    std::function<void(std::shared_ptr<HVQSection> const&)> saveSection = [](std::shared_ptr<HVQSection> const&) {};

    // The image cache and media loader: whether the item's picture is on
    // disk or in memory, and the downloaded file's bytes.
    std::function<bool(HVQMultimedia const&)> multimediaFileIsAvailable = [](HVQMultimedia const&) { return false; };
    std::function<std::optional<core::Data>(HVQMultimedia const&)> multimediaImageData
        = [](HVQMultimedia const&) { return std::optional<core::Data>(); };

    // The text subsystem's date formatter: a short numeric time and a date,
    // both in the default time zone. The defaults use the locale's styles.
    std::function<std::string(core::Date)> shortTimeString;
    std::function<std::string(core::Date)> dateString;

    // The text subsystem's styling of an image caption's markup, with links,
    // for the device's caption style.
    std::function<std::optional<text::AttributedString>(HVQImage const&)> attributedImageCaption
        = [](HVQImage const&) { return std::optional<text::AttributedString>(); };

    // The reader's caption and credit fonts (none: the text's default font).
    std::function<std::shared_ptr<text::Font>()> preferredFontForCaption = [] { return std::shared_ptr<text::Font>(); };
    std::function<std::shared_ptr<text::Font>()> preferredBoldFontForCaption
        = [] { return std::shared_ptr<text::Font>(); };
    std::function<std::shared_ptr<text::Font>()> preferredFontForArticleCredit
        = [] { return std::shared_ptr<text::Font>(); };

    // The breaking-news alert manager's active alert for an article (its
    // own type), none by default.
    std::function<std::shared_ptr<void>(HVQArticle const&)> activeAlertForArticle
        = [](HVQArticle const&) { return std::shared_ptr<void>(); };
    // Analytics: one finished or abandoned share of an article.
    std::function<void(std::string const& activityType, std::string const& shareURL, std::string const& sectionTitle,
        std::optional<std::string> const& source, bool completed)>
        logArticleShare
        = [](std::string const&, std::string const&, std::string const&, std::optional<std::string> const&, bool) {};

    // Whether the app's artwork holds an image of that name.
    std::function<bool(std::string const& name)> bundleImageExists;

    // The saved-articles manager's count of newly saved articles.
    std::function<long()> newlySavedArticleCount = [] { return 0L; };

    // The testing overrides of the debug menu (never asked in store builds).
    std::function<bool()> isPackageTestingEnabled = [] { return false; };
    std::function<std::shared_ptr<HVQPackage>(HVQSection const&)> synthesizedPackageForTesting
        = [](HVQSection const&) { return std::shared_ptr<HVQPackage>(); };
    std::function<bool()> testablePackageHasLiveResults = [] { return false; };
    std::function<std::vector<std::shared_ptr<HVQArticle>>(HVQSection const&, int count)> randomArticleArray
        = [](HVQSection const&, int) { return std::vector<std::shared_ptr<HVQArticle>>(); };
};

HVQModelHooks& modelHooks();
void resetModelHooksForTesting();
