/*
 * Turns a received file into an article, or into an error that says why it was refused. The
 * handler accepts only file URLs and reads under a size limit, then articleFromSharedData() works
 * in a fixed order: class names in the raw archive, decoding, limits on the decoded fields. The
 * first failing stage ends the path with an error, which the handler logs and answers with one
 * general alert. On success a fresh section is made and handed to the completion together with the
 * article; no state is kept between calls.
 */
#include "extensions/HVQAirdropHelper.h"

#include "foundation/HVQAlertView.h"
#include "model/HVQArticle.h"
#include "model/HVQSection.h"

#include "platform/core/Bundle.h"
#include "platform/core/FileManager.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"
#include "platform/core/URL.h"
#include "platform/ui/AlertView.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::string_view errorDomain = "com.hovaquin.HVQAirdropHelper";

// An article and what it holds: its media, tags, interactives, and the
// platform's plain values. Anything else in a received file (a section, a
// package, a class nobody expects) refuses the whole file before decoding.
constexpr std::array<std::string_view, 34> allowedClassNames = {
    "HVQArticle",
    "HVQMultimediaTag",
    "HVQMultimedia",
    "HVQImage",
    "HVQSlideshow",
    "HVQNewsVideo",
    "HVQNewsVideoPlaylist",
    "HVQInteractive",
    "HVQArticleInteractive",
    "HVQArticleEmbeddedInteractive",
    "HVQEmbeddedInteractive",
    "HVQTapToLaunchInteractive",
    "HVQRankableInteractive",
    "HVQLiveResultsInteractive",
    "HVQTwitterTweetInteractive",
    "HVQYouTubeVideoInteractive",
    "NSObject",
    "NSArray",
    "NSMutableArray",
    "NSDictionary",
    "NSMutableDictionary",
    "NSSet",
    "NSMutableSet",
    "NSOrderedSet",
    "NSMutableOrderedSet",
    "NSString",
    "NSMutableString",
    "NSNumber",
    "NSDate",
    "NSData",
    "NSMutableData",
    "NSURL",
    "NSNull",
    "NSValue",
};

// The code is 1 for each refusal, so only the description tells them apart.
core::Error refusal(std::string description)
{
    return core::Error(std::string(errorDomain), 1, std::move(description));
}

// Every class an archive names, checked against the list.
core::Result<void> checkClasses(std::string_view bytes)
{
    // Reading the archive as a plain property list creates no object of a named class, which is
    // why the names can be checked before decoding.
    auto plist = core::PropertyList::read(bytes);
    if (!plist)
        return refusal("The file is no archive.");
    // A keyed archive keeps its objects in one flat array and refers to them by index, so a single
    // loop reads the class names without following references. The pointer looks into plist, which
    // must outlive the loop.
    auto const* objects = (*plist)["$objects"].asArray();
    if ((*plist)["$archiver"].stringView() != "NSKeyedArchiver" || !objects)
        return refusal("The file is no keyed archive.");
    for (auto const& object : *objects) {
        auto const& name = object["$classname"];
        // Strings, numbers and object records carry no "$classname" of their own; the class
        // entries they refer to sit elsewhere in the array.
        if (name.isNull())
            continue;
        auto text = name.stringView();
        // The match is exact and superclasses do not count, so a new class inside articles must be
        // added to the list. HVQSection, for example, is not listed, and one such object refuses
        // the file.
        if (std::find(allowedClassNames.begin(), allowedClassNames.end(), text) == allowedClassNames.end())
            return refusal("The file holds an object of class " + std::string(text) + ".");
    }
    return {};
}

// The article's texts within what a feed's article holds, and its address a
// web page's: a file from another device is outside input, and a 12 MB
// headline or a local file as a live blog's page is none the app shows.
core::Result<void> checkFields(HVQArticle const& article)
{
    auto const& texts = article.texts();
    if (!texts)
        return {};
    // Pairs a label for the error message with a pointer to the text, so nothing is copied. A new
    // one-line text needs a row here to be limited.
    std::pair<char const*, std::string const*> const lines[] = {
        { "headline", &texts->headline },
        { "subheadline", &texts->subHeadline },
        { "search headline", &texts->SEOHeadline },
        { "summary", &texts->summary },
        { "byline", &texts->byline },
        { "kicker", &texts->kicker },
        { "columnist kicker", &texts->columnistKicker },
        { "tagline", &texts->tagline },
        { "section", &texts->uniqueFeedName },
        { "keywords", &texts->keywords },
        { "slug", &texts->slug },
        { "share address", &texts->tinyShareURLString },
    };
    for (auto const& [name, text] : lines) {
        // Bytes are counted, not characters: 4096 pass and 4097 are refused, so a text of two-byte
        // letters reaches the limit at 2048 letters.
        if (text->size() > HVQAirdropHelper::maximumLineBytes)
            return refusal(std::string("The article's ") + name + " is too long.");
    }
    if (texts->body.size() > HVQAirdropHelper::maximumBodyBytes)
        return refusal("The article's body is too long.");
    // 100 names pass and 101 are refused. With the limit per name this caps them at 100 x 4096 =
    // 409,600 bytes.
    if (texts->authorNames.size() > 100)
        return refusal("The article names too many authors.");
    for (auto const& author : texts->authorNames) {
        if (author.size() > HVQAirdropHelper::maximumLineBytes)
            return refusal("An author's name is too long.");
    }
    if (article.url().size() > HVQAirdropHelper::maximumLineBytes)
        return refusal("The article's address is too long.");
    // An empty address is accepted. Any other must parse, have the scheme http or https and name a
    // host, so a "file" address fails on its scheme.
    if (!article.url().empty()) {
        auto address = core::URL::parse(article.url());
        if (!address || (address->scheme() != "http" && address->scheme() != "https") || address->host().empty())
            return refusal("The article's address is no web page.");
    }
    return {};
}

}

core::Result<std::shared_ptr<HVQArticle>> HVQAirdropHelper::articleFromSharedData(std::string_view bytes)
{
    // Has to come before unarchiveObject(), since a check after it would find the objects already
    // created.
    if (auto checked = checkClasses(bytes); !checked)
        return checked.error();
    auto article = core::KeyedUnarchiver::unarchiveObject<HVQArticle>(bytes);
    if (!article)
        return article.error();
    // A successful result can still hold a null pointer, and checkFields(**article) below would
    // dereference it.
    if (!*article)
        return refusal("The file holds no article.");
    if (auto checked = checkFields(**article); !checked)
        return checked.error();
    return *article;
}

bool HVQAirdropHelper::handleSharedArticleViaAirdrop(std::string const& url, Completion const& completion)
{
    auto parsed = core::URL::parse(url);
    // Another kind of URL is not treated as a failure, so it gets neither a log line nor an alert.
    if (!parsed || !parsed->isFileURL())
        return false;
    // The limit, 16 << 20 = 16,777,216 bytes, is given to the read itself, so the size is not left
    // to a test on bytes already loaded.
    auto bytes = core::readFile(parsed->path(), maximumFileSize);
    if (!bytes) {
        core::log::warning("shared article {}: {}", parsed->path(), bytes.error().localizedDescription());
        showMessageForAirdropError();
        return false;
    }
    auto article = articleFromSharedData(*bytes);
    if (!article) {
        // The exact reason goes to the log only; the alert has the same text for each failure.
        core::log::warning("shared article {}: {}", parsed->path(), article.error().localizedDescription());
        showMessageForAirdropError();
        return false;
    }
    // Each file gets a new section object, so two received articles share the name "Airdrop" but
    // not the section.
    auto section = std::make_shared<HVQSection>();
    section->setUniqueFeedName(std::string(HVQAirdropSectionName));
    section->setTitle(std::string(HVQAirdropSectionName));
    // Calling an empty std::function would throw, so a missing completion is skipped and the
    // answer is still YES.
    if (completion)
        completion(*article, section);
    return true;
}

void HVQAirdropHelper::showMessageForAirdropError()
{
    auto const& bundle = core::Bundle::main();
    HVQAlertView::alertWithOKButtonAndTitle(bundle.localizedString("Error Encountered", "Error Encountered"),
        bundle.localizedString("Unable to read the shared file.", "Unable to read the shared file."))
        ->show();
}
