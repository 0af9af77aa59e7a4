/*
 * Archives interactives, strips layout heights from their titles and asks for full screen display.
 * Subclasses reuse the protected coding helpers, which handle the multimedia part first. The full
 * screen request goes out as a notification, so the sender needs no knowledge of who presents the
 * page.
 */
#include "model/HVQInteractive.h"

#include "model/HVQArticle.h"
#include "platform/core/CharacterSet.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Strings.h"

namespace {

inline constexpr std::string_view articleKey = "article";
inline constexpr std::string_view bodyKey = "body";
inline constexpr std::string_view sectionUniqueFeedNameKey = "sectionUniqueFeedName";
inline constexpr std::string_view nameKey = "name";
inline constexpr std::string_view interactiveDescriptionKey = "interactiveDescription";
inline constexpr std::string_view sizeWidthKey = "sizeWidth";
inline constexpr std::string_view sizeHeightKey = "sizeHeight";
inline constexpr std::string_view numberOfRowsKey = "numberOfRows";
inline constexpr std::string_view numberOfColumnsKey = "numberOfColumns";

}

std::vector<std::string> HVQInteractive::archiveClassHierarchy() const
{
    return { std::string(archiveName), std::string(HVQMultimedia::archiveName), "NSObject" };
}

void HVQInteractive::encodeWithCoder(core::KeyedArchiver& coder) const { encodeInteractiveWithCoder(coder); }

void HVQInteractive::initWithCoder(core::KeyedUnarchiver& coder) { initInteractiveWithCoder(coder); }

void HVQInteractive::encodeInteractiveWithCoder(core::KeyedArchiver& coder) const
{
    encodeMultimediaWithCoder(coder);
    // The article is archived along with the interactive that holds it.
    coder.encodeObject(articleKey, m_article);
    coder.encodeString(bodyKey, m_body);
    coder.encodeString(sectionUniqueFeedNameKey, m_sectionUniqueFeedName);
    coder.encodeString(nameKey, m_name);
    coder.encodeString(interactiveDescriptionKey, m_interactiveDescription);
    coder.encodeDouble(sizeWidthKey, m_size.width);
    coder.encodeDouble(sizeHeightKey, m_size.height);
    coder.encodeDouble(numberOfRowsKey, m_numberOfRows);
    coder.encodeDouble(numberOfColumnsKey, m_numberOfColumns);
}

void HVQInteractive::initInteractiveWithCoder(core::KeyedUnarchiver& coder)
{
    initMultimediaWithCoder(coder);
    m_article = coder.decodeOwnedObject<HVQArticle>(articleKey);
    m_body = model_coding::decodeString(coder, bodyKey);
    m_sectionUniqueFeedName = model_coding::decodeString(coder, sectionUniqueFeedNameKey);
    m_name = model_coding::decodeString(coder, nameKey);
    m_interactiveDescription = model_coding::decodeString(coder, interactiveDescriptionKey);
    // Braces evaluate left to right, so the width is read before the height.
    m_size = { coder.decodeDouble(sizeWidthKey), coder.decodeDouble(sizeHeightKey) };
    m_numberOfRows = coder.decodeDouble(numberOfRowsKey);
    m_numberOfColumns = coder.decodeDouble(numberOfColumnsKey);
}

void HVQInteractive::postWantsFullscreenNotificationForInteractiveWithURL(std::string const& link)
{
    if (link.empty())
        return;
    // Sent without a sender object; observers find the link in the dictionary under
    // HVQFullscreenInteractiveLinkKey.
    core::NotificationCenter::defaultCenter().post(HVQShouldPresentFullscreenInteractiveNotification, nullptr,
        core::Value::dictionary({ { std::string(HVQFullscreenInteractiveLinkKey), core::Value(link) } }));
}

std::string HVQInteractive::titleWithoutHeights(std::string_view title)
{
    core::SearchOptions ignoringCase;
    ignoringCase.caseInsensitive = true;
    std::vector<std::string> kept;
    bool removed = false;
    // Splits at commas, drops the parts naming a height and joins the rest. "Votes, HeightTablet
    // 440, by state" leaves "Votes" and " by state", which join to "Votes, by state".
    for (auto const& part : core::componentsSeparatedBy(title, ",")) {
        auto const units = core::toU16(part);
        // Matches anywhere in the part and in any letter case, so a title that names a height
        // without a comma before it is dropped whole and becomes empty.
        if (!core::rangesOf(units, u"HeightTablet", ignoringCase).empty()
            || !core::rangesOf(units, u"HeightPhone", ignoringCase).empty()) {
            removed = true;
            continue;
        }
        kept.push_back(part);
    }
    // A title without heights comes back exactly as given, with its outer spaces untrimmed.
    if (!removed)
        return std::string(title);
    std::string result;
    // The kept parts still carry their own leading spaces, so a bare comma restores the original
    // spacing. While the result is empty no comma is added.
    for (auto const& part : kept)
        result += (result.empty() ? "" : ",") + part;
    return core::trimmed(result, core::CharacterSet::whitespaceAndNewline());
}

void HVQInteractive::removeHeightsFromTitles()
{
    // Running this again is harmless, as no height parts are left to find.
    setTitle(titleWithoutHeights(title()));
    setBody(titleWithoutHeights(body()));
    // Edits the shared article itself, so other holders see the new headline.
    if (m_article)
        m_article->setHeadline(titleWithoutHeights(m_article->headline()));
}
