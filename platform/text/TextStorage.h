#pragma once

#include "platform/core/Range.h"
#include "platform/text/AttributedString.h"

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace text {

class LayoutManager;

// Styled text that layout managers lay out. A subclass keeps the characters
// where it likes by overriding the five primitives (string, length,
// attributes, replaceCharacters, setAttributes) and reporting each change with
// edited(); everything else is built on them. Edits inside beginEditing /
// endEditing reach the layout managers once, at the end.
class TextStorage {
public:
    enum EditMask : unsigned { EditedAttributes = 1, EditedCharacters = 2 };

    TextStorage() = default;
    explicit TextStorage(AttributedString string);
    virtual ~TextStorage();
    TextStorage(TextStorage const&) = delete;
    TextStorage& operator=(TextStorage const&) = delete;

    // The primitives.
    virtual std::u16string const& string() const;
    virtual std::size_t length() const { return string().size(); }
    virtual Attributes const& attributesAtIndex(std::size_t index, core::Range* effectiveRange = nullptr) const;
    virtual void replaceCharacters(core::Range range, std::u16string_view text);
    virtual void setAttributes(Attributes attributes, core::Range range);

    // The shared dictionary behind what attributesAtIndex answered for
    // index, so a cache can hold it without a copy; null when a subclass
    // answered from elsewhere.
    std::shared_ptr<Attributes const> sharedAttributesAtIndex(Attributes const& answered, std::size_t index) const;

    // Built on the primitives.
    void replaceCharacters(core::Range range, AttributedString const& string);
    void insert(AttributedString const& string, std::size_t index);
    void append(AttributedString const& string);
    void deleteCharacters(core::Range range) { replaceCharacters(range, std::u16string_view {}); }
    // A string of the same characters edits only the attributes that differ.
    void setAttributedString(AttributedString const& string);
    void addAttribute(std::string_view name, AttributeValue value, core::Range range);
    void addAttributes(Attributes const& attributes, core::Range range);
    void removeAttribute(std::string_view name, core::Range range);
    AttributedString attributedString() const;
    AttributedString attributedSubstring(core::Range range) const;

    void beginEditing();
    void endEditing();
    // Reports a change: range is the changed range before the edit, delta the
    // change in length. Outside a batch it is processed at once.
    void edited(unsigned mask, core::Range range, long delta);
    // Tells the layout managers; subclasses may fix attributes first.
    virtual void processEditing();
    unsigned editedMask() const { return m_editedMask; }
    core::Range editedRange() const { return m_editedRange; }
    long changeInLength() const { return m_changeInLength; }

    // The storage keeps its layout managers, as the platform does.
    void addLayoutManager(std::shared_ptr<LayoutManager> manager);
    void removeLayoutManager(LayoutManager const& manager);
    std::vector<std::shared_ptr<LayoutManager>> const& layoutManagers() const { return m_layoutManagers; }

protected:
    AttributedString m_contents; // the default backing store

private:
    // This class's own backing store takes a whole string in one step; a
    // subclass keeps its characters its own way and is edited through its
    // primitives.
    bool usesOwnContents() const;

    std::vector<std::shared_ptr<LayoutManager>> m_layoutManagers;
    int m_editingDepth = 0;
    unsigned m_editedMask = 0;
    core::Range m_editedRange; // after the edits
    long m_changeInLength = 0;
};

}
