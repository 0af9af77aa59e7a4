/*
 * Keeps UTF-16 text beside a sorted list of runs, where a run is a start, a length and a shared
 * pointer to a constant attribute dictionary. Reads find a run by binary search, then clip or
 * widen its bounds to the range asked for. Edits cut the runs at both ends of a range, swap runs
 * or dictionaries between the cuts, then call coalesce to restore the run rules. Dictionaries are
 * shared between runs, substrings and copies, so a change puts a new one in place of the old.
 * Character edits other than append end up in the replaceCharacters overload that takes an
 * AttributedString.
 */
#include "platform/text/AttributedString.h"

#include "platform/core/Log.h"
#include "platform/core/Strings.h"
#include "platform/text/TextAttachment.h"

#include <algorithm>
#include <cstring>

namespace text {

namespace {

    Attributes const& emptyAttributes()
    {
        // Static, because attributes() returns a reference that must outlive the call.
        static Attributes const empty;
        return empty;
    }

    // The pointer test comes first, so runs that share a dictionary skip the map comparison. A
    // null handle equals only another null handle.
    bool sameAttributes(std::shared_ptr<Attributes const> const& a, std::shared_ptr<Attributes const> const& b)
    {
        return a == b || (a && b && *a == *b);
    }

    // Null means the attribute is absent. Absent differs from present with a null value, so the
    // two do not join into one range.
    bool sameValue(AttributeValue const* a, AttributeValue const* b)
    {
        if (!a || !b)
            return a == b;
        return *a == *b;
    }

}

AttributedString::AttributedString(std::u16string text, Attributes attributes)
    : m_text(std::move(text))
{
    // Empty text gets no run, since a run may not be empty; the attributes are dropped with it.
    // The test reads m_text because text has been moved from.
    if (!m_text.empty())
        m_runs.push_back({ 0, m_text.size(), std::make_shared<Attributes const>(std::move(attributes)) });
}

AttributedString::AttributedString(std::string_view utf8, Attributes attributes)
    : AttributedString(core::toU16(utf8), std::move(attributes))
{
}

AttributedString AttributedString::sharing(std::string_view utf8, std::shared_ptr<Attributes const> attributes)
{
    AttributedString string;
    string.m_text = core::toU16(utf8);
    // A null dictionary is replaced by an empty one, because the readers dereference a run's
    // pointer without a check.
    if (!string.m_text.empty())
        string.m_runs.push_back(
            { 0, string.m_text.size(), attributes ? std::move(attributes) : std::make_shared<Attributes const>() });
    return string;
}

AttributedString AttributedString::withAttachment(std::shared_ptr<TextAttachment const> attachment)
{
    Attributes attributes;
    attributes.emplace(std::string(attr::Attachment), AttributeValue(std::move(attachment)));
    return AttributedString(std::u16string(1, TextAttachment::Character), std::move(attributes));
}

// Offsets in the result count bytes, while indexes and ranges here count UTF-16 units: "é" as one
// unit takes two bytes there.
std::string AttributedString::utf8() const { return core::fromU16(m_text); }

// A location equal to the length passes, with its range cut to length 0; this is what lets text be
// inserted at the end.
std::optional<core::Range> AttributedString::checkedRange(core::Range range, char const* operation) const
{
    std::size_t length = m_text.size();
    if (range.location > length) {
        core::log::warning("AttributedString::{}: range ({}, {}) starts past the end ({}); ignored", operation,
            range.location, range.length, length);
        return std::nullopt;
    }
    // Compared by subtraction, as location + length could wrap around for a huge length. With 10
    // units, the range (7, 5) has 3 left and becomes (7, 3).
    if (range.length > length - range.location) {
        core::log::warning("AttributedString::{}: range ({}, {}) runs past the end ({}); cut", operation,
            range.location, range.length, length);
        range.length = length - range.location;
    }
    return range;
}

// Finds the first run that starts after index and steps back one. With runs starting at 0, 5 and
// 9, index 5 finds the run at 9 and returns 1. The text must not be empty: without runs the
// subtraction would wrap around.
std::size_t AttributedString::runIndexAt(std::size_t index) const
{
    auto it = std::upper_bound(
        m_runs.begin(), m_runs.end(), index, [](std::size_t i, Run const& run) { return i < run.start; });
    return static_cast<std::size_t>(it - m_runs.begin()) - 1;
}

std::size_t AttributedString::splitAt(std::size_t index)
{
    // The end of the text needs no cut; the run count serves callers as the end of a half-open run
    // interval.
    if (index >= m_text.size())
        return m_runs.size();
    std::size_t i = runIndexAt(index);
    Run& run = m_runs[i];
    if (run.start == index)
        return i;
    // Cutting the run (4, 6) at 7 leaves (4, 3) and adds (7, 3), both with the same dictionary.
    // The tail is built before the length shrinks, and run is not used after the insert, which may
    // move the vector's storage.
    Run tail { index, run.start + run.length - index, run.attributes };
    run.length = index - run.start;
    m_runs.insert(m_runs.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
    return i + 1;
}

// Rebuilds the runs in one pass, dropping empty ones and joining equal neighbours. Starts are
// recomputed from the lengths, so callers may leave them stale but must have order and lengths
// right.
void AttributedString::coalesce()
{
    std::vector<Run> merged;
    merged.reserve(m_runs.size());
    std::size_t start = 0;
    for (auto& run : m_runs) {
        if (run.length == 0)
            continue;
        // Compares with the last run kept, not the last one read, so a chain of equal runs folds
        // into one: lengths 2, 3 and 4 give a single run of 9.
        if (!merged.empty() && sameAttributes(merged.back().attributes, run.attributes)) {
            merged.back().length += run.length;
        } else {
            run.start = start;
            merged.push_back(std::move(run));
        }
        start = merged.back().start + merged.back().length;
    }
    m_runs = std::move(merged);
}

Attributes const& AttributedString::attributes(std::size_t index, core::Range* effectiveRange) const
{
    return attributes(index, effectiveRange, core::Range { 0, m_text.size() });
}

// The returned reference points into the run's dictionary, which an edit of this string may
// release. A caller that needs it longer can hold the pointer from sharedAttributes.
Attributes const& AttributedString::attributes(
    std::size_t index, core::Range* effectiveRange, core::Range rangeLimit) const
{
    if (index >= m_text.size()) {
        core::log::warning("AttributedString::attributes: index {} is past the end ({})", index, m_text.size());
        if (effectiveRange)
            *effectiveRange = { std::min(index, m_text.size()), 0 };
        return emptyAttributes();
    }
    Run const& run = m_runs[runIndexAt(index)];
    if (effectiveRange) {
        // The limit is cut to the text without logging, again by subtraction so that a huge length
        // cannot wrap.
        std::size_t limitLow = std::min(rangeLimit.location, m_text.size());
        std::size_t limitHigh = limitLow + std::min(rangeLimit.length, m_text.size() - limitLow);
        std::size_t low = std::max(run.start, limitLow);
        std::size_t high = std::min(run.start + run.length, limitHigh);
        // The answer then shrinks to the one character at index, so the range holds index whatever
        // the limit. It also keeps high - low from wrapping when the limit lies wholly beside the
        // run.
        if (low > index || high <= index) // a limit that leaves the index out
            low = index, high = index + 1;
        *effectiveRange = { low, high - low };
    }
    return *run.attributes;
}

std::shared_ptr<Attributes const> AttributedString::sharedAttributes(std::size_t index) const
{
    return index < m_text.size() ? m_runs[runIndexAt(index)].attributes : nullptr;
}

AttributeValue const* AttributedString::attribute(
    std::string_view name, std::size_t index, core::Range* effectiveRange) const
{
    return attribute(name, index, effectiveRange, core::Range { 0, m_text.size() });
}

// Neighbouring runs may differ in other attributes yet agree on this one, so the range is widened
// run by run in both directions. If runs (0, 3) and (3, 4) differ in colour but share a font,
// asking for the font at 1 gives (0, 7).
AttributeValue const* AttributedString::attribute(
    std::string_view name, std::size_t index, core::Range* effectiveRange, core::Range rangeLimit) const
{
    if (index >= m_text.size()) {
        core::log::warning("AttributedString::attribute: index {} is past the end ({})", index, m_text.size());
        if (effectiveRange)
            *effectiveRange = { std::min(index, m_text.size()), 0 };
        return nullptr;
    }
    std::size_t i = runIndexAt(index);
    AttributeValue const* value = findAttribute(*m_runs[i].attributes, name);
    if (effectiveRange) {
        std::size_t limitLow = std::min(rangeLimit.location, m_text.size());
        std::size_t limitHigh = limitLow + std::min(rangeLimit.length, m_text.size() - limitLow);
        std::size_t first = i;
        // Stops at the limit as well as at a different value, so a narrow limit saves walking a
        // long text.
        while (first > 0 && m_runs[first - 1].start + m_runs[first - 1].length > limitLow
            && sameValue(findAttribute(*m_runs[first - 1].attributes, name), value))
            --first;
        std::size_t last = i;
        while (last + 1 < m_runs.size() && m_runs[last + 1].start < limitHigh
            && sameValue(findAttribute(*m_runs[last + 1].attributes, name), value))
            ++last;
        std::size_t low = std::max(m_runs[first].start, limitLow);
        std::size_t high = std::min(m_runs[last].start + m_runs[last].length, limitHigh);
        if (low > index || high <= index)
            low = index, high = index + 1;
        *effectiveRange = { low, high - low };
    }
    return value;
}

void AttributedString::enumerateAttributes(core::Range range, AttributesVisitor const& visit) const
{
    auto checked = checkedRange(range, "enumerateAttributes");
    // An empty range has to leave here: at the end of the text, or in an empty one, there is no
    // run to look up.
    if (!checked || checked->length == 0)
        return;
    std::size_t end = checked->end();
    bool stop = false;
    // The first and last runs may stick out of the range and are clipped below. The visitor ends
    // the walk by setting stop, which is tested before the next run.
    for (std::size_t i = runIndexAt(checked->location); i < m_runs.size() && m_runs[i].start < end && !stop; ++i) {
        std::size_t low = std::max(m_runs[i].start, checked->location);
        std::size_t high = std::min(m_runs[i].start + m_runs[i].length, end);
        visit(*m_runs[i].attributes, core::Range { low, high - low }, stop);
    }
}

// Here i is the first run of a group with equal values and j becomes the first run after it, so
// the visitor is called once per group. The value is null where the attribute is absent.
void AttributedString::enumerateAttribute(std::string_view name, core::Range range, AttributeVisitor const& visit) const
{
    auto checked = checkedRange(range, "enumerateAttribute");
    if (!checked || checked->length == 0)
        return;
    std::size_t end = checked->end();
    bool stop = false;
    std::size_t i = runIndexAt(checked->location);
    while (i < m_runs.size() && m_runs[i].start < end && !stop) {
        AttributeValue const* value = findAttribute(*m_runs[i].attributes, name);
        std::size_t j = i + 1;
        while (
            j < m_runs.size() && m_runs[j].start < end && sameValue(findAttribute(*m_runs[j].attributes, name), value))
            ++j;
        std::size_t low = std::max(m_runs[i].start, checked->location);
        std::size_t high = std::min(m_runs[j - 1].start + m_runs[j - 1].length, end);
        visit(value, core::Range { low, high - low }, stop);
        i = j;
    }
}

// Pieces share their dictionaries with this string. From runs (0, 4) and (4, 6), the range (2, 5)
// gives (0, 2) and (2, 3). Pieces are neither empty nor equal to their neighbours, so no coalesce
// is needed.
AttributedString AttributedString::attributedSubstring(core::Range range) const
{
    AttributedString result;
    auto checked = checkedRange(range, "attributedSubstring");
    if (!checked || checked->length == 0)
        return result;
    result.m_text = m_text.substr(checked->location, checked->length);
    std::size_t end = checked->end();
    for (std::size_t i = runIndexAt(checked->location); i < m_runs.size() && m_runs[i].start < end; ++i) {
        std::size_t low = std::max(m_runs[i].start, checked->location);
        std::size_t high = std::min(m_runs[i].start + m_runs[i].length, end);
        result.m_runs.push_back({ low - checked->location, high - low, m_runs[i].attributes });
    }
    return result;
}

void AttributedString::replaceCharacters(core::Range range, AttributedString const& string)
{
    auto checked = checkedRange(range, "replaceCharacters");
    if (!checked)
        return;
    // When a string is inserted into itself, a copy is taken first, because the cuts below change
    // the runs that would be read.
    AttributedString inserted = &string == this ? AttributedString(string) : AttributedString();
    AttributedString const& source = &string == this ? inserted : string;

    // The lower cut goes first: the upper one adds a run at a later place, so first stays valid.
    // In the other order, last could be off by one.
    std::size_t first = splitAt(checked->location);
    std::size_t last = splitAt(checked->end());
    std::vector<Run> runs;
    runs.reserve(m_runs.size() - (last - first) + source.m_runs.size());
    runs.insert(runs.end(), m_runs.begin(), m_runs.begin() + static_cast<std::ptrdiff_t>(first));
    runs.insert(runs.end(), source.m_runs.begin(), source.m_runs.end());
    runs.insert(runs.end(), m_runs.begin() + static_cast<std::ptrdiff_t>(last), m_runs.end());
    m_text.replace(checked->location, checked->length, source.m_text);
    // Inserted runs still count from 0 and those after them from their old places; coalesce
    // renumbers them and joins equal runs at the seams.
    m_runs = std::move(runs);
    coalesce();
}

void AttributedString::replaceCharacters(core::Range range, std::u16string_view text)
{
    auto checked = checkedRange(range, "replaceCharacters");
    if (!checked)
        return;
    std::shared_ptr<Attributes const> attributes;
    if (!m_runs.empty()) {
        // Replacing (3, 2) takes the attributes at 3, inserting at 5 those at 4, and inserting at
        // 0 those at 0. In an empty text there is nothing to take, and the piece gets an empty
        // dictionary.
        std::size_t source = checked->length > 0 ? checked->location
            : checked->location > 0              ? checked->location - 1
                                                 : 0;
        attributes = m_runs[runIndexAt(source)].attributes;
    }
    AttributedString piece;
    // The text is copied before the edit, so the view may point into this string's own text.
    piece.m_text = std::u16string(text);
    if (!text.empty())
        piece.m_runs.push_back({ 0, text.size(), attributes ? attributes : std::make_shared<Attributes const>() });
    // Passes the range already cut, so that an overrun is logged once.
    replaceCharacters(*checked, piece);
}

void AttributedString::replaceCharacters(core::Range range, std::string_view utf8)
{
    // The converted temporary lives until the end of the full expression, so the view stays valid
    // during the call.
    replaceCharacters(range, std::u16string_view(core::toU16(utf8)));
}

// An index equal to the length appends; one beyond it is logged and ignored.
void AttributedString::insert(AttributedString const& string, std::size_t index)
{
    replaceCharacters(core::Range { index, 0 }, string);
}

void AttributedString::append(AttributedString const& string)
{
    // The loop below would grow the very vector it walks, so appending a string to itself takes
    // the path that copies first.
    if (&string == this) {
        replaceCharacters(core::Range { m_text.size(), 0 }, string);
        return;
    }
    // The appended runs are coalesced already: only the seam may merge.
    std::size_t start = m_text.size();
    m_text += string.m_text;
    for (auto const& run : string.m_runs) {
        if (!m_runs.empty() && sameAttributes(m_runs.back().attributes, run.attributes))
            m_runs.back().length += run.length;
        else
            m_runs.push_back({ start + run.start, run.length, run.attributes });
    }
}

void AttributedString::deleteCharacters(core::Range range) { replaceCharacters(range, AttributedString()); }

// Once the text is empty its attributes are gone too, so text set after that starts with none.
void AttributedString::setString(std::u16string_view text)
{
    replaceCharacters(core::Range { 0, m_text.size() }, text);
}

// Applies change to a copy of each run's dictionary in the range, since other runs or strings may
// share the original. Coalescing afterwards matters because the change can make neighbours equal,
// as when the attribute they differed in is removed.
template<typename Change>
void AttributedString::changeAttributes(core::Range range, char const* operation, Change const& change)
{
    auto checked = checkedRange(range, operation);
    if (!checked || checked->length == 0)
        return;
    std::size_t first = splitAt(checked->location);
    std::size_t last = splitAt(checked->end());
    for (std::size_t i = first; i < last; ++i) {
        Attributes next = *m_runs[i].attributes;
        change(next);
        m_runs[i].attributes = std::make_shared<Attributes const>(std::move(next));
    }
    coalesce();
}

void AttributedString::setAttributes(Attributes attributes, core::Range range)
{
    // One dictionary serves the whole range, so coalesce joins its runs by pointer comparison.
    auto shared = std::make_shared<Attributes const>(std::move(attributes));
    auto checked = checkedRange(range, "setAttributes");
    if (!checked || checked->length == 0)
        return;
    std::size_t first = splitAt(checked->location);
    std::size_t last = splitAt(checked->end());
    for (std::size_t i = first; i < last; ++i)
        m_runs[i].attributes = shared;
    coalesce();
}

// The value is copied into each dictionary, not moved, because the change runs once per run in the
// range.
void AttributedString::addAttribute(std::string_view name, AttributeValue value, core::Range range)
{
    changeAttributes(
        range, "addAttribute", [&](Attributes& attributes) { attributes.insert_or_assign(std::string(name), value); });
}

void AttributedString::addAttribute(
    std::string_view name, std::vector<std::pair<core::Range, AttributeValue>> const& spans)
{
    bool ordered = true;
    // The step reads the old i before raising it, so end is where the previous span stopped. Spans
    // (0, 3) and (3, 2) pass; (0, 3) and (2, 2) overlap and do not.
    for (std::size_t i = 0, end = 0; i < spans.size() && ordered; end = spans[i].first.end(), ++i)
        ordered = spans[i].first.location >= end && spans[i].first.end() <= m_text.size();
    if (!ordered) {
        // Going one by one lets a later span win over an earlier one, and gives ranges out of
        // bounds their usual cut and log.
        for (auto const& [range, value] : spans)
            addAttribute(name, value, range);
        return;
    }
    // Runs that shared a style share its lit style too: one set per style and
    // value, for the few values a text is lit with.
    struct Made {
        // Raw pointers are enough: m_runs and spans stay unchanged while the new runs are built,
        // and they keep both objects alive.
        Attributes const* from;
        AttributeValue const* value;
        std::shared_ptr<Attributes const> lit;
    };
    std::vector<Made> made;
    auto litFrom = [&](std::shared_ptr<Attributes const> const& from, AttributeValue const& value) {
        for (auto const& entry : made) {
            if (entry.from == from.get() && (entry.value == &value || *entry.value == value))
                return entry.lit;
        }
        Attributes next = *from;
        next.insert_or_assign(std::string(name), value);
        auto lit = std::make_shared<Attributes const>(std::move(next));
        // The cap bounds the linear search. Past it dictionaries are still built but not
        // remembered, which costs sharing and not correctness, as coalesce also compares by value.
        if (made.size() < 64)
            made.push_back({ from.get(), &value, lit });
        return lit;
    };
    std::vector<Run> runs;
    // A span adds at most two cuts, one at either end, so this is enough room.
    runs.reserve(m_runs.size() + 2 * spans.size());
    std::size_t run = 0;
    // The runs' pieces up to end, lit with value when there is one.
    auto copyUpTo = [&](std::size_t end, AttributeValue const* value) {
        // Continues where the last piece stopped, while run keeps its place between calls; end
        // must therefore not go backwards, which the order check ensures. For a run (0, 10) and a
        // span (3, 4), the three calls give (0, 3), (3, 4) and (7, 3).
        std::size_t at = runs.empty() ? 0 : runs.back().start + runs.back().length;
        while (at < end) {
            Run const& source = m_runs[run];
            std::size_t const sourceEnd = source.start + source.length;
            std::size_t const pieceEnd = std::min(end, sourceEnd);
            runs.push_back({ at, pieceEnd - at, value ? litFrom(source.attributes, *value) : source.attributes });
            at = pieceEnd;
            if (at == sourceEnd)
                ++run;
        }
    };
    for (auto const& [range, value] : spans) {
        copyUpTo(range.location, nullptr);
        copyUpTo(range.end(), &value);
    }
    // Copies what follows the last span; without it the runs would stop short of the text's end.
    copyUpTo(m_text.size(), nullptr);
    m_runs = std::move(runs);
    coalesce();
}

// Names already present get the new value, and names not in added are kept.
void AttributedString::addAttributes(Attributes const& added, core::Range range)
{
    changeAttributes(range, "addAttributes", [&](Attributes& attributes) {
        for (auto const& [name, value] : added)
            attributes.insert_or_assign(name, value);
    });
}

void AttributedString::removeAttribute(std::string_view name, core::Range range)
{
    changeAttributes(range, "removeAttribute", [&](Attributes& attributes) {
        // The map's transparent comparator lets find take the string_view without building a
        // string.
        if (auto it = attributes.find(name); it != attributes.end())
            attributes.erase(it);
    });
}

bool AttributedString::operator==(AttributedString const& other) const
{
    // memcmp: char16_t's traits compare a unit at a time.
    if (m_text.size() != other.m_text.size() || m_runs.size() != other.m_runs.size()
        || std::memcmp(m_text.data(), other.m_text.data(), m_text.size() * sizeof(char16_t)) != 0)
        return false;
    // Comparing run by run is enough, because coalesced runs are the longest possible: equal
    // attributes at every index give the same cuts.
    for (std::size_t i = 0; i < m_runs.size(); ++i) {
        if (m_runs[i].start != other.m_runs[i].start || m_runs[i].length != other.m_runs[i].length
            || !sameAttributes(m_runs[i].attributes, other.m_runs[i].attributes))
            return false;
    }
    return true;
}

}
