/*
 * Keeps layer properties within range, maintains the sublayer tree, and draws shapes and
 * gradients. A parent owns its sublayers through shared pointers while each child holds a plain
 * pointer back, so insertion and removal must change both sides together. The drawing classes pair
 * drawInContext with appendDrawingKey: a value that affects the drawing has to reach the key too,
 * or two different drawings would compare equal.
 */
#include "platform/ui/Layer.h"

#include "platform/ui/MainThread.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
    // NaN, infinities and negative values all become 0, so later comparisons such as radius > 0
    // have a plain meaning.
    double nonNegative(double v) { return std::isfinite(v) && v > 0 ? v : 0; }
}

void Layer::setCornerRadius(double radius)
{
    UI_MAIN_THREAD();
    m_cornerRadius = nonNegative(radius);
}

void Layer::setBorderWidth(double width)
{
    UI_MAIN_THREAD();
    m_borderWidth = nonNegative(width);
}

void Layer::setShadowOpacity(double opacity)
{
    m_shadowOpacity = std::clamp(std::isfinite(opacity) ? opacity : 0, 0.0, 1.0);
}

void Layer::setShadowRadius(double radius) { m_shadowRadius = nonNegative(radius); }

// A non-finite opacity falls back to 1, leaving the layer visible, whereas setShadowOpacity falls
// back to 0 and so shows no shadow. The test comes before the clamp because clamping a NaN would
// return the NaN.
void Layer::setOpacity(double opacity) { m_opacity = std::clamp(std::isfinite(opacity) ? opacity : 1, 0.0, 1.0); }

gfx::Path Layer::maskPath() const
{
    if (m_cornerRadius > 0)
        return gfx::Path::roundedRect(m_frame, m_cornerRadius);
    return gfx::Path::rect(m_frame);
}

void Layer::addSublayer(std::shared_ptr<Layer> layer) { insertSublayer(std::move(layer), m_sublayers.size()); }

void Layer::insertSublayer(std::shared_ptr<Layer> layer, std::size_t index)
{
    UI_MAIN_THREAD();
    if (!layer || layer.get() == this)
        return;
    // Detaching first keeps a layer under one parent at a time. For a move within the same parent,
    // the index counts in the list after removal: moving A to 2 in A, B, C leaves B, C, and
    // appending at 2 gives B, C, A.
    layer->removeFromSuperlayer();
    layer->m_superlayer = this;
    m_sublayers.insert(
        m_sublayers.begin() + static_cast<std::ptrdiff_t>(std::min(index, m_sublayers.size())), std::move(layer));
}

void Layer::removeFromSuperlayer()
{
    if (!m_superlayer)
        return;
    auto& siblings = m_superlayer->m_sublayers;
    // Cleared before the erase, since dropping the parent's reference can end this object's life.
    m_superlayer = nullptr;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto const& l) { return l.get() == this; });
    if (it != siblings.end())
        siblings.erase(it); // may destroy this: nothing touches members after
}

void Layer::addAnimation(std::string key, LayerAnimation animation)
{
    removeAnimation(key);
    m_animations.emplace_back(std::move(key), std::move(animation));
}

void Layer::removeAnimation(std::string const& key)
{
    std::erase_if(m_animations, [&](auto const& entry) { return entry.first == key; });
}

void Layer::removeAllAnimations() { m_animations.clear(); }

gfx::Path ShapeLayer::maskPath() const
{
    if (!m_path)
        return {};
    // The path is stored relative to the layer's own origin, so it is shifted by the frame's
    // origin to land in the masked layer's space.
    return m_path->transformed(gfx::AffineTransform::makeTranslation(frame().origin.x, frame().origin.y));
}

void ShapeLayer::drawInContext(gfx::Canvas& canvas) const
{
    if (!m_path)
        return;
    if (m_fillColor)
        canvas.fill(*m_path, *m_fillColor);
    if (m_strokeColor && m_lineWidth > 0 && m_strokeEnd > m_strokeStart)
        canvas.stroke(*m_path, *m_strokeColor, m_lineWidth);
}

gfx::Rect ShapeLayer::drawingBounds() const
{
    if (!m_path)
        return gfx::Rect::null();
    // Miter joins reach up to five line widths out.
    double reach = m_strokeColor ? 5 * m_lineWidth + 1 : 1;
    // The negative inset grows the box: a stroked line of width 2 gives 5 * 2 + 1 = 11 on each
    // side, and a shape without a stroke gets 1.
    return m_path->bounds().inset(-reach, -reach);
}

namespace {
    void appendColor(std::vector<double>& key, std::optional<gfx::Color> c)
    {
        if (!c) {
            key.push_back(-1);
            return;
        }
        key.insert(key.end(), { c->red(), c->green(), c->blue(), c->alpha() });
    }
}

void appendPathKey(std::vector<double>& key, gfx::Path const& path)
{
    // The counts here and in the gradient's key mark where each variable-length run ends, so
    // values cannot shift from one run into the next and match by accident.
    key.push_back(double(path.elements().size()));
    key.push_back(double(path.usesEvenOddFillRule()));
    for (auto const& e : path.elements()) {
        key.push_back(double(int(e.type)));
        for (auto const& p : e.points) {
            key.push_back(p.x);
            key.push_back(p.y);
        }
    }
}

void ShapeLayer::appendDrawingKey(std::vector<double>& key) const
{
    key.push_back(m_path ? 1 : 0);
    if (m_path)
        appendPathKey(key, *m_path);
    appendColor(key, m_fillColor);
    appendColor(key, m_strokeColor);
    key.insert(key.end(), { m_lineWidth, m_strokeStart, m_strokeEnd });
}

void GradientLayer::appendDrawingKey(std::vector<double>& key) const
{
    key.push_back(double(m_colors.size()));
    for (auto const& c : m_colors)
        appendColor(key, c);
    key.push_back(double(m_locations.size()));
    key.insert(key.end(), m_locations.begin(), m_locations.end());
    key.insert(key.end(), { m_startPoint.x, m_startPoint.y, m_endPoint.x, m_endPoint.y });
}

void GradientLayer::drawInContext(gfx::Canvas& canvas) const
{
    if (m_colors.empty())
        return;
    std::vector<gfx::GradientStop> stops;
    for (std::size_t i = 0; i < m_colors.size(); ++i) {
        // Three colours without locations fall at 0, 0.5 and 1. A single colour takes 0, which
        // avoids dividing by zero.
        double location = i < m_locations.size()
            ? m_locations[i]
            : (m_colors.size() == 1 ? 0 : static_cast<double>(i) / static_cast<double>(m_colors.size() - 1));
        stops.push_back({ location, m_colors[i] });
    }
    auto b = bounds();
    canvas.save();
    canvas.clip(b);
    canvas.drawLinearGradient(stops, { b.width() * m_startPoint.x, b.height() * m_startPoint.y },
        { b.width() * m_endPoint.x, b.height() * m_endPoint.y }, true, true);
    canvas.restore();
}

}
