// Reading events of the share sheet, search, fronts, ads, comments and the
// feed update.
#include "analytics/HVQAnalytics.h"

#include "model/HVQArticle.h"
#include "model/HVQSection.h"

#include "platform/ui/Application.h"

namespace {

// Drops both an absent and an empty value, so a key set through here never carries an empty
// string.
void setIfGiven(core::Dictionary& parameters, std::string_view key, std::optional<std::string> const& value)
{
    if (value && !value->empty())
        parameters.set(key, core::Value(*value));
}

}

std::string HVQAnalytics::analyticsShareMethodForActivityType(std::string const& activityType)
{
    if (activityType == "com.apple.UIKit.activity.CopyToPasteboard")
        return "Copied Link";
    if (activityType == "com.apple.UIKit.activity.Mail")
        return "E-Mail";
    if (activityType == "com.apple.UIKit.activity.PostToFacebook")
        return "Facebook";
    if (activityType == "com.apple.UIKit.activity.PostToTwitter")
        return "Twitter";
    if (activityType == "com.apple.UIKit.activity.AirDrop")
        return "Airdrop";
    // Unlisted activities keep their raw identifier, so a share through another extension still
    // shows up under its own name.
    return activityType;
}

void HVQAnalytics::logShareByMethod(std::optional<std::string> const& method, std::string const& itemType,
    std::optional<std::string> const& url, std::optional<std::string> const& section,
    std::optional<std::string> const& source, bool succeeded)
{
    // The item type is matched exactly, including case: "Video" gives "Shared Video", while
    // "video" or any unlisted type logs nothing.
    std::string name;
    if (itemType == "Video")
        name = "Shared Video";
    else if (itemType == "Slideshow")
        name = "Shared Slideshow";
    else if (itemType == "Article")
        name = "Shared Article";
    else
        return;
    core::Dictionary parameters;
    setIfGiven(parameters, "Section", section);
    setIfGiven(parameters, "Method", method);
    // Set without a condition, because failed shares are logged too and only this value tells them
    // apart.
    parameters.set("Status", core::Value(succeeded ? "Succeeded" : "Failed"));
    setIfGiven(parameters, "URL", url);
    setIfGiven(parameters, "Source", source);
    logEvent(name, core::Value(std::move(parameters)));
}

void HVQAnalytics::logSearchResultTapWithType(int type, std::string const& term)
{
    if (term.empty())
        return;
    // Type 1 is the web search; every other number is reported as the local one.
    logEvent("Search result tapped",
        core::Value::dictionary({ { "Search term", core::Value(term) },
            { "Search type", core::Value(type == 1 ? "Hovaquin.com Search" : "Local Search") } }));
}

void HVQAnalytics::logBottomOfSectionFrontEventWithSection(std::shared_ptr<HVQSection> const& section, long orientation)
{
    core::Dictionary parameters;
    if (section)
        parameters.set("Section", core::Value(section->analyticsTitle()));
    // As with the bottom of an article, zero means that no orientation was given, and the key is
    // left out.
    if (orientation != 0)
        parameters.set("Orientation", core::Value(orientationForAnalytics(orientation)));
    logEvent("Bottom of Stream", core::Value(std::move(parameters)));
}

void HVQAnalytics::logAdImpressionWithIdentifier(std::string const& adID, std::optional<std::string> const& slotName,
    std::optional<std::string> const& articleURL, std::optional<std::string> const& sectionName,
    core::Value const& additionalParameters, bool wasShown)
{
    core::Dictionary parameters;
    parameters.set("Ad ID", core::Value(adID));
    setIfGiven(parameters, "Ad slot", slotName);
    parameters.set("Was Shown", core::Value(analyticsStringForBool(wasShown)));
    // The extras are copied last, so one named like a key above, for example "Ad slot", takes its
    // place. Anything other than a dictionary, such as a null value, adds nothing.
    if (auto const* extra = additionalParameters.asDictionary())
        for (auto const& [key, value] : *extra)
            parameters.set(key, value);
    // The article URL and the section name travel as separate arguments of logEvent and not inside
    // the parameters.
    logEvent("Ad Impression", core::Value(std::move(parameters)), articleURL, sectionName, std::nullopt,
        static_cast<long>(ui::Application::shared().statusBarOrientation()));
}

void HVQAnalytics::logClearedRecentlyViewed() { logEvent("Cleared Recently Viewed"); }

void HVQAnalytics::logForcedUpdateAnalyticWithNewSectionComparison(
    std::shared_ptr<HVQSection> const& newSection, std::shared_ptr<HVQSection> const& oldSection)
{
    // Compares only two states of the same section. An old section without articles is passed
    // over, so filling an empty section for the first time does not count as a difference.
    if (!newSection || !oldSection || newSection->currentUniqueID() != oldSection->currentUniqueID()
        || oldSection->articleSet().empty())
        return;
    auto const& before = oldSection->articleSet();
    auto const& after = newSection->articleSet();
    // The sizes must be compared first: this form of std::equal reads as many elements from the
    // second range as the first one has, so 5 old articles against 3 new ones would run past the
    // end.
    bool same = before.size() == after.size()
        && std::equal(before.begin(), before.end(), after.begin(), [](auto const& a, auto const& b) {
               // Articles match when URL and asset ID both agree; a null entry matches only
               // another null. Position counts as well, so A, B against B, A is logged as a
               // difference.
               return a && b ? a->url() == b->url() && a->assetID() == b->assetID() : a == b;
           });
    if (same)
        return;
    logEvent("Feed Force Updated Sections Differ",
        core::Value::dictionary({ { "Section", core::Value(oldSection->uniqueFeedName()) } }));
}

void HVQAnalytics::logCommentEvent(std::string const& name, std::optional<std::string> const& articleURL,
    std::optional<std::string> const& commentID, std::optional<std::string> const& commentTab)
{
    core::Dictionary parameters;
    setIfGiven(parameters, "URL", articleURL);
    // Tested only for presence, so an empty comment ID is still sent, while an empty URL or tab is
    // dropped.
    if (commentID)
        parameters.set("commentID", core::Value(*commentID));
    setIfGiven(parameters, "Comment Tab", commentTab);
    logEvent(name, core::Value(std::move(parameters)));
}

void HVQAnalytics::logArticleSaveWithArticle(
    std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section, bool saved)
{
    if (!article)
        return;
    // A null section is sent as an empty title, so the event has the same four keys whether or not
    // a section is known.
    logEvent(saved ? "Article Saved" : "Article UnSaved",
        core::Value::dictionary({ { "Orientation",
                                      core::Value(orientationForAnalytics(
                                          static_cast<long>(ui::Application::shared().statusBarOrientation()))) },
            { "SavedFrom", core::Value(std::string(HVQArticle::stringForSavedFrom(article->savedFrom()))) },
            { "Section", core::Value(section ? section->title() : std::string()) },
            { "url", core::Value(article->url()) } }));
}
