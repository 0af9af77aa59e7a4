#pragma once

#include "platform/core/Range.h"
#include "platform/text/Attributes.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace text {

// UTF-16 text with attribute runs. Runs are coalesced after every change, so
// the effective range of attributes() is always the maximal one over which
// all attributes are equal, and that of attribute() the maximal one over
// which that attribute is equal (or absent).
//
// Ranges out of bounds are programming errors, on which the platform throws;
// here they never crash: an index or location past the end is ignored (reads
// answer "no attributes", changes do nothing), and a range that starts inside
// the text but runs past its end is cut at the end. Both are logged.
class AttributedString {
public:
    using AttributesVisitor = std::function<void(Attributes const&, core::Range, bool& stop)>;
    using AttributeVisitor = std::function<void(AttributeValue const* value, core::Range, bool& stop)>;

    AttributedString() = default;
    explicit AttributedString(std::u16string text, Attributes attributes = {});
    explicit AttributedString(std::string_view utf8, Attributes attributes = {});
    // The text in one run that shares the dictionary (null: none), so
    // strings built from one compare by pointer.
    static AttributedString sharing(std::string_view utf8, std::shared_ptr<Attributes const> attributes);
    // U+FFFC carrying the attachment, as the platform builds it.
    static AttributedString withAttachment(std::shared_ptr<TextAttachment const>);

    std::u16string const& string() const { return m_text; }
    std::string utf8() const;
    std::size_t length() const { return m_text.size(); }

    Attributes const& attributes(std::size_t index, core::Range* effectiveRange = nullptr) const;
    // As above with the effective range kept within rangeLimit.
    Attributes const& attributes(std::size_t index, core::Range* effectiveRange, core::Range rangeLimit) const;
    // Null when the character has no such attribute.
    AttributeValue const* attribute(
        std::string_view name, std::size_t index, core::Range* effectiveRange = nullptr) const;
    AttributeValue const* attribute(
        std::string_view name, std::size_t index, core::Range* effectiveRange, core::Range rangeLimit) const;

    // Runs of equal attributes within range, in order.
    void enumerateAttributes(core::Range range, AttributesVisitor const&) const;
    // Runs of equal values of one attribute within range (null: absent), in order.
    void enumerateAttribute(std::string_view name, core::Range range, AttributeVisitor const&) const;

    AttributedString attributedSubstring(core::Range range) const;

    // New text takes the attributes of the first character it replaces; an
    // insertion takes those of the character before it, or after it at 0.
    void replaceCharacters(core::Range range, std::u16string_view text);
    void replaceCharacters(core::Range range, std::string_view utf8);
    // The inserted string keeps its own attributes.
    void replaceCharacters(core::Range range, AttributedString const& string);
    void insert(AttributedString const& string, std::size_t index);
    void append(AttributedString const& string);
    void deleteCharacters(core::Range range);
    // Replaces all the text; it takes the attributes of the first character.
    void setString(std::u16string_view text);

    void setAttributes(Attributes attributes, core::Range range);
    void addAttribute(std::string_view name, AttributeValue value, core::Range range);
    // The attribute with each range's value over that range, as addAttribute
    // over each in turn would leave it, in one pass over the runs when the
    // ranges come in order and apart: a long text lit at many places.
    void addAttribute(std::string_view name, std::vector<std::pair<core::Range, AttributeValue>> const& spans);
    void addAttributes(Attributes const& attributes, core::Range range);
    void removeAttribute(std::string_view name, core::Range range);

    // Batches of edits: a plain string has nothing to defer.
    void beginEditing() { }
    void endEditing() { }

    // Same text and the same attributes at every index.
    bool operator==(AttributedString const&) const;

    // The number of attribute runs (after coalescing), for tests and the typesetter.
    std::size_t runCount() const { return m_runs.size(); }
    // The dictionary of the run holding index, as the run shares it; null past the end.
    std::shared_ptr<Attributes const> sharedAttributes(std::size_t index) const;

private:
    struct Run {
        std::size_t start = 0;
        std::size_t length = 0;
        std::shared_ptr<Attributes const> attributes;
    };

    // The range cut to the text, or nullopt (logged) when it starts past the end.
    std::optional<core::Range> checkedRange(core::Range range, char const* operation) const;
    std::size_t runIndexAt(std::size_t index) const;
    // Makes a run boundary at index and returns the index of the run starting there.
    std::size_t splitAt(std::size_t index);
    void coalesce();
    template<typename Change> void changeAttributes(core::Range range, char const* operation, Change const& change);

    std::u16string m_text;
    std::vector<Run> m_runs; // cover the text exactly; none empty; neighbours differ
};

}
