/*
 * Turns notification channels into objects from two sources, the downloaded dictionaries and the
 * keyed archive on disk, and writes them back to the archive. Both ways in demand a non-empty
 * title and tag and answer null otherwise, while the description and icon may be missing. Reading
 * a list goes through DecodedTag, a wrapper that can hold a rejected channel, so one such entry is
 * skipped without losing the rest. Writing archives the channels themselves under the same class
 * name that DecodedTag is registered for.
 */
#include "alerts/HVQMessagingTag.h"

#include "platform/core/FileManager.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <mutex>

namespace {

// encodeWithCoder and decode share these keys. A changed key would make that value in existing
// archives unreadable, and for the title or tag the whole channel would be dropped.
constexpr std::string_view titleKey = "HVQMessagingTagCodingKeyTitle";
constexpr std::string_view tagKey = "HVQMessagingTagCodingKeyTag";
constexpr std::string_view descriptionKey = "HVQMessagingTagCodingKeyTagDescription";
constexpr std::string_view iconKey = "HVQMessagingTagCodingKeyIconImageURL";
constexpr std::string_view defaultKey = "HVQMessagingTagCodingKeyIsDefaultTag";

// A decoded channel that may be empty; the list drops those.
class DecodedTag : public core::Coding {
public:
    // A constructor cannot answer null, so a rejected channel is kept as a null tag for
    // unarchiveList to filter out.
    explicit DecodedTag(core::KeyedUnarchiver& coder)
        : tag(HVQMessagingTag::decode(coder))
    {
    }
    std::string_view archiveClassName() const override { return "HVQMessagingTag"; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override
    {
        if (tag)
            tag->encodeWithCoder(coder);
    }
    std::shared_ptr<HVQMessagingTag> tag;
};

}

HVQMessagingTag::HVQMessagingTag(std::string title, std::string tag, bool isDefaultTag,
    std::optional<std::string> tagDescription, std::optional<core::URL> iconImageURL)
    : m_title(std::move(title))
    , m_tag(std::move(tag))
    , m_tagDescription(std::move(tagDescription))
    , m_iconImageURL(std::move(iconImageURL))
    , m_defaultTag(isDefaultTag)
{
}

std::shared_ptr<HVQMessagingTag> HVQMessagingTag::decode(core::KeyedUnarchiver& coder)
{
    auto title = coder.decodeString(titleKey).value_or("");
    auto tag = coder.decodeString(tagKey).value_or("");
    if (title.empty() || tag.empty())
        return nullptr;
    std::optional<core::URL> icon;
    // Icon text that does not parse costs the channel its icon, not its place in the list.
    if (auto text = coder.decodeString(iconKey))
        icon = core::URL::parse(*text);
    return std::make_shared<HVQMessagingTag>(
        std::move(title), std::move(tag), coder.decodeBool(defaultKey), coder.decodeString(descriptionKey), icon);
}

std::shared_ptr<HVQMessagingTag> HVQMessagingTag::parseTagFromDictionary(core::Value const& dictionary)
{
    if (!dictionary.isDictionary())
        return nullptr;
    auto text = [&](char const* key) -> std::optional<std::string> {
        if (auto const* value = dictionary[key].asString())
            return std::string(*value);
        return std::nullopt;
    };
    auto title = text("title").value_or("");
    auto tag = text("tag").value_or("");
    if (title.empty() || tag.empty())
        return nullptr;
    std::optional<core::URL> icon;
    if (auto iconText = text("iconImageURLString"); iconText && !iconText->empty())
        icon = core::URL::parse(*iconText);
    // The default marker has to be a number; a string such as "1" gives false.
    bool isDefault = dictionary["default"].isNumber() && dictionary["default"].boolValue();
    return std::make_shared<HVQMessagingTag>(std::move(title), std::move(tag), isDefault, text("tagDescription"), icon);
}

void HVQMessagingTag::encodeWithCoder(core::KeyedArchiver& coder) const
{
    coder.encodeString(titleKey, m_title);
    coder.encodeString(tagKey, m_tag);
    // A missing optional field writes no key, so an absent description stays distinct from an
    // empty one.
    if (m_tagDescription)
        coder.encodeString(descriptionKey, *m_tagDescription);
    if (m_iconImageURL)
        coder.encodeString(iconKey, m_iconImageURL->absoluteString());
    coder.encodeBool(defaultKey, m_defaultTag);
}

void HVQMessagingTag::registerArchiveClass()
{
    static std::once_flag once;
    std::call_once(once, [] { core::ArchiveClassRegistry::registerClass<DecodedTag>("HVQMessagingTag"); });
}

std::string HVQMessagingTag::description() const
{
    return fmt::format("<HVQMessagingTag>\n\tTitle: {}\n\tTag: {}\n\tTag Description: {}\n\tIcon Image URL: {}\n\t"
                       "isDefaultTag: {}",
        m_title, m_tag, m_tagDescription.value_or("(null)"),
        m_iconImageURL ? m_iconImageURL->absoluteString() : "(null)", m_defaultTag ? "YES" : "NO");
}

std::optional<std::vector<std::shared_ptr<HVQMessagingTag>>> HVQMessagingTag::unarchiveList(std::string const& path)
{
    // Registration must come before decoding, so that the archived class name leads to DecodedTag;
    // call_once lets this run on each read yet register a single time.
    registerArchiveClass();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto decoded = core::KeyedUnarchiver::unarchiveObjects<DecodedTag>(bytes);
    if (!decoded)
        return std::nullopt;
    std::vector<std::shared_ptr<HVQMessagingTag>> tags;
    for (auto const& item : decoded.value())
        if (item && item->tag)
            tags.push_back(item->tag);
    // An archive with no usable channels gives an empty list, which callers can tell from the none
    // of an unreadable file.
    return tags;
}

core::Result<void> HVQMessagingTag::archiveList(
    std::vector<std::shared_ptr<HVQMessagingTag>> const& tags, std::string const& path)
{
    // The bytes are built in full first, so an encoding failure returns before the file at the
    // path is touched.
    auto bytes = core::KeyedArchiver::archivedDataWithRootObjects(tags);
    if (!bytes)
        return bytes.error();
    return core::writeFileAtomically(path, bytes.value());
}
