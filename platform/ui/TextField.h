/*
 * Declares a one-line text input control together with the delegate it consults and the enums and
 * notification names it uses. The text is held as UTF-16 in m_text, and m_selection counts
 * positions in the same units, while text() and setText trade in narrow strings. Key input arrives
 * through the KeyInput and responder overrides, and replace is the protected step through which a
 * subclass can make a change as the reader would. Many setters with only a declaration here have a
 * partner that just returns the field, whereas the inline setters store a value and do nothing
 * else.
 */
#pragma once

#include "platform/core/Range.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/ui/Control.h"
#include "platform/ui/Keyboard.h"

#include <memory>
#include <optional>
#include <string>

namespace text {
class Font;
}

namespace ui {

class Button;
class Label;
class TextField;

// The strings carry a UI prefix that the constants' names lack, so an observer that matches by
// text has to use the value, not the name.
inline constexpr std::string_view TextFieldTextDidBeginEditingNotification
    = "UITextFieldTextDidBeginEditingNotification";
inline constexpr std::string_view TextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";
inline constexpr std::string_view TextFieldTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";

// The underlying type and the numbers are spelled out, so reordering the names does not change the
// values that other code may hold as plain ints.
enum class TextBorderStyle : int { None = 0, Line = 1, Bezel = 2, RoundedRect = 3 };
// The clear button, the left view and the right view each hold a mode of their own, and all three
// start at Never.
enum class TextFieldViewMode : int { Never = 0, WhileEditing = 1, UnlessEditing = 2, Always = 3 };
enum class ReturnKeyType : int {
    Default = 0,
    Go = 1,
    Google = 2,
    Join = 3,
    Next = 4,
    Route = 5,
    Search = 6,
    Send = 7,
    // The numbering jumps from 7 to 9, so the values are not dense: don't index a table by them or
    // compute one from its neighbour.
    Done = 9
};

// All optional; ranges count UTF-16 units.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    // The questions default to true and the notices to nothing, so a delegate that overrides none
    // of them leaves editing unrestricted.
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) { }
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) { }
    // Asked before the edit is applied, so the range refers to the text as it still stands. With
    // "abcd" and the range {1, 2}, "bc" is what the replacement would take the place of.
    virtual bool shouldChangeCharactersInRange(TextField&, core::Range, std::u16string const& /*replacement*/)
    {
        return true;
    }
    virtual bool textFieldShouldClear(TextField&) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

// One line of editable text. A tap makes it first responder (the delegate
// may refuse), the keyboard's keys edit it at the caret after the delegate
// agrees to each change, the return key asks textFieldShouldReturn and
// sends EditingDidEndOnExit. Editing sends EditingDidBegin, EditingChanged
// and EditingDidEnd and posts the text field notifications; text set in
// code sends nothing.
class TextField : public Control, public KeyInput {
public:
    TextField();
    explicit TextField(gfx::Rect frame);
    void didInit();

    // Returned by value because a narrow string has to be built from the UTF-16 buffer, so
    // repeated calls in a loop repeat that work.
    std::string text() const;
    void setText(std::string_view text);
    // A reference to the live buffer, so copy it if it must outlast an edit. Its indices are the
    // ones selectedRange uses: an emoji outside the basic plane takes 2 units here but 4 bytes in
    // UTF-8.
    std::u16string const& text16() const { return m_text; }
    std::string const& placeholder() const { return m_placeholder; }
    void setPlaceholder(std::string placeholder);
    std::shared_ptr<text::Font const> font() const { return m_font; }
    void setFont(std::shared_ptr<text::Font const> font);
    gfx::Color textColor() const { return m_textColor; }
    void setTextColor(gfx::Color color);
    text::TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(text::TextAlignment alignment);
    TextBorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(TextBorderStyle style);
    TextFieldViewMode clearButtonMode() const { return m_clearButtonMode; }
    void setClearButtonMode(TextFieldViewMode mode);
    bool clearsOnBeginEditing() const { return m_clearsOnBeginEditing; }
    // Stores the flag and nothing more; text already in the field is untouched by this call.
    void setClearsOnBeginEditing(bool value) { m_clearsOnBeginEditing = value; }
    bool isSecureTextEntry() const { return m_secure; }
    void setSecureTextEntry(bool secure);
    ReturnKeyType returnKeyType() const { return m_returnKeyType; }
    // Stored without telling anyone, so this call by itself does not update a keyboard that is
    // already up.
    void setReturnKeyType(ReturnKeyType type) { m_returnKeyType = type; }
    std::shared_ptr<View> const& leftView() const { return m_leftView; }
    void setLeftView(std::shared_ptr<View> view);
    TextFieldViewMode leftViewMode() const { return m_leftViewMode; }
    void setLeftViewMode(TextFieldViewMode mode);
    std::shared_ptr<View> const& rightView() const { return m_rightView; }
    void setRightView(std::shared_ptr<View> view);
    TextFieldViewMode rightViewMode() const { return m_rightViewMode; }
    void setRightViewMode(TextFieldViewMode mode);
    // This and setInputView keep a shared reference that the responder overrides below hand out.
    // Neither call reloads anything already on screen.
    void setInputAccessoryView(std::shared_ptr<View> view) { m_inputAccessoryView = std::move(view); }
    void setInputView(std::shared_ptr<View> view) { m_inputView = std::move(view); }

    // Null when no delegate was set or when it has since been destroyed, so test the result.
    // Holding the returned pointer keeps the delegate alive for the length of a call.
    std::shared_ptr<TextFieldDelegate> delegate() const { return m_delegate.lock(); }
    // The field does not own its delegate; someone else has to keep it alive.
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { m_delegate = std::move(delegate); }

    bool isEditing() const { return m_editing; }
    // The caret (length 0) or selection, in UTF-16 units.
    core::Range selectedRange() const { return m_selection; }
    void setSelectedRange(core::Range range);

    // Where the parts go; subclasses move them.
    virtual gfx::Rect borderRectForBounds(gfx::Rect bounds) const { return bounds; }
    virtual gfx::Rect textRectForBounds(gfx::Rect bounds) const;
    // Calls the virtual textRectForBounds, as the placeholder version does, so a subclass that
    // overrides just that one moves the text, the editing area and the placeholder together.
    virtual gfx::Rect editingRectForBounds(gfx::Rect bounds) const { return textRectForBounds(bounds); }
    virtual gfx::Rect placeholderRectForBounds(gfx::Rect bounds) const { return textRectForBounds(bounds); }
    virtual gfx::Rect clearButtonRectForBounds(gfx::Rect bounds) const;
    virtual gfx::Rect leftViewRectForBounds(gfx::Rect bounds) const;
    virtual gfx::Rect rightViewRectForBounds(gfx::Rect bounds) const;
    // A borrowed pointer, null while no button exists. The field keeps the ownership, so don't
    // hold it beyond the field's life.
    Button* clearButton() const { return m_clearButton.get(); }

    // --- Responder and key input
    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    std::shared_ptr<View> inputAccessoryView() const override { return m_inputAccessoryView; }
    std::shared_ptr<View> inputView() const override { return m_inputView; }
    // Looks at the typed text alone; a placeholder does not count.
    bool hasText() const override { return !m_text.empty(); }
    void insertText(std::u16string const& text) override;
    void deleteBackward() override;

    void endTracking(Touch* touch, Event* event) override;
    void layoutSubviews() override;
    void drawRect(gfx::Rect rect, gfx::Canvas& canvas) override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    std::optional<std::string> displayedText() const override { return text(); }

protected:
    // A change of the text by the reader, after the delegate agreed.
    bool replace(core::Range range, std::u16string const& replacement);

private:
    bool isShown(TextFieldViewMode mode) const;
    void refresh();
    void clearTapped();
    void postNotification(std::string_view name);

    // m_selection indexes into this string, so code that shortens it must also bring the selection
    // back within its length.
    std::u16string m_text;
    std::string m_placeholder;
    // font() returns this as it stands, with no fallback, so callers see null when nothing has
    // been set.
    std::shared_ptr<text::Font const> m_font;
    gfx::Color m_textColor = gfx::Color::black();
    text::TextAlignment m_alignment = text::TextAlignment::Natural;
    TextBorderStyle m_borderStyle = TextBorderStyle::None;
    TextFieldViewMode m_clearButtonMode = TextFieldViewMode::Never;
    bool m_clearsOnBeginEditing = false;
    bool m_secure = false;
    ReturnKeyType m_returnKeyType = ReturnKeyType::Default;
    std::shared_ptr<View> m_leftView;
    TextFieldViewMode m_leftViewMode = TextFieldViewMode::Never;
    std::shared_ptr<View> m_rightView;
    TextFieldViewMode m_rightViewMode = TextFieldViewMode::Never;
    std::shared_ptr<View> m_inputAccessoryView;
    std::shared_ptr<View> m_inputView;
    // Weak, so a delegate that owns the field does not form a cycle that would keep both alive.
    std::weak_ptr<TextFieldDelegate> m_delegate;
    bool m_editing = false;
    core::Range m_selection;
    std::shared_ptr<Label> m_label;
    std::shared_ptr<Label> m_placeholderLabel;
    std::shared_ptr<Button> m_clearButton;
    std::shared_ptr<View> m_caret;
};

}
