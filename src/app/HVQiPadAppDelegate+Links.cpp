// The tablet's own part of opening URLs: the testers' commands, articles
// received by AirDrop, and the presentation of articles in the front's pager.
#include "app/HVQURLScheme.h"
#include "app/HVQiPadAppDelegate.h"

#include "config/HVQConfiguration.h"
#include "config/HVQDefaults.h"
#include "foundation/DictionaryAdditions.h"
#include "foundation/StringAdditions.h"
#include "model/HVQArticle.h"

#include "platform/core/Log.h"
#include "platform/core/Strings.h"

namespace {

// Compared with a lowercased command, so these names must stay in lower case.
constexpr std::string_view resetAllCommand = "reset-all";
constexpr std::string_view setAdKeywordCommand = "set-ad-keyword";
constexpr std::string_view clearAdKeywordCommand = "clear-ad-keyword";

std::string trimmed(std::string_view text)
{
    // Takes plain characters rather than the C library's classification, so the locale plays no
    // part and bytes of UTF-8 text are never cut.
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

// The command a URL of the app's own schemes names, as its host or, without
// one, as its path.
std::string commandOf(core::URL const& url)
{
    // Any other scheme yields an empty command, which matches none of the names above.
    if (!isDeepLinkURL(url) && !isEqualToCaseInsensitiveString(url.scheme(), "com.hovaquin.mobile"))
        return {};
    auto host = core::lowercased(url.host());
    if (!host.empty())
        return host;
    auto path = core::lowercased(url.path());
    while (!path.empty() && path.front() == '/')
        path.erase(path.begin());
    return path;
}

}

bool HVQiPadAppDelegate::openURL(ui::Application& application, std::string const& url, core::Value const& options)
{
    // The shared handling comes first; the tablet's steps see only the URLs it declines.
    if (HVQAppDelegate::openURL(application, url, options))
        return true;
    auto parsed = core::URL::parse(trimmed(url));
    if (!parsed)
        return false;
    if (handleTesterCommandURL(*parsed))
        return true;
    // The callback holds the delegate weakly: if the delegate has gone by the time the article
    // arrives, nothing is presented.
    std::weak_ptr<HVQiPadAppDelegate> weak = std::static_pointer_cast<HVQiPadAppDelegate>(shared_from_this());
    return HVQAppServices::current().handleSharedArticleViaAirdrop(parsed->absoluteString(),
        [weak](std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section) {
            if (auto self = weak.lock())
                self->presentArticle(article, section, std::string(HVQAirdropReferringSource), false, false, nullptr);
        });
}

bool HVQiPadAppDelegate::handleTesterCommandURL(core::URL const& url)
{
    // Only testers' builds take commands, and only in the app's own schemes:
    // a web page must not be able to drop the debug overrides or set ad keywords.
    if (HVQConfiguration::isAppStore())
        return false;
    // The command is worked out only after the store build test, so a store build answers false
    // for every URL here.
    auto command = commandOf(url);
    auto services = HVQAppServices::current();
    if (command == resetAllCommand) {
        HVQDefaults::removeAllExceptions();
        return true;
    }
    if (command == setAdKeywordCommand) {
        // The whole URL is lowercased and parsed again, so the keyword is stored in lower case
        // however it was typed.
        auto lowered = core::URL::parse(core::lowercased(trimmed(url.absoluteString())));
        auto keyword = lowered ? firstComponentOfFirstQueryParameter(*lowered) : std::nullopt;
        if (keyword && !keyword->empty())
            services.setAdDebugKeyword(keyword);
        // The answer is true even without a usable keyword: the command was recognised, so openURL
        // must not go on to try the URL as an AirDrop article.
        return true;
    }
    if (command == clearAdKeywordCommand) {
        services.setAdDebugKeyword(std::nullopt);
        return true;
    }
    return false;
}

void HVQiPadAppDelegate::presentArticle(std::shared_ptr<HVQArticle> const& article,
    std::shared_ptr<HVQSection> const& section, std::string const& referringSource, bool modal, bool share,
    std::function<void()> completion)
{
    std::weak_ptr<HVQAppDelegate> weak = weak_from_this();
    // The block may wait until the interface is up, so it owns copies of its arguments, and a
    // delegate gone by then turns it into a no-op that does not call the completion.
    enqueueBlockForExecutionWhenUIBecomesAvailable(
        [weak, article, section, referringSource, modal, share, completion = std::move(completion)]() mutable {
            if (!weak.lock())
                return;
            // Read when the block runs, not when it is queued, so a presentation installed during
            // the launch is the one used.
            auto services = HVQAppServices::current();
            if (share)
                services.logEvent("Interactive Notifications: Share button tapped", {});
            services.presentArticleInSection(article, section,
                services.referringDataWithReferringSource(referringSource), modal, share, std::move(completion));
        });
}
