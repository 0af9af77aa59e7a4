/*
 * Holds the records shown on the watch, an article made of ranked elements and a glance summary,
 * and saves and restores them through keyed archives. It also styles the article's one-line text:
 * the stored tone name is looked up in the shared tone collection, the tone and the watch size
 * give font, colour and line height, and a down arrow is added when the article has more than one
 * element. Every styling step tolerates a missing tone or font by leaving that attribute out.
 */
#include "extensions/HVQWatchArticle.h"

#include "extensions/HVQAppExtensionDefaults.h"
#include "extensions/HVQWatchTone.h"

#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/gfx/Image.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"

#include <fmt/format.h>

#include <span>

namespace {

// These strings are part of the archive format. Changing one means that values stored under the
// old key are no longer found.
constexpr std::string_view elementTypeKey = "type";
constexpr std::string_view elementTextKey = "HVQWatchArticleElementCodingKeyText";
constexpr std::string_view elementImageKey = "HVQWatchArticleElementCodingKeyImage";
constexpr std::string_view elementImageURLKey = "imageURL";
constexpr std::string_view elementImageCreditKey = "HVQWatchArticleElementCodingKeyImageCredit";

constexpr std::string_view articleElementsKey = "HVQWatchArticleCodingKeyRankedArticleElements";
constexpr std::string_view articleURLKey = "HVQWatchArticleCodingKeyArticleURL";
constexpr std::string_view articleIdentifierKey = "HVQWatchArticleCodingKeyIdentifier";
constexpr std::string_view articleKickerKey = "HVQWatchArticleCodingKeyKicker";
constexpr std::string_view articleBackgroundColorKey = "HVQWatchArticleCodingKeyBackgroundColor";
constexpr std::string_view articleToneNameKey = "toneName";

constexpr std::string_view glanceOnelineKey = "HVQWatchGlanceModelCodingKeyOnelineString";
constexpr std::string_view glanceCountKey = "HVQWatchGlanceModelCodingKeyArticleCount";

void encodeOptionalString(core::KeyedArchiver& coder, std::string_view key, std::optional<std::string> const& value)
{
    if (value)
        coder.encodeString(key, *value);
}

// For the description texts only; archives leave absent values out instead.
std::string orNil(std::optional<std::string> const& value) { return value ? *value : std::string("(null)"); }

}

HVQWatchArticleElement::HVQWatchArticleElement(core::KeyedUnarchiver& coder)
    : type(coder.decodeString(elementTypeKey))
    , text(coder.decodeString(elementTextKey))
    , imageURL(coder.decodeString(elementImageURLKey))
    , imageCredit(coder.decodeString(elementImageCreditKey))
{
    // Held in a local, because the byte pointer taken from it refers to its contents.
    auto data = coder.decodeValue(elementImageKey);
    if (auto const* bytes = data.asData()) {
        // Stored at the scale it was drawn for.
        auto scale = coder.decodeDouble("HVQWatchArticleElementImageScale");
        // A missing or non-positive scale counts as 1. Bytes that do not decode leave the image
        // null, while the text and credit are kept.
        auto decoded
            = gfx::Image::decode(std::span<std::uint8_t const>(bytes->data(), bytes->size()), scale > 0 ? scale : 1);
        if (decoded)
            image = *decoded;
    }
}

void HVQWatchArticleElement::encodeWithCoder(core::KeyedArchiver& coder) const
{
    encodeOptionalString(coder, elementTypeKey, type);
    encodeOptionalString(coder, elementTextKey, text);
    // The scale is stored only along with a picture that could be encoded, so the archive never
    // has one without the other.
    if (image) {
        if (auto png = image->encodePNG()) {
            coder.encodeValue(elementImageKey, core::Value(std::move(*png)));
            coder.encodeDouble("HVQWatchArticleElementImageScale", image->scale());
        }
    }
    encodeOptionalString(coder, elementImageCreditKey, imageCredit);
    encodeOptionalString(coder, elementImageURLKey, imageURL);
}

// Everything but "image" falls to the bullet row, including an element without a type and the
// "oneline" one.
std::string HVQWatchArticleElement::rowType() const { return type == "image" ? "imageRow" : "bulletPointRow"; }

std::string HVQWatchArticleElement::description() const
{
    // Gives the picture's size, not its bytes, to keep the text short.
    return fmt::format("<HVQWatchArticleElement>\nType: {}\nText: {}\nImage: {}\nImage Credit: {}\nImage URL: {}",
        orNil(type), orNil(text), image ? fmt::format("{}x{}", image->size().width, image->size().height) : "(null)",
        orNil(imageCredit), orNil(imageURL));
}

HVQWatchArticle::HVQWatchArticle(core::KeyedUnarchiver& coder)
    : articleElements(coder.decodeOwnedObjects<HVQWatchArticleElement>(articleElementsKey))
    , articleURL(coder.decodeString(articleURLKey))
    , kicker(coder.decodeString(articleKickerKey))
    , backgroundColor(colorFromArchivedValue(coder.decodeValue(articleBackgroundColorKey)))
    , toneName(coder.decodeString(articleToneNameKey))
{
    // Asking for the key first keeps an article without an identifier apart from one whose
    // identifier is 0, since the decoded integer alone could not show the difference.
    if (coder.containsValue(articleIdentifierKey))
        identifier = coder.decodeInt64(articleIdentifierKey);
}

void HVQWatchArticle::encodeWithCoder(core::KeyedArchiver& coder) const
{
    coder.encodeObjects(articleElementsKey, articleElements);
    encodeOptionalString(coder, articleURLKey, articleURL);
    if (identifier)
        coder.encodeInt64(articleIdentifierKey, *identifier);
    encodeOptionalString(coder, articleKickerKey, kicker);
    // A colour is turned into an archivable value by a helper whose counterpart the decoding
    // constructor uses; the two have to stay in step.
    if (backgroundColor)
        coder.encodeValue(articleBackgroundColorKey, archivedColorValue(*backgroundColor));
    encodeOptionalString(coder, articleToneNameKey, toneName);
}

std::shared_ptr<HVQWatchArticleElement> HVQWatchArticle::onelineElement() const
{
    // The first match wins, so the order of the elements matters if several are of this type. Null
    // entries are skipped.
    for (auto const& element : articleElements)
        if (element && element->type == "oneline")
            return element;
    return nullptr;
}

text::Attributes HVQWatchArticle::onelineTextAttributes() const
{
    text::Attributes attributes;
    // An article without a tone name is looked up under an empty name; the code below copes with
    // getting no tone back.
    auto tone = HVQWatchToneCollection::sharedManager().toneWithName(toneName.value_or(""));
    auto style = std::make_shared<text::ParagraphStyle>();
    // A line height of 0 means the tone sets none, and the paragraph style keeps its default.
    if (tone && tone->textLineHeight != 0)
        style->setLineHeightMultiple(tone->textLineHeight);
    attributes[std::string(text::attr::ParagraphStyle)]
        = text::AttributeValue(std::shared_ptr<text::ParagraphStyle const>(style));
    // Without a tone the result still holds the paragraph style, so callers always get that
    // attribute, but no font or colour.
    if (!tone)
        return attributes;
    double size = hvqIs38mmWatch() ? tone->textSize38mm() : tone->textSize42mm();
    if (tone->fontName) {
        // A font that cannot be found on the device adds no attribute, and the text falls back to
        // whatever its view uses.
        if (auto font = text::Font::named(*tone->fontName, size))
            attributes[std::string(text::attr::Font)] = text::AttributeValue(font);
    }
    if (tone->textColor)
        attributes[std::string(text::attr::ForegroundColor)] = text::AttributeValue(*tone->textColor);
    return attributes;
}

std::optional<text::AttributedString> HVQWatchArticle::onelineAttributedStringWithString(
    std::optional<std::string> const& string, bool shouldHideArrowCharacter) const
{
    // Absent and empty text both give no string, so the arrow is never shown by itself.
    if (!string || string->empty())
        return std::nullopt;
    text::AttributedString result(*string, onelineTextAttributes());
    // The arrow hints at further elements: with one element "Storm nears" stays as it is, with two
    // it becomes "Storm nears ↓", unless the caller hides it.
    if (articleElements.size() >= 2 && !shouldHideArrowCharacter)
        hvqAppendDownArrow(result);
    return result;
}

// Size 0 in the shared defaults stands for the 38 mm watch; any other value is treated as the
// larger one.
bool hvqIs38mmWatch() { return HVQAppExtensionDefaults::watchSize() == 0; }

void hvqAppendDownArrow(text::AttributedString& string)
{
    text::Attributes attributes;
    // The arrow takes on the attributes of the last character, so font and colour carry on. An
    // empty string has no last character to ask, and its arrow is added plain.
    if (string.length() > 0)
        attributes = string.attributes(string.length() - 1);
    string.append(text::AttributedString(std::string_view(" \u2193"), attributes));
}

std::string HVQWatchArticle::description() const
{
    std::string elements;
    // The separator is put before every element but the first: two elements give "(a, b)".
    for (auto const& element : articleElements)
        elements += (elements.empty() ? "" : ", ") + element->description();
    return fmt::format("<HVQWatchArticle>\nArticle Elements: ({})\nArticle URL: {}\nIdentifier: {}\nKicker: "
                       "{}\nBackground Color:{}\nTone Name: {}",
        elements, orNil(articleURL), identifier ? std::to_string(*identifier) : "(null)", orNil(kicker),
        backgroundColor ? fmt::format("rgba({}, {}, {}, {})", backgroundColor->red(), backgroundColor->green(),
            backgroundColor->blue(), backgroundColor->alpha())
                        : "(null)",
        orNil(toneName));
}

// The archive holds a signed number. Raising negatives to 0 before the cast matters, as -1 would
// otherwise turn into 18446744073709551615 articles.
HVQWatchGlanceModel::HVQWatchGlanceModel(core::KeyedUnarchiver& coder)
    : onelineString(coder.decodeString(glanceOnelineKey))
    , articleCount(static_cast<std::uint64_t>(std::max<std::int64_t>(0, coder.decodeInt64(glanceCountKey))))
{
}

void HVQWatchGlanceModel::encodeWithCoder(core::KeyedArchiver& coder) const
{
    encodeOptionalString(coder, glanceOnelineKey, onelineString);
    coder.encodeInt64(glanceCountKey, static_cast<std::int64_t>(articleCount));
}

// Registers each class under its own archiveName, the elements separately from the article that
// contains them.
void registerWatchArchiveClasses()
{
    core::ArchiveClassRegistry::registerClass<HVQWatchArticle>(std::string(HVQWatchArticle::archiveName));
    core::ArchiveClassRegistry::registerClass<HVQWatchArticleElement>(std::string(HVQWatchArticleElement::archiveName));
    core::ArchiveClassRegistry::registerClass<HVQWatchGlanceModel>(std::string(HVQWatchGlanceModel::archiveName));
}
