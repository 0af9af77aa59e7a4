/*
 * Keeps a row of equally wide segments and draws them, with titles and enabled flags in two
 * vectors that share one index. Edits to the row change both vectors and shift the selection so
 * that it stays on the same segment. A finished touch is turned into an index by segmentAt(), and
 * endTracking() stores it and sends ValueChanged; setting the selection from code sends nothing.
 */
#include "platform/ui/SegmentedControl.h"

#include "platform/text/Font.h"
#include "platform/ui/TextDrawing.h"
#include "platform/ui/Touch.h"

#include <cmath>

namespace ui {

namespace {
    text::AttributedString titleString(std::string const& title, gfx::Color color)
    {
        text::Attributes attributes;
        attributes[std::string(text::attr::Font)] = text::AttributeValue(text::Font::systemFont(13));
        attributes[std::string(text::attr::ForegroundColor)] = text::AttributeValue(color);
        return text::AttributedString(std::string_view(title), std::move(attributes));
    }
}

SegmentedControl::SegmentedControl(std::vector<std::string> items)
    : m_titles(std::move(items))
    , m_enabled(m_titles.size(), true)
{
    // Each segment gets 70, so three make 210; an empty control is still as wide as one segment.
    setFrame({ 0, 0, std::max(1.0, double(m_titles.size())) * 70, 29 });
}

void SegmentedControl::insertSegment(std::string title, std::size_t index)
{
    // An index past the end appends.
    index = std::min(index, m_titles.size());
    m_titles.insert(m_titles.begin() + std::ptrdiff_t(index), std::move(title));
    m_enabled.insert(m_enabled.begin() + std::ptrdiff_t(index), true);
    // The selection moves along with its segment: with 1 selected, inserting at 1 makes it 2.
    // NoSegment is below any index and stays as it is.
    if (m_selected >= int(index))
        ++m_selected;
    setNeedsDisplay();
}

void SegmentedControl::removeSegment(std::size_t index)
{
    if (index >= m_titles.size())
        return;
    m_titles.erase(m_titles.begin() + std::ptrdiff_t(index));
    m_enabled.erase(m_enabled.begin() + std::ptrdiff_t(index));
    // Removing the selected segment clears the selection. Removing an earlier one shifts it down,
    // so with 2 selected, removing 0 leaves 1.
    if (m_selected == int(index))
        m_selected = NoSegment;
    else if (m_selected > int(index))
        --m_selected;
    setNeedsDisplay();
}

void SegmentedControl::removeAllSegments()
{
    m_titles.clear();
    m_enabled.clear();
    m_selected = NoSegment;
    setNeedsDisplay();
}

void SegmentedControl::setTitle(std::string title, std::size_t segment)
{
    if (segment < m_titles.size()) {
        m_titles[segment] = std::move(title);
        setNeedsDisplay();
    }
}

std::string SegmentedControl::titleForSegment(std::size_t segment) const
{
    return segment < m_titles.size() ? m_titles[segment] : std::string();
}

void SegmentedControl::setSelectedSegmentIndex(int index)
{
    if (index < NoSegment || index >= int(m_titles.size()))
        index = NoSegment;
    m_selected = index;
    setNeedsDisplay();
}

void SegmentedControl::setEnabled(bool enabled, std::size_t segment)
{
    if (segment < m_enabled.size()) {
        m_enabled[segment] = enabled;
        setNeedsDisplay();
    }
}

bool SegmentedControl::isEnabledForSegment(std::size_t segment) const
{
    return segment < m_enabled.size() && m_enabled[segment];
}

gfx::Size SegmentedControl::sizeThatFits(gfx::Size) const
{
    // All segments take the width of the widest title plus 20. A widest title of 41.3 in three
    // segments gives 183.9, rounded up to 184.
    double widest = 0;
    for (auto const& t : m_titles)
        widest = std::max(widest, measureText(titleString(t, {}), {}, {}).width);
    return { std::ceil((widest + 20) * double(std::max<std::size_t>(1, m_titles.size()))), 29 };
}

int SegmentedControl::segmentAt(gfx::Point p) const
{
    if (m_titles.empty() || !bounds().contains(p))
        return NoSegment;
    double w = bounds().width() / double(m_titles.size());
    // At 210 wide with three segments each is 70, so x = 150 gives 2. The clamp keeps a point on
    // the far edge, where the division gives 3, in the last segment.
    return std::clamp(int(p.x / w), 0, int(m_titles.size()) - 1);
}

void SegmentedControl::endTracking(Touch* touch, Event* event)
{
    if (!touch)
        return;
    int segment = segmentAt(touch->locationInView(this));
    if (segment == NoSegment || !m_enabled[std::size_t(segment)])
        return;
    // The selection is set before the event goes out so that handlers can read it, and a momentary
    // control drops it only afterwards. Tapping the segment already selected sends the event too.
    m_selected = segment;
    sendActionsForControlEvents(ControlEventValueChanged, event);
    if (m_momentary)
        m_selected = NoSegment;
    setNeedsDisplay();
}

void SegmentedControl::drawRect(gfx::Rect, gfx::Canvas& canvas)
{
    auto tint = tintColor();
    auto b = bounds();
    std::size_t n = m_titles.size();
    if (n == 0)
        return;
    double w = b.width() / double(n);
    // The inset of half the line width keeps the 1 wide outline inside the bounds.
    auto outline = gfx::Path::roundedRect(b.inset(0.5, 0.5), 4);
    canvas.save();
    // Clipping gives the square fills of the end segments rounded corners. It is undone before the
    // outline is stroked, or the outer half of that line would be cut off.
    canvas.clip(outline);
    for (std::size_t i = 0; i < n; ++i) {
        gfx::Rect segment { w * double(i), 0, w, b.height() };
        bool selected = int(i) == m_selected;
        if (selected)
            canvas.fill(segment, tint);
        if (i > 0)
            canvas.fill(gfx::Rect { segment.minX(), 0, 1, b.height() }, tint);
        auto color = selected ? gfx::Color::whiteColor() : tint;
        if (!m_enabled[i] || !isEnabled())
            color = color.withAlpha(0.4);
        auto title = titleString(m_titles[i], color);
        auto size = measureText(title, { w - 8, b.height() }, {});
        drawText(title, { segment.minX() + 4, (b.height() - size.height) / 2, w - 8, size.height },
            { 1, text::LineBreakMode::TruncatingTail, text::TextAlignment::Center }, canvas);
    }
    canvas.restore();
    canvas.stroke(outline, tint, 1);
}

}
