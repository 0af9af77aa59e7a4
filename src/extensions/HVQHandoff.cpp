/*
 * Builds and fills the user activity through which another device can continue an article. A new
 * activity has only its type, title and delegate; updateArticleUserActivity() then adds the
 * article's details and a web address with source parameters. The sourceType number written there
 * is the kind that analyticsSourceAttributeForSourceType() turns into a name.
 */
#include "extensions/HVQHandoff.h"

#include "foundation/DeviceAdditions.h"
#include "model/HVQArticle.h"
#include "model/HVQSection.h"
#include "network/HVQURLParameterHandling.h"

#include "platform/core/URL.h"

#include <cstdint>

std::shared_ptr<sys::UserActivity> HVQHandoff::newArticleViewingActivityWithDelegate(
    std::weak_ptr<sys::UserActivityDelegate> delegate)
{
    auto activity = std::make_shared<sys::UserActivity>(std::string(HVQHandoffArticleViewingActivityType));
    activity->setTitle(std::string(HVQHandoffArticleViewingActivityTitle));
    activity->setDelegate(std::move(delegate));
    return activity;
}

core::Value HVQHandoff::queryParametersForWebHandoff()
{
    bool const pad = isiPadUserInterface();
    return core::Value::dictionary({
        { "hvqsrc", core::Value(pad ? "hvqcore-ipad-handoff" : "hvqcore-iphone-handoff") },
        { "hvqprod", core::Value(pad ? "hvqcore-ipad" : "hvqcore-iphone") },
    });
}

void HVQHandoff::updateArticleUserActivity(
    sys::UserActivity& activity, HVQArticle const* article, HVQSection const* section)
{
    std::optional<core::URL> url;
    // Without an article, or with an address that is empty or does not parse, url stays none and
    // no "url" entry is written.
    if (article && !article->url().empty())
        url = core::URL::parse(article->url());
    core::Dictionary entries;
    if (url)
        entries.set("url", core::Value(url->absoluteString()));
    if (section && !section->uniqueFeedName().empty())
        entries.set("section", core::Value(section->uniqueFeedName()));
    // Written even without an article or section. The 2 and 3 must agree with the cases "iPadApp"
    // and "iPhoneApp" below.
    entries.set("sourceType", core::Value(std::int64_t(isiPadUserInterface() ? 2 : 3)));
    activity.addUserInfoEntries(core::Value(std::move(entries)));
    // The source parameters go on the web address only; the "url" entry keeps the plain one.
    activity.setWebpageURL(URLWithURL(url, queryParametersForWebHandoff()));
}

std::string HVQHandoff::analyticsSourceAttributeForSourceType(unsigned sourceType)
{
    switch (sourceType) {
    case 1:
        return "Web";
    case 2:
        return "iPadApp";
    case 3:
        return "iPhoneApp";
    case 4:
        return "Watch";
    case 5:
        return "Spotlight Search";
    // Catches 0 and numbers above 5, so an unknown sender still gets a name.
    default:
        return "Unspecified";
    }
}
