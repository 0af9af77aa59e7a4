#pragma once

#include "platform/gfx/Canvas.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Path.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gfx {
class Image;
}

namespace ui {

// A layer animation (a shadow path's change, say): kept
// for assertions; in the immediate mode it has no effect on what is drawn.
struct LayerAnimation {
    std::string keyPath;
    double duration = 0;
    std::optional<gfx::Path> fromPath;
    std::optional<gfx::Path> toPath;
    std::optional<double> fromValue;
    std::optional<double> toValue;
};

// The drawing properties of a view (its own layer) or of a sublayer. A
// view's layer takes its geometry from the view; a sublayer has a frame in
// its parent's space. Main thread only.
class Layer {
public:
    Layer() = default;
    virtual ~Layer() = default;
    Layer(Layer const&) = delete;
    Layer& operator=(Layer const&) = delete;

    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    bool masksToBounds() const { return m_masksToBounds; }
    void setMasksToBounds(bool masks) { m_masksToBounds = masks; }
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    gfx::Color borderColor() const { return m_borderColor; }
    void setBorderColor(gfx::Color color) { m_borderColor = color; }

    std::optional<gfx::Color> shadowColor() const { return m_shadowColor; }
    void setShadowColor(std::optional<gfx::Color> color) { m_shadowColor = color; }
    double shadowOpacity() const { return m_shadowOpacity; }
    void setShadowOpacity(double opacity);
    double shadowRadius() const { return m_shadowRadius; }
    void setShadowRadius(double radius);
    gfx::Size shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(gfx::Size offset) { m_shadowOffset = offset; }
    std::optional<gfx::Path> const& shadowPath() const { return m_shadowPath; }
    void setShadowPath(std::optional<gfx::Path> path) { m_shadowPath = std::move(path); }

    // The mask's shape (its path when a shape layer, else its frame rounded
    // by its corner radius) clips the layer.
    std::shared_ptr<Layer> const& mask() const { return m_mask; }
    void setMask(std::shared_ptr<Layer> mask) { m_mask = std::move(mask); }
    // The clip a mask gives, in the masked layer's space.
    virtual gfx::Path maskPath() const;

    std::vector<std::shared_ptr<Layer>> const& sublayers() const { return m_sublayers; }
    void addSublayer(std::shared_ptr<Layer> layer);
    void insertSublayer(std::shared_ptr<Layer> layer, std::size_t index);
    void removeFromSuperlayer();
    Layer* superlayer() const { return m_superlayer; }

    // A sublayer's place in its parent; a view's layer ignores it.
    gfx::Rect frame() const { return m_frame; }
    void setFrame(gfx::Rect frame) { m_frame = frame; }
    gfx::Rect bounds() const { return { { 0, 0 }, m_frame.size }; }
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);
    std::optional<gfx::Color> backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(std::optional<gfx::Color> color) { m_backgroundColor = color; }

    gfx::Transform3D transform3D() const { return m_transform3D; }
    void setTransform3D(gfx::Transform3D transform) { m_transform3D = transform; }

    std::shared_ptr<gfx::Image const> const& contents() const { return m_contents; }
    void setContents(std::shared_ptr<gfx::Image const> image) { m_contents = std::move(image); }

    void addAnimation(std::string key, LayerAnimation animation);
    void removeAnimation(std::string const& key);
    void removeAllAnimations();
    std::vector<std::pair<std::string, LayerAnimation>> const& animations() const { return m_animations; }

    // Draws what this layer itself holds (a shape, a gradient) in its bounds.
    virtual void drawInContext(gfx::Canvas&) const { }
    // Where drawInContext can paint, in the layer's space (null: nowhere).
    virtual gfx::Rect drawingBounds() const { return gfx::Rect::null(); }
    // Appends every value drawInContext depends on, so two drawings
    // compare by their keys.
    virtual void appendDrawingKey(std::vector<double>&) const { }

private:
    double m_cornerRadius = 0;
    bool m_masksToBounds = false;
    double m_borderWidth = 0;
    gfx::Color m_borderColor = gfx::Color::black();
    std::optional<gfx::Color> m_shadowColor = gfx::Color::black();
    double m_shadowOpacity = 0;
    double m_shadowRadius = 3;
    gfx::Size m_shadowOffset { 0, -3 };
    std::optional<gfx::Path> m_shadowPath;
    std::shared_ptr<Layer> m_mask;
    std::vector<std::shared_ptr<Layer>> m_sublayers;
    Layer* m_superlayer = nullptr;
    gfx::Rect m_frame;
    bool m_hidden = false;
    double m_opacity = 1;
    std::optional<gfx::Color> m_backgroundColor;
    gfx::Transform3D m_transform3D;
    std::shared_ptr<gfx::Image const> m_contents;
    std::vector<std::pair<std::string, LayerAnimation>> m_animations;
};

// The path's every element, for drawing keys.
void appendPathKey(std::vector<double>& key, gfx::Path const& path);

class ShapeLayer : public Layer {
public:
    std::optional<gfx::Path> const& path() const { return m_path; }
    void setPath(std::optional<gfx::Path> path) { m_path = std::move(path); }
    std::optional<gfx::Color> fillColor() const { return m_fillColor; }
    void setFillColor(std::optional<gfx::Color> color) { m_fillColor = color; }
    std::optional<gfx::Color> strokeColor() const { return m_strokeColor; }
    void setStrokeColor(std::optional<gfx::Color> color) { m_strokeColor = color; }
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width) { m_lineWidth = width; }
    double strokeStart() const { return m_strokeStart; }
    void setStrokeStart(double value) { m_strokeStart = value; }
    double strokeEnd() const { return m_strokeEnd; }
    void setStrokeEnd(double value) { m_strokeEnd = value; }

    gfx::Path maskPath() const override;
    void drawInContext(gfx::Canvas& canvas) const override;
    gfx::Rect drawingBounds() const override;
    void appendDrawingKey(std::vector<double>& key) const override;

private:
    std::optional<gfx::Path> m_path;
    std::optional<gfx::Color> m_fillColor = gfx::Color::black();
    std::optional<gfx::Color> m_strokeColor;
    double m_lineWidth = 1;
    double m_strokeStart = 0;
    double m_strokeEnd = 1;
};

// A linear gradient between two points in unit coordinates of the bounds
// (default top centre to bottom centre); locations spread evenly when unset.
class GradientLayer : public Layer {
public:
    std::vector<gfx::Color> const& colors() const { return m_colors; }
    void setColors(std::vector<gfx::Color> colors) { m_colors = std::move(colors); }
    std::vector<double> const& locations() const { return m_locations; }
    void setLocations(std::vector<double> locations) { m_locations = std::move(locations); }
    gfx::Point startPoint() const { return m_startPoint; }
    void setStartPoint(gfx::Point p) { m_startPoint = p; }
    gfx::Point endPoint() const { return m_endPoint; }
    void setEndPoint(gfx::Point p) { m_endPoint = p; }

    void drawInContext(gfx::Canvas& canvas) const override;
    gfx::Rect drawingBounds() const override { return bounds(); }
    void appendDrawingKey(std::vector<double>& key) const override;

private:
    std::vector<gfx::Color> m_colors;
    std::vector<double> m_locations;
    gfx::Point m_startPoint { 0.5, 0 };
    gfx::Point m_endPoint { 0.5, 1 };
};

}
