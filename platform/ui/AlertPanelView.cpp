/*
 * Lays out and draws the panel shared by the kinds of alert, and keeps the list of alerts on
 * screen. didInit does the whole layout in one pass from top to bottom, moving a running y past
 * labels, fields and buttons, and the final y becomes the panel's height. It also notes where the
 * rules go, which drawRect paints later. A button tap is passed to the owner's callback with the
 * index given in the content, not the button's position.
 */
#include "platform/ui/AlertPanelView.h"

#include "platform/core/Make.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Path.h"
#include "platform/text/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

namespace {

    // The list holds strong references, so a registered alert stays alive until it is
    // unregistered.
    std::vector<std::shared_ptr<AlertPresentable>>& visibleList()
    {
        static std::vector<std::shared_ptr<AlertPresentable>> list;
        return list;
    }

    constexpr double Padding = 16;
    constexpr double ButtonHeight = 44;
    constexpr double FieldHeight = 26;
    const gfx::Color ButtonBlue = gfx::Color::rgba255(0, 122, 255);
    const gfx::Color DestructiveRed = gfx::Color::rgba255(255, 59, 48);
    const gfx::Color RuleGrey = gfx::Color::white(0.8);

}

// Returns a copy, so a caller can tap alerts while walking the result even though taps change the
// list.
std::vector<std::shared_ptr<AlertPresentable>> AlertPresentable::visibleAlerts() { return visibleList(); }

void AlertPresentable::registerVisible(std::shared_ptr<AlertPresentable> const& alert)
{
    auto& list = visibleList();
    // Registering twice keeps the first entry and its place in the order.
    if (std::find(list.begin(), list.end(), alert) == list.end())
        list.push_back(alert);
}

void AlertPresentable::resetForTesting() { visibleList().clear(); }

// Takes a plain pointer so an alert can pass itself; an alert that is not listed is no error.
void AlertPresentable::unregisterVisible(AlertPresentable const* alert)
{
    std::erase_if(visibleList(), [&](auto const& a) { return a.get() == alert; });
}

// The base is initialised before the members, so content.width is read before content is moved
// from. The height of 100 is a placeholder until didInit has measured the content.
AlertPanelView::AlertPanelView(Content content, std::function<void(std::size_t)> tapped)
    : View(gfx::Rect { 0, 0, content.width, 100 })
    , m_content(std::move(content))
    , m_tapped(std::move(tapped))
{
    // The corners of an alert are rounded, so what lies behind must show through there.
    setOpaque(false);
}

// Needs a shared_ptr to own the panel already, since weak_from_this() gives nothing inside a
// constructor. Owners place the panel by its bounds, so those must be final when this returns.
void AlertPanelView::didInit()
{
    double width = m_content.width;
    double inner = width - 2 * Padding;
    double y = Padding + 4;
    auto addLabel = [&](std::string const& text, std::shared_ptr<text::Font const> font) {
        auto label = core::make<Label>();
        label->setText(text);
        label->setFont(std::move(font));
        // Zero means no line limit, so long text wraps and the height measured below grows with
        // it.
        label->setNumberOfLines(0);
        label->setTextAlignment(text::TextAlignment::Center);
        auto size = label->sizeThatFits({ inner, 10000 });
        label->setFrame({ Padding, y, inner, size.height });
        addSubview(label);
        y += size.height + 4;
        return label;
    };
    if (!m_content.title.empty())
        m_title = addLabel(m_content.title, text::Font::boldSystemFont(m_content.sheet ? 13 : 17));
    if (!m_content.message.empty())
        m_message = addLabel(m_content.message, text::Font::systemFont(13));
    // The last label left a gap of 4, so 12 more makes the full padding of 16. Without any text, y
    // goes back to 0 and the first button touches the top edge.
    if (m_title || m_message)
        y += Padding - 4;
    else
        y = 0;
    for (auto* field : m_content.textFields) {
        auto label = core::make<Label>();
        // The label is a snapshot: a secure "abc" shows as "***", and an empty field shows its
        // placeholder in grey, secure or not.
        std::string shown = field->secureTextEntry ? std::string(field->text.size(), '*') : field->text;
        label->setText(shown.empty() ? field->placeholder : shown);
        label->setTextColor(shown.empty() ? gfx::Color::white(0.7) : gfx::Color::black());
        label->setFont(text::Font::systemFont(13));
        label->setBackgroundColor(gfx::Color::whiteColor());
        label->layer().setBorderWidth(0.5);
        label->layer().setBorderColor(RuleGrey);
        label->setFrame({ Padding, y, inner, FieldHeight });
        addSubview(label);
        m_fields.push_back(label);
        y += FieldHeight + 6;
    }
    // The last field left a gap of 6, and 10 more makes 16 again.
    if (!m_content.textFields.empty())
        y += Padding - 6;
    // At a width of 270 a pair gets 135 each. A sheet stacks its buttons even when there are two.
    m_sideBySide = m_content.buttons.size() == 2 && !m_content.sheet;
    for (std::size_t i = 0; i < m_content.buttons.size(); ++i) {
        auto const& entry = m_content.buttons[i];
        auto button = core::make<Button>(ButtonType::System);
        button->setTitle(entry.title, 0);
        auto color = entry.kind == AlertButtonKind::Destructive ? DestructiveRed : ButtonBlue;
        button->setTitleColor(color, 0);
        button->setTitleColor(color.withAlpha(0.35), 2);
        button->setEnabled(entry.enabled);
        button->titleLabel()->setFont(entry.kind == AlertButtonKind::Cancel && !m_content.sheet
                ? text::Font::boldSystemFont(17)
                : text::Font::systemFont(m_content.sheet ? 20 : 17));
        button->setAccessibilityLabel(entry.title);
        auto index = entry.index;
        // The panel holds the button and the button holds this callback, so a strong pointer would
        // form a cycle.
        std::weak_ptr<Responder> weak = weak_from_this();
        button->addTarget(
            [weak, index](Control&, Event*) {
                if (auto panel = std::dynamic_pointer_cast<AlertPanelView>(weak.lock()))
                    if (panel->m_tapped)
                        panel->m_tapped(index);
            },
            ControlEventTouchUpInside);
        double buttonHeight = m_content.sheet ? 56 : ButtonHeight;
        if (m_sideBySide) {
            button->setFrame({ i == 0 ? 0 : width / 2, y, width / 2, buttonHeight });
            if (i == 0)
                m_separators.push_back(y);
        } else {
            // No rule is drawn at the very top of a panel without text. Three sheet buttons alone
            // sit at 0, 56 and 112, with rules at 56 and 112 and a height of 168.
            if (y > 0 || i > 0)
                m_separators.push_back(y);
            button->setFrame({ 0, y, width, buttonHeight });
            y += buttonHeight;
        }
        addSubview(button);
        m_buttons.push_back(button);
    }
    // The pair shares one row, so y moves on once here and not in the loop.
    if (m_sideBySide)
        y += ButtonHeight;
    m_height = y;
    setBounds({ 0, 0, width, m_height });
}

// didInit has placed everything at fixed frames, so there is nothing to redo here.
void AlertPanelView::layoutSubviews() { }

void AlertPanelView::drawRect(gfx::Rect, gfx::Canvas& canvas)
{
    auto b = bounds();
    canvas.fill(gfx::Path::roundedRect(b, m_content.sheet ? 0 : 13), gfx::Color::white(0.97));
    for (double y : m_separators)
        canvas.fill(gfx::Rect { 0, y, b.size.width, 0.5 }, RuleGrey);
    // The upright rule between a pair. ButtonHeight fits because a sheet, with its taller buttons,
    // is never side by side.
    if (m_sideBySide && !m_buttons.empty())
        canvas.fill(gfx::Rect { b.size.width / 2, m_buttons.front()->frame().minY(), 0.5, ButtonHeight }, RuleGrey);
}

// Centres the panel at its present size, so it must be laid out before. A 270 by 180 panel in a
// 320 by 480 overlay lands at 25, 150. The caller adds the backdrop to the window.
std::shared_ptr<View> makeAlertBackdrop(Window& window, std::shared_ptr<AlertPanelView> const& panel)
{
    auto bounds = window.overlayView().bounds();
    auto backdrop = core::make<View>(bounds);
    backdrop->setBackgroundColor(gfx::Color::black().withAlpha(0.4));
    backdrop->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    auto size = panel->bounds().size;
    panel->setFrame(
        { (bounds.size.width - size.width) / 2, (bounds.size.height - size.height) / 2, size.width, size.height });
    panel->setAutoresizingMask(AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin
        | AutoresizingFlexibleTopMargin | AutoresizingFlexibleBottomMargin);
    backdrop->addSubview(panel);
    return backdrop;
}

}
