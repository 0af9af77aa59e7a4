/*
 * Backs styled text with an attributed string and tells layout managers what changed. The edits
 * made here end in edited, which merges them into one pending range, mask and length change;
 * processEditing hands these to the managers, at once outside a batch or when the outermost
 * endEditing closes one. Replacing with an attributed string splices m_contents directly when the
 * object is exactly a TextStorage, and otherwise goes run by run through the virtual primitives.
 */
#include "platform/text/TextStorage.h"

#include "platform/text/LayoutManager.h"

#include <algorithm>
#include <typeinfo>

namespace text {

TextStorage::TextStorage(AttributedString string)
    : m_contents(std::move(string))
{
}

TextStorage::~TextStorage()
{
    // Managers are shared and may outlive the storage, so their pointers back to it are cleared.
    for (auto const& manager : m_layoutManagers)
        manager->setTextStorage(nullptr);
}

std::u16string const& TextStorage::string() const { return m_contents.string(); }

Attributes const& TextStorage::attributesAtIndex(std::size_t index, core::Range* effectiveRange) const
{
    return m_contents.attributes(index, effectiveRange);
}

std::shared_ptr<Attributes const> TextStorage::sharedAttributesAtIndex(
    Attributes const& answered, std::size_t index) const
{
    auto shared = m_contents.sharedAttributes(index);
    return shared.get() == &answered ? shared : nullptr;
}

void TextStorage::replaceCharacters(core::Range range, std::u16string_view text)
{
    std::size_t before = m_contents.length();
    m_contents.replaceCharacters(range, text);
    long delta = long(m_contents.length()) - long(before);
    // edited expects the range in the old text, hence the length from before the edit: in 10 units
    // {8, 5} becomes {8, 2}. Clamping the location first keeps the subtraction from wrapping.
    range.location = std::min(range.location, before);
    range.length = std::min(range.length, before - range.location);
    edited(EditedCharacters, range, delta);
}

void TextStorage::setAttributes(Attributes attributes, core::Range range)
{
    m_contents.setAttributes(std::move(attributes), range);
    std::size_t length = m_contents.length();
    range.location = std::min(range.location, length);
    range.length = std::min(range.length, length - range.location);
    edited(EditedAttributes, range, 0);
}

// The exact type is compared, so a subclass goes through the primitives even if it overrides none
// of them.
bool TextStorage::usesOwnContents() const { return typeid(*this) == typeid(TextStorage); }

void TextStorage::replaceCharacters(core::Range range, AttributedString const& string)
{
    std::size_t before = length();
    range.location = std::min(range.location, before);
    range.length = std::min(range.length, before - range.location);
    if (usesOwnContents()) {
        // One splice of text and runs, rather than one edit per run.
        m_contents.replaceCharacters(range, string);
        // An empty string brings no attribute runs, so it counts as a change of characters alone.
        unsigned mask = string.length() > 0 ? EditedCharacters | EditedAttributes : EditedCharacters;
        edited(mask, range, long(string.length()) - long(range.length));
        return;
    }
    // The text goes in first, since the attribute runs address its new positions; the batch turns
    // all these edits into one notification.
    beginEditing();
    replaceCharacters(range, std::u16string_view(string.string()));
    string.enumerateAttributes({ 0, string.length() }, [&](Attributes const& attributes, core::Range run, bool&) {
        setAttributes(attributes, { range.location + run.location, run.length });
    });
    endEditing();
}

void TextStorage::insert(AttributedString const& string, std::size_t index) { replaceCharacters({ index, 0 }, string); }
void TextStorage::append(AttributedString const& string) { replaceCharacters({ length(), 0 }, string); }
void TextStorage::setAttributedString(AttributedString const& string)
{
    if (string.string() != this->string()) {
        replaceCharacters({ 0, length() }, string);
        return;
    }
    // The same characters: only the span whose attributes differ is edited,
    // and as attributes, so layout managers keep what it cannot move.
    auto differ = [&](std::size_t i, core::Range& mine, core::Range& theirs) {
        auto const& a = attributesAtIndex(i, &mine);
        auto const& b = string.attributes(i, &theirs);
        return &a != &b && !(a == b);
    };
    std::size_t total = length();
    std::size_t first = 0;
    // Jumps to the nearer of the two run ends: equal runs ending at 4 and 6 move first to 4.
    for (core::Range mine, theirs; first < total && !differ(first, mine, theirs);)
        first = std::min(mine.end(), theirs.end());
    if (first == total)
        return;
    std::size_t last = total;
    // The character at first is known to differ, so this backward scan stops above it and the span
    // is never empty.
    for (core::Range mine, theirs; last > first && !differ(last - 1, mine, theirs);)
        last = std::max(mine.location, theirs.location);
    core::Range changed { first, last - first };
    if (usesOwnContents()) {
        m_contents.replaceCharacters(changed, string.attributedSubstring(changed));
        edited(EditedAttributes, changed, 0);
        return;
    }
    beginEditing();
    string.enumerateAttributes(
        changed, [&](Attributes const& attributes, core::Range run, bool&) { setAttributes(attributes, run); });
    endEditing();
}

void TextStorage::addAttribute(std::string_view name, AttributeValue value, core::Range range)
{
    addAttributes(Attributes { { std::string(name), std::move(value) } }, range);
}

void TextStorage::addAttributes(Attributes const& added, core::Range range)
{
    std::size_t end = std::min(range.end(), length());
    beginEditing();
    for (std::size_t i = std::min(range.location, end); i < end;) {
        core::Range run;
        // A copy, because setAttributes may change the store the reference points into.
        Attributes merged = attributesAtIndex(i, &run);
        // At least one unit forward, even if a subclass reports an empty run, and not past end.
        std::size_t stop = std::min(end, std::max(run.end(), i + 1));
        for (auto const& [key, value] : added)
            merged[key] = value;
        setAttributes(std::move(merged), { i, stop - i });
        i = stop;
    }
    endEditing();
}

void TextStorage::removeAttribute(std::string_view name, core::Range range)
{
    std::size_t end = std::min(range.end(), length());
    beginEditing();
    for (std::size_t i = std::min(range.location, end); i < end;) {
        core::Range run;
        Attributes kept = attributesAtIndex(i, &run);
        std::size_t stop = std::min(end, std::max(run.end(), i + 1));
        // Runs without the name are left alone, so removing an absent attribute records no edit.
        if (auto it = kept.find(name); it != kept.end()) {
            kept.erase(it);
            setAttributes(std::move(kept), { i, stop - i });
        }
        i = stop;
    }
    endEditing();
}

AttributedString TextStorage::attributedString() const { return attributedSubstring({ 0, length() }); }

AttributedString TextStorage::attributedSubstring(core::Range range) const
{
    std::size_t total = length();
    std::size_t location = std::min(range.location, total);
    std::size_t end = std::min(range.end(), total);
    AttributedString result(std::u16string(string().substr(location, end - location)));
    for (std::size_t i = location; i < end;) {
        core::Range run;
        Attributes const& attributes = attributesAtIndex(i, &run);
        std::size_t stop = std::min(end, std::max(run.end(), i + 1));
        result.setAttributes(attributes, { i - location, stop - i });
        i = stop;
    }
    return result;
}

void TextStorage::beginEditing() { ++m_editingDepth; }

void TextStorage::endEditing()
{
    if (m_editingDepth == 0)
        return;
    if (--m_editingDepth == 0 && m_editedMask != 0)
        processEditing();
}

// The given range is in the text before this edit, the stored one in the text after it, so the
// stored end may have to shift. In a batch, inserting 3 units at 5 stores {5, 3}; deleting {2, 2}
// next gives {2, 0} for itself, moves the old end from 8 to 6, and stores {2, 4}.
void TextStorage::edited(unsigned mask, core::Range range, long delta)
{
    // Keep one range, in the text after the edits, that covers every change.
    std::size_t newEnd = std::size_t(std::max(0L, long(range.end()) + delta));
    core::Range changed { range.location, newEnd > range.location ? newEnd - range.location : 0 };
    if (m_editedMask == 0) {
        m_editedRange = changed;
    } else {
        // An edit that starts after the pending range leaves its end where it is; the sum is
        // signed so that a deletion cannot wrap below 0.
        std::size_t oldEnd = std::size_t(
            std::max(0L, long(m_editedRange.end()) + (range.location <= m_editedRange.end() ? delta : 0)));
        std::size_t low = std::min(m_editedRange.location, changed.location);
        std::size_t high = std::max(oldEnd, changed.end());
        m_editedRange = { low, high - low };
    }
    m_editedMask |= mask;
    m_changeInLength += delta;
    if (m_editingDepth == 0)
        processEditing();
}

void TextStorage::processEditing()
{
    unsigned mask = m_editedMask;
    core::Range range = m_editedRange;
    long delta = m_changeInLength;
    // Cleared before the managers are told, so an edit one of them makes in response starts a new
    // range; the accessors already read empty by then.
    m_editedMask = 0;
    m_changeInLength = 0;
    m_editedRange = {};
    auto managers = m_layoutManagers; // a manager may be removed while told
    for (auto const& manager : managers)
        manager->processEditing(*this, mask, range, delta);
}

void TextStorage::addLayoutManager(std::shared_ptr<LayoutManager> manager)
{
    if (!manager)
        return;
    // A manager belongs to one storage at a time. Removal clears its pointer, so it must come
    // before setTextStorage below.
    if (auto* old = manager->textStorage(); old && old != this)
        old->removeLayoutManager(*manager);
    if (std::find(m_layoutManagers.begin(), m_layoutManagers.end(), manager) == m_layoutManagers.end())
        m_layoutManagers.push_back(manager);
    manager->setTextStorage(this);
}

void TextStorage::removeLayoutManager(LayoutManager const& manager)
{
    auto it = std::find_if(
        m_layoutManagers.begin(), m_layoutManagers.end(), [&](auto const& m) { return m.get() == &manager; });
    if (it == m_layoutManagers.end())
        return;
    // Keeps the manager alive past the erase, which may drop its last other reference.
    auto keep = *it;
    m_layoutManagers.erase(it);
    keep->setTextStorage(nullptr);
}

}
