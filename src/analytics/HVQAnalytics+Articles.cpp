/*
 * Builds the parameters of the article events and hands them to logEvent, except for
 * article-to-article navigation, which goes through logArticleView. Missing values are treated in
 * two ways: the interactive event writes a placeholder text, while the bottom-of-article event
 * leaves the key out.
 */
#include "analytics/HVQAnalytics.h"

#include "model/HVQArticle.h"
#include "model/HVQSection.h"

#include "platform/ui/Application.h"

namespace {

// Only an absent text becomes the word NULL; an empty string is sent as it is.
core::Value orNull(std::optional<std::string> const& text) { return core::Value(text ? *text : std::string("NULL")); }

}

void HVQAnalytics::logArticleInlineAdServedWithPosition(unsigned position)
{
    logEvent("Article Inline Ad Served", core::Value::dictionary({ { "Position", core::Value(position) } }));
}

void HVQAnalytics::logArticleInteractiveViewedWithName(std::optional<std::string> const& name,
    std::optional<std::string> const& type, std::optional<std::string> const& url,
    std::optional<std::string> const& sectionName)
{
    // Read from the status bar at the moment of logging, whereas the other orientation-bearing
    // events here get theirs from the caller.
    auto const orientation = static_cast<long>(ui::Application::shared().statusBarOrientation());
    logEvent("Article Interactive",
        core::Value::dictionary({ { "Live Interactive Name", orNull(name) }, { "URL", orNull(url) },
            { "Section", orNull(sectionName) }, { "Interactive Type", orNull(type) },
            { "Orientation", core::Value(orientationForAnalytics(orientation)) } }));
}

void HVQAnalytics::logArticleToArticleNavigationWithArticle(std::shared_ptr<HVQArticle> const& article,
    std::shared_ptr<HVQAnalyticsReferringData> const& referringData, long orientation)
{
    // The section is the article's own. A null article passes a null section along and is not
    // dereferenced.
    logArticleView(article, article ? article->section() : nullptr, referringData, orientation);
}

void HVQAnalytics::logBottomOfArticleEventWithArticle(
    std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section, long orientation)
{
    // A null section or article only drops its key; the event is still logged, if need be with no
    // parameters at all.
    core::Dictionary parameters;
    if (section)
        parameters.set("Section", core::Value(section->analyticsTitle()));
    if (article)
        parameters.set("URL", core::Value(article->url()));
    // Zero counts as "not given" and leaves the key out; any other number is translated by
    // orientationForAnalytics.
    if (orientation != 0)
        parameters.set("Orientation", core::Value(orientationForAnalytics(orientation)));
    logEvent("Bottom of Article", core::Value(std::move(parameters)));
}
