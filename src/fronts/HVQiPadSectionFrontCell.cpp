/*
 * Turns an article into one attributed string, measures that string and shows it in a cell,
 * optionally with a number at its left. Each listed field is read as text, paired with custom or
 * default attributes, and joined to the others with separators. Finished strings are cached per
 * thread, so that measuring and displaying an article can share the work. Colours and fonts depend
 * on the article's state and on the section showing it, which may be null. On the cell, setting an
 * article rebuilds the string, and layout then places the text before the number.
 */
#include "fronts/HVQiPadSectionFrontCell.h"

#include "fronts/HVQFrontConstants.h"

#include "foundation/ColorAdditions.h"
#include "foundation/HVQNamedImages.h"
#include "foundation/StringAdditions.h"
#include "fronts/HVQFrontFonts.h"
#include "model/HVQArticle.h"
#include "model/HVQPackage.h"
#include "model/HVQSection.h"
#include "network/HVQNetworkReachability.h"
#include "text/HVQBrandFonts.h"

#include "platform/core/Make.h"
#include "platform/text/TextAttachment.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace {

// Width of the strip kept free for the number. sizeWithArticle and treatmentLayoutInsets both add
// it to the left inset; if they differed, text would wrap at another width than the one measured.
constexpr double numberGutter = 32;
constexpr std::string_view fromTheMagazine = "FROM THE MAGAZINE";

// A missing section counts as not being a magazine, so callers need no null check of their own.
bool isMagazine(HVQSection const* section) { return section && section->isMagazineSection(); }

// Read state greys nothing in the recently viewed section, where every article is read.
bool showsAsRead(HVQArticle const& article, HVQSection const* section)
{
    if (section && section->isRecentlyViewedSection())
        return false;
    return article.isRead();
}

bool contains(HVQFieldList const& fields, std::string_view key)
{
    return std::find(fields.begin(), fields.end(), key) != fields.end();
}

// One attachment for every interactive headline, so equal articles build equal strings.
std::shared_ptr<text::TextAttachment const> const& interactiveArrowAttachment()
{
    // Initialised on the first call, once even if several threads arrive together, and then shared
    // for the life of the program.
    static auto const attachment = [] {
        auto made = std::make_shared<text::TextAttachment>();
        made->setImage(HVQNamedImages::interactiveArrowImage());
        return std::shared_ptr<text::TextAttachment const>(made);
    }();
    return attachment;
}

text::Attributes fontOnly(std::shared_ptr<text::Font> font)
{
    text::Attributes attributes;
    attributes.emplace(text::attr::Font, text::AttributeValue(std::move(font)));
    return attributes;
}

}

// --- Class methods

gfx::Color HVQiPadSectionFrontCell::kickerColorForArticle(HVQArticle const& article, HVQSection const* section)
{
    // Tested first, so a live blog keeps its live colour even after it has been read. Offline it
    // falls through and is coloured like other articles.
    if (article.isLiveBlog() && HVQNetworkReachability::isOnline())
        return hvqcolor::liveKickerColor();
    // Read state comes before the magazine colour: a read article in a magazine section is grey in
    // the read shade.
    if (showsAsRead(article, section))
        return hvqcolor::defaultHeadlineReadColor();
    if (isMagazine(section))
        return hvqcolor::gray51Color();
    return gfx::Color::black();
}

gfx::Color HVQiPadSectionFrontCell::headlineColorForArticle(HVQArticle const& article, HVQSection const* section)
{
    return showsAsRead(article, section) ? hvqcolor::defaultHeadlineReadColor() : gfx::Color::black();
}

gfx::Color HVQiPadSectionFrontCell::bylineColorForArticle(HVQArticle const& article, HVQSection const* section)
{
    if (showsAsRead(article, section))
        return hvqcolor::defaultHeadlineReadColor();
    return isMagazine(section) ? hvqcolor::gray165Color() : hvqcolor::gray144Color();
}

double HVQiPadSectionFrontCell::sizeForHeadlineWithStyle(long headlineStyle)
{
    switch (headlineStyle) {
    case 1:
        return 32;
    case 2:
        return 28;
    default:
        return 22;
    }
}

bool HVQiPadSectionFrontCell::articleIsLedeStory(HVQArticle const& article)
{
    auto own = article.section();
    if (!own)
        return false;
    // A lede package settles the question alone: if the article is not its first item, the
    // section's own list is not consulted. Articles are compared by address, so an equal copy of
    // the first item does not count.
    if (auto package = own->package(); package && package->isLedePackage()) {
        auto const& items = package->packageItems();
        return !items.empty() && items.front().get() == &article;
    }
    auto articles = own->articles();
    return !articles.empty() && articles.front().get() == &article;
}

std::shared_ptr<text::Font> HVQiPadSectionFrontCell::headlineFontNameForArticle(
    HVQArticle const& article, double size, HVQSection const* section)
{
    unsigned style = section ? section->sectionStyle() : 0;
    // Recently viewed overrides whatever size the caller asked for: a request for 32 still ends up
    // as style 0 at 22.
    if (section && section->isRecentlyViewedSection()) {
        style = 0;
        size = 22;
    } else if (isMagazine(section)) {
        style = 1;
    } else if (style == 2 && !articleIsLedeStory(article)) {
        // Section style 2 is kept for the lede story. The second article of such a section is set
        // in style 0, at the size passed in.
        style = 0;
    }
    return HVQFrontFonts::headlineFontForSectionStyle(style, size);
}

namespace {

std::shared_ptr<text::Attributes const> sharedHeadlineAttributes(
    long headlineStyle, text::TextAlignment alignment, HVQArticle const& article, HVQSection const* section)
{
    // headlineStyle is tested before the section, so style 2 gives 0.85 even in a magazine
    // section; with style 0 the same section gives 1.11.
    double multiple = headlineStyle == 2 ? 0.85 : isMagazine(section) ? 1.11 : 0.9;
    // headlineStyle picks the size here, while the typeface follows the section's own style inside
    // headlineFontNameForArticle; the two numbers are independent.
    return sharedAttributeDictionaryWithFont(
        HVQiPadSectionFrontCell::headlineFontNameForArticle(
            article, HVQiPadSectionFrontCell::sizeForHeadlineWithStyle(headlineStyle), section),
        HVQiPadSectionFrontCell::headlineColorForArticle(article, section), multiple, 0, alignment, 6);
}

std::shared_ptr<text::Attributes const> sharedSummaryAttributes(double size, HVQSection const* section)
{
    bool magazine = isMagazine(section);
    return sharedAttributeDictionaryWithFont(
        magazine ? magazineSansMediumFontOfSize(size) : orvaneRegularFontOfSize(size), hvqcolor::gray51Color(),
        magazine ? 1.2 : 1.3, 0, text::TextAlignment::Left, 0);
}

std::shared_ptr<text::Attributes const> sharedBylineAttributes(
    double size, text::TextAlignment alignment, HVQArticle const& article, HVQSection const* section)
{
    bool magazine = isMagazine(section);
    return sharedAttributeDictionaryWithFont(
        magazine ? magazineSansBoldFontOfSize(size) : quelmontShortFontOfSize(size),
        HVQiPadSectionFrontCell::bylineColorForArticle(article, section), magazine ? 1.25 : 1.05, 0, alignment, 3);
}

std::shared_ptr<text::Attributes const> sharedKickerAttributes(gfx::Color color, double size, HVQSection const* section)
{
    return sharedAttributeDictionaryWithFont(
        isMagazine(section) ? magazineSansBoldFontOfSize(size) : brasselMediumFontOfSize(size), color, 1.0, 0,
        text::TextAlignment::Left, 5.5);
}

std::shared_ptr<text::Attributes const> sharedTimestampAttributes(gfx::Color color, double size)
{
    return sharedAttributeDictionaryWithFont(brasselMediumFontOfSize(size), color, 0, 0, text::TextAlignment::Left, 0);
}

}

text::Attributes HVQiPadSectionFrontCell::headlineAttributesWithStyle(
    long headlineStyle, text::TextAlignment alignment, HVQArticle const& article, HVQSection const* section)
{
    // Hands out a copy, so a caller can change the result without touching the shared dictionary.
    return *sharedHeadlineAttributes(headlineStyle, alignment, article, section);
}

text::Attributes HVQiPadSectionFrontCell::summaryAttributesWithSize(double size, HVQSection const* section)
{
    return *sharedSummaryAttributes(size, section);
}

text::Attributes HVQiPadSectionFrontCell::bylineAttributesWithSize(
    double size, text::TextAlignment alignment, HVQArticle const& article, HVQSection const* section)
{
    return *sharedBylineAttributes(size, alignment, article, section);
}

text::Attributes HVQiPadSectionFrontCell::kickerAttributesWithColor(
    gfx::Color color, double size, HVQSection const* section)
{
    return *sharedKickerAttributes(color, size, section);
}

text::Attributes HVQiPadSectionFrontCell::timestampAttributesWithColor(gfx::Color color, double size)
{
    return *sharedTimestampAttributes(color, size);
}

// Returns the shared dictionary itself because the string cache identifies dictionaries by
// address. Null means that the field name has no default look.
std::shared_ptr<text::Attributes const> HVQiPadSectionFrontCell::sharedDefaultAttributesForFieldWithName(
    std::string_view key, HVQArticle const& article, HVQSection const* section)
{
    bool magazine = isMagazine(section);
    if (key == "kicker")
        return sharedKickerAttributes(kickerColorForArticle(article, section), magazine ? 11 : 12.75, section);
    if (key == "headline" || key == "subHeadline")
        return sharedHeadlineAttributes(0, text::TextAlignment::Left, article, section);
    if (key == "byline")
        return sharedBylineAttributes(magazine ? 10 : 12.25, text::TextAlignment::Left, article, section);
    if (key == "timestamp")
        return sharedTimestampAttributes(hvqcolor::redTimeStampColor(), 11);
    if (key == "summary")
        return sharedSummaryAttributes(14.5, section);
    return nullptr;
}

std::optional<text::Attributes> HVQiPadSectionFrontCell::defaultAttributesForFieldWithName(
    std::string_view key, HVQArticle const& article, HVQSection const* section)
{
    if (auto shared = sharedDefaultAttributesForFieldWithName(key, article, section))
        return *shared;
    return std::nullopt;
}

namespace {

// The field's text into out (replaced); false for a field the article has not.
bool readField(std::string& out, HVQArticle const& article, std::string_view key, HVQSection const* section)
{
    // When this returns false, out may still hold the text of an earlier field, so callers must
    // test the result before using it.
    if (key == "kicker") {
        // A live blog uses its live kicker or none; it never falls back to the section kicker or
        // takes the magazine prefix.
        if (article.isLiveBlog()) {
            auto kicker = article.liveKicker();
            if (!kicker)
                return false;
            out = std::move(*kicker);
            return true;
        }
        out = article.kickerForSection();
        // Magazine and top news sections show the kicker as it is. Elsewhere, and when section is
        // null, a magazine article is marked: "FOOD" becomes "FROM THE MAGAZINE | FOOD", and an
        // empty kicker becomes "FROM THE MAGAZINE".
        bool ownKicker = section && (section->isMagazineSection() || section->isTopNews());
        if (article.isMagazineArticle() && !ownKicker) {
            // The model keeps no difference between a missing and an empty
            // kicker; both read as missing, so no bare " | " is shown.
            if (!out.empty())
                out.insert(0, " | ");
            out.insert(0, fromTheMagazine);
        }
        return true;
    }
    if (key == "byline") {
        if (article.isLiveBlog() || article.isColumn())
            return false;
        out.assign(article.byline());
        return true;
    }
    if (key == "headline") {
        out = article.headline();
        return true;
    }
    if (key == "summary") {
        out.assign(article.summary());
        return true;
    }
    if (key == "subHeadline") {
        out.assign(article.subHeadline());
        return true;
    }
    if (key == "timestamp") {
        out = article.shortTimestamp();
        // Each space becomes two narrow no-break spaces, so the timestamp cannot break across
        // lines. The string builder later finds these characters and gives them a smaller font.
        std::string twice = std::string(HVQNarrowNoBreakSpace) + std::string(HVQNarrowNoBreakSpace);
        replaceAllOccurrencesOfString(out, " ", twice);
        return true;
    }
    return false;
}

}

std::optional<std::string> HVQiPadSectionFrontCell::fieldFromArticle(
    HVQArticle const& article, std::string_view key, HVQSection const* section)
{
    // nullopt says that the article has no such field or that the name is unknown; a field that
    // exists but is blank comes back as an empty string.
    std::string value;
    if (!readField(value, article, key, section))
        return std::nullopt;
    return value;
}

HVQFieldList const& HVQiPadSectionFrontCell::defaultFields()
{
    // The order is that of display and of the accessibility label. The byline stands directly
    // before the timestamp because the two share a line.
    static HVQFieldList const fields { "kicker", "headline", "byline", "timestamp", "summary" };
    return fields;
}

text::Attributes HVQiPadSectionFrontCell::refreshedCustomAttributes(
    text::Attributes const& attributes, HVQArticle const& article, HVQSection const* section)
{
    text::Attributes refreshed = attributes;
    // Replaces any colour stored in the custom attributes, since the read state may have changed
    // after they were made.
    refreshed.insert_or_assign(
        std::string(text::attr::ForegroundColor), text::AttributeValue(headlineColorForArticle(article, section)));
    return refreshed;
}

namespace {

// The caches are thread_local, so no thread can empty another's. Raising this counter asks each
// cache to empty itself at its next lookup. Relaxed order is enough because the counter guards no
// other data.
std::atomic<std::uint64_t> builtStringsEpoch { 0 };

// A cell's string is a pure function of its pieces: each field's text with
// its separator and the one dictionary it shares. A front builds the same
// strings for every template measuring an article, on every pass, after a
// rotation and a reload, so the strings are kept under those pieces (the key
// holds each text and the address of each dictionary and font; the entry
// holds those, so no address names another while it is kept). Two
// generations, as for measured sizes, bound the memory.
class BuiltStrings {
public:
    // The text is kept as a position in the key and not as a view, because the key may move in
    // memory while later fields are appended.
    struct Piece {
        std::shared_ptr<text::Attributes const> attributes;
        std::size_t offset = 0; // of the text in the key
        std::size_t length = 0;
        std::shared_ptr<text::Font> narrowSpaceFont; // a timestamp's
    };

    // The hash only narrows the search; the whole key is compared, so two keys with the same hash
    // cannot be mistaken for each other.
    std::shared_ptr<text::AttributedString const> find(std::size_t hash, std::string const& key)
    {
        forgetIfAsked();
        for (auto [it, end] = m_current.equal_range(hash); it != end; ++it) {
            if (it->second.key == key)
                return it->second.string;
        }
        auto [it, end] = m_previous.equal_range(hash);
        while (it != end && it->second.key != key)
            ++it;
        if (it == end)
            return nullptr;
        // Taken out before makeRoom, which may replace m_previous and destroy whatever is still in
        // it. The detached node survives that and moves to the current generation without copying
        // its key or string.
        auto node = m_previous.extract(it);
        makeRoom();
        return m_current.insert(std::move(node))->second.string;
    }

    // Expects a find with the same key to have failed just before, since it does not look for
    // duplicates. The key is copied because the caller reuses its buffer.
    void store(std::size_t hash, std::string const& key, std::shared_ptr<text::AttributedString const> string,
        std::vector<Piece> const& pieces, std::shared_ptr<text::Font> arrowFont)
    {
        makeRoom();
        auto& entry = m_current.emplace(hash, Entry { key, std::move(string), {} })->second;
        // Room for the most that can be held: two pointers a piece and the arrow font, so 11 for
        // five pieces.
        entry.held.reserve(2 * pieces.size() + 1);
        for (auto const& piece : pieces) {
            entry.held.push_back(piece.attributes);
            if (piece.narrowSpaceFont)
                entry.held.push_back(piece.narrowSpaceFont);
        }
        if (arrowFont)
            entry.held.push_back(std::move(arrowFont));
    }

private:
    // Limits each generation, so one thread keeps at most 4096 strings. Storing the 2049th turns
    // the full table into the previous one and drops what was there; entries found again in time
    // have moved on and survive.
    static constexpr std::size_t generationSize = 2048;
    struct Entry {
        std::string key;
        std::shared_ptr<text::AttributedString const> string;
        std::vector<std::shared_ptr<void const>> held; // what the key names by address
    };
    using Table = std::unordered_multimap<std::size_t, Entry>;

    void makeRoom()
    {
        if (m_current.size() < generationSize)
            return;
        m_previous = std::move(m_current);
        // A moved-from table is valid but its contents are unspecified, so it is cleared
        // explicitly. Strings already handed out live on through their shared pointers.
        m_current.clear();
    }
    // Runs at the start of each lookup, so a thread that builds no more strings keeps its old ones
    // until it looks again or ends.
    void forgetIfAsked()
    {
        auto now = builtStringsEpoch.load(std::memory_order_relaxed);
        if (now == m_epoch)
            return;
        m_current.clear();
        m_previous.clear();
        m_epoch = now;
    }

    Table m_current;
    Table m_previous;
    // Starts at the present count, so a newly made cache does not treat earlier requests as its
    // own.
    std::uint64_t m_epoch = builtStringsEpoch.load(std::memory_order_relaxed);
};

// Copies the object's raw bytes, which suits the pointers and sizes it is used for. A type with
// padding could give different bytes for equal values and miss the cache.
template<typename T> void appendBytes(std::string& key, T const& value)
{
    key.append(reinterpret_cast<char const*>(&value), sizeof value);
}

}

// Frees nothing by itself; each thread drops its strings at its next lookup. It may be called from
// any thread.
void HVQiPadSectionFrontCell::forgetBuiltStrings() { builtStringsEpoch.fetch_add(1, std::memory_order_relaxed); }

text::AttributedString HVQiPadSectionFrontCell::attributedStringForArticle(HVQArticle const& article,
    HVQSection const* section, HVQFieldList const* fields, HVQCustomAttributes const* customAttributes)
{
    return *sharedAttributedStringForArticle(article, section, fields, customAttributes);
}

text::AttributedString HVQiPadSectionFrontCell::attributedStringForArticle(HVQArticle const& article,
    HVQSection const* section, HVQFieldList const* fields, HVQCustomAttributes const* customAttributes,
    HVQFieldList const& leftOut)
{
    return *sharedAttributedStringForArticle(article, section, fields, customAttributes, leftOut);
}

std::shared_ptr<text::AttributedString const> HVQiPadSectionFrontCell::sharedAttributedStringForArticle(
    HVQArticle const& article, HVQSection const* section, HVQFieldList const* fields,
    HVQCustomAttributes const* customAttributes)
{
    static HVQFieldList const none;
    return sharedAttributedStringForArticle(article, section, fields, customAttributes, none);
}

std::shared_ptr<text::AttributedString const> HVQiPadSectionFrontCell::sharedAttributedStringForArticle(
    HVQArticle const& article, HVQSection const* section, HVQFieldList const* fields,
    HVQCustomAttributes const* customAttributes, HVQFieldList const& leftOut)
{
    using namespace std::string_view_literals;
    // A null list means the default fields, while an empty list means that no field is shown.
    HVQFieldList const& keys = fields ? *fields : defaultFields();
    // Which fields are shown, decided once: those listed and not left out,
    // the timestamp only when the article shows one.
    thread_local std::vector<char> shown;
    // The buffer is reused between calls on a thread; assign resets every flag, so nothing carries
    // over from the previous article.
    shown.assign(keys.size(), 0);
    bool listsTimestamp = false;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        shown[i] = leftOut.empty() || !contains(leftOut, keys[i]);
        listsTimestamp = listsTimestamp || (shown[i] && keys[i] == "timestamp"sv);
    }
    // The article is asked about its timestamp only when that field is listed and not left out.
    // The answer also decides how the byline ends.
    bool showTimestamp = listsTimestamp && article.shouldShowTimestampOnSectionFronts();
    std::size_t last = keys.size();
    bool arrow = false;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (!shown[i])
            continue;
        if (!showTimestamp && keys[i] == "timestamp"sv) {
            shown[i] = 0;
            continue;
        }
        // Set before any text is read, so it marks the last field to be shown by the list, not the
        // last one that turns out to have text.
        last = i;
        arrow = arrow || keys[i] == "headline"sv;
    }
    arrow = arrow && article.isInteractive();

    // The pieces and the key, in buffers kept for the next article.
    thread_local std::string key;
    thread_local std::string value;
    thread_local std::vector<BuiltStrings::Piece> pieces;
    // Null without an arrow. Its address opens the key in either case, so the same fields with and
    // without an arrow get different entries.
    auto arrowFont = arrow ? text::Font::systemFont(9) : nullptr;
    key.clear();
    appendBytes(key, arrowFont.get());
    pieces.clear();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::string_view field = keys[i];
        if (!shown[i] || !readField(value, article, field, section) || value.empty())
            continue;
        // A byline followed by a timestamp ends in two spaces so that both stay on one line. Other
        // fields end their line, except a headline in last place: kicker "FOOD" and headline
        // "Soup" give "FOOD", a newline and "Soup", with no empty line after it.
        if (field == "byline"sv && showTimestamp)
            value += "  ";
        else if (field != "headline"sv || i != last)
            value += '\n';
        BuiltStrings::Piece piece;
        // Without custom attributes this is a blank iterator; the test below checks the pointer
        // first and so never compares it.
        auto custom = customAttributes ? customAttributes->find(field) : HVQCustomAttributes::const_iterator();
        if (customAttributes && custom != customAttributes->end())
            piece.attributes = sharedAttributes(
                field == "headline"sv ? refreshedCustomAttributes(custom->second, article, section) : custom->second);
        else
            piece.attributes = sharedDefaultAttributesForFieldWithName(field, article, section);
        if (field == "timestamp"sv)
            piece.narrowSpaceFont = text::Font::systemFont(7);
        // Two addresses and the length precede each text. The length keeps the key unambiguous:
        // "ab" then "c" cannot produce the same bytes as "a" then "bc".
        appendBytes(key, piece.attributes.get());
        appendBytes(key, piece.narrowSpaceFont.get());
        appendBytes(key, value.size());
        // Taken after the length is appended and before the text, so it points at the first
        // character of the text.
        piece.offset = key.size();
        piece.length = value.size();
        key += value;
        pieces.push_back(std::move(piece));
    }

    // One cache per thread, so lookups and stores need no lock.
    thread_local BuiltStrings built;
    std::size_t hash = std::hash<std::string_view>()(key);
    if (auto found = built.find(hash, key))
        return found;
    text::AttributedString result;
    if (arrowFont) {
        // The arrow and its two spaces open the whole string, ahead of whichever field comes
        // first.
        result.append(text::AttributedString::withAttachment(interactiveArrowAttachment()));
        result.append(text::AttributedString("  ", fontOnly(arrowFont)));
    }
    for (auto const& piece : pieces) {
        auto string = text::AttributedString::sharing(
            std::string_view(key).substr(piece.offset, piece.length), piece.attributes);
        // Only the narrow spaces change to the smaller font; the other characters of the timestamp
        // keep the piece's attributes.
        if (piece.narrowSpaceFont)
            result.append(stringByReplacingFontOfString(string, HVQNarrowNoBreakSpace, piece.narrowSpaceFont));
        else
            result.append(string);
    }
    auto made = std::make_shared<text::AttributedString const>(std::move(result));
    // The key contains the addresses of the dictionaries and fonts, so they are passed along to be
    // kept alive with it. The arrow font can be moved because this is its last use.
    built.store(hash, key, made, pieces, std::move(arrowFont));
    return made;
}

gfx::Size HVQiPadSectionFrontCell::sizeWithArticle(HVQArticle const& article, HVQSection const* section,
    HVQFieldList const* fields, HVQCustomAttributes const* attributes, gfx::EdgeInsets insets, double width, int type)
{
    // Type 1 reserves the number's strip: a left inset of 10 becomes 42. The insets were passed by
    // value, so the caller's stay unchanged.
    if (type == 1)
        insets.left += numberGutter;
    auto string = sharedAttributedStringForArticle(article, section, fields, attributes);
    return HVQTextKitLabelView::sizeWithAttributedString(*string, insets, {}, width);
}

std::string HVQiPadSectionFrontCell::accessibilityLabelForArticle(HVQArticle const& article)
{
    std::string label;
    bool first = true;
    for (auto const& key : defaultFields()) {
        // The model keeps missing values as empty ones: both are skipped.
        auto value = fieldFromArticle(article, key, nullptr);
        if (!value || value->empty())
            continue;
        if (!first)
            label += ": ";
        label += *value;
        first = false;
    }
    // Turns the separator of the magazine kicker into a colon, so "FROM THE MAGAZINE | FOOD"
    // becomes "FROM THE MAGAZINE : FOOD".
    std::replace(label.begin(), label.end(), '|', ':');
    return label;
}

// --- The cell

void HVQiPadSectionFrontCell::didInit()
{
    HVQCollectionViewCell::didInit();
    setBackgroundColor(gfx::Color::whiteColor());
    m_insets = HVQSectionFrontDefaultInsets;
    // Reloading and layout use this view without a null check, so didInit must have run before
    // either.
    m_labelView = core::make<HVQTextKitLabelHostView>();
    m_labelView->setBackgroundColor(gfx::Color::whiteColor());
    contentView().addSubview(m_labelView);
    setIsAccessibilityElement(true);
    setAccessibilityTraits(ui::AccessibilityTraitStaticText);
    setAccessibilityHint("Read this article");
}

std::shared_ptr<HVQModelObject> HVQiPadSectionFrontCell::representedObject() const { return m_article; }

void HVQiPadSectionFrontCell::setInsets(gfx::EdgeInsets insets)
{
    m_insets = insets;
    setNeedsLayout();
}

gfx::EdgeInsets HVQiPadSectionFrontCell::treatmentLayoutInsets() const
{
    // Works on a copy, leaving m_insets without the number's strip. The strip therefore disappears
    // as soon as the number is cleared.
    gfx::EdgeInsets insets = m_insets;
    if (!m_numberText.empty())
        insets.left += numberGutter;
    return insets;
}

void HVQiPadSectionFrontCell::setArticle(std::shared_ptr<HVQArticle> article)
{
    // Compares pointers, not contents. When the same article object has changed, for example by
    // being read, reloadAttributedString has to be called directly.
    if (article == m_article)
        return;
    m_article = std::move(article);
    setAccessibilityLabel(m_article ? accessibilityLabelForArticle(*m_article) : std::string());
    reloadAttributedString();
}

void HVQiPadSectionFrontCell::reloadAttributedString() { reloadAttributedString(std::nullopt); }

void HVQiPadSectionFrontCell::reloadAttributedString(std::optional<text::AttributedString> const& string)
{
    // A string passed in takes precedence over the article, but is not remembered as an override:
    // the next reload without one builds from the article again.
    if (string)
        m_attributedString = string;
    else if (m_article)
        m_attributedString = attributedStringForArticle(*m_article, section(), fieldList(), customAttributeList());
    else
        m_attributedString.reset();
    m_labelView->setAttributedText(m_attributedString);
    // The number takes the headline's colour, so it is refreshed together with the text.
    setNumberLabelAttributedString();
}

void HVQiPadSectionFrontCell::setNumberText(std::string text)
{
    // Makes clearing a cell that has no number free of cost, which prepareForReuse relies on for
    // plain cells.
    if (text == m_numberText)
        return;
    m_numberText = std::move(text);
    setNumberLabelAttributedString();
    setNeedsLayout();
}

void HVQiPadSectionFrontCell::setNumberLabelAttributedString()
{
    // Created when a number first appears, so cells that never show one carry no extra view.
    // Afterwards the label is kept and merely emptied.
    if (!m_numberLabel) {
        if (m_numberText.empty())
            return;
        m_numberLabel = core::make<ui::Label>();
        m_numberLabel->setBackgroundColor(gfx::Color::whiteColor());
        addSubview(m_numberLabel);
    }
    if (m_numberText.empty()) {
        m_numberLabel->setAttributedText({});
        return;
    }
    // A headline with custom attributes brings a larger number, 30 instead of 21.
    bool customHeadline = m_customAttributes && m_customAttributes->count("headline");
    gfx::Color color = m_article ? headlineColorForArticle(*m_article, section()) : gfx::Color::black();
    m_numberLabel->setAttributedText(text::AttributedString(m_numberText,
        { { std::string(text::attr::Font), quelmontLightCondensedFontOfSize(customHeadline ? 30 : 21) },
            { std::string(text::attr::ForegroundColor), color } }));
}

void HVQiPadSectionFrontCell::prepareForReuse()
{
    HVQCollectionViewCell::prepareForReuse();
    // Clears the number but keeps the article and its string. If the cell is then given the same
    // article, setArticle returns early and the text is still there.
    setNumberText({});
}

void HVQiPadSectionFrontCell::layoutSubviews()
{
    HVQCollectionViewCell::layoutSubviews();
    layoutMedia();
    // Must come before the number, whose vertical position is read from the label view's frame.
    layoutText();
    layoutNumberLabel();
    m_labelView->setNeedsDisplay();
}

void HVQiPadSectionFrontCell::layoutText()
{
    // The label view covers the whole cell and the insets alone move the text inward, so the strip
    // for the number is part of these insets.
    m_labelView->setInsets(treatmentLayoutInsets());
    m_labelView->setFrame(bounds());
    m_labelView->setNeedsDisplay();
}

void HVQiPadSectionFrontCell::layoutNumberLabel()
{
    if (!m_numberLabel)
        return;
    // The width is limited to the strip, while 1e9 leaves the height practically unlimited.
    gfx::Size size = m_numberLabel->sizeThatFits({ numberGutter, 1e9 });
    auto treatment = treatmentLayoutInsets();
    bool hasKicker = m_article && m_article->kickerForArticle().has_value();
    // With a top inset of 16 and the label view at 0, the number sits at 18 beside a kicker and at
    // 19 without one.
    double y = treatment.top + m_labelView->frame().minY() + (hasKicker ? 2 : 3);
    // Subtracting the strip undoes what treatmentLayoutInsets added: a left inset of 10 became 42,
    // and the number starts at 10 again.
    m_numberLabel->setFrame({ treatment.left - numberGutter, y, std::ceil(size.width), std::ceil(size.height) });
    // Sets the text again on each layout pass, so the number picks up a headline colour that has
    // changed since.
    setNumberLabelAttributedString();
}

void HVQiPadSectionFrontCell::setHighlighted(bool highlighted)
{
    // Highlighting takes effect at once, as an answer to the touch; only the return to normal is
    // animated.
    HVQCollectionViewCell::setHighlighted(highlighted);
    if (highlighted)
        setAlpha(HVQSectionFrontTextHighlightedAlpha);
    else
        ui::View::animate(
            HVQSectionFrontHighlightAnimationDuration, [this] { setAlpha(HVQSectionFrontUnhighlightedAlpha); });
}
