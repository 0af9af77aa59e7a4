#include "platform/ui/Renderer.h"

#include "platform/core/Clock.h"
#include "platform/core/FileManager.h"
#include "platform/gfx/CairoCanvas.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/ImageContext.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <array>
#include <cairo.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fmt/format.h>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>

namespace ui {

namespace {

    cairo_t* cairoOf(gfx::Canvas& canvas)
    {
        auto* cairo = dynamic_cast<gfx::CairoCanvas*>(&canvas);
        return cairo ? cairo->cairo() : nullptr;
    }

    gfx::Path boundsPath(gfx::Rect r, double radius)
    {
        return radius > 0 ? gfx::Path::roundedRect(r, radius) : gfx::Path::rect(r);
    }

    // Draws image into rect; a template image takes the colour through its alpha.
    void drawImage(gfx::Canvas& canvas, std::shared_ptr<gfx::Image const> const& image, gfx::Rect rect,
        std::optional<gfx::Color> templateColor)
    {
        if (!image || rect.isEmpty())
            return;
        cairo_t* cr = cairoOf(canvas);
        if (!templateColor || !cr) {
            canvas.drawImage(image, rect);
            return;
        }
        auto size = image->pixelSize();
        if (size.width <= 0 || size.height <= 0)
            return;
        cairo_save(cr);
        cairo_translate(cr, rect.minX(), rect.minY());
        cairo_scale(cr, rect.width() / size.width, rect.height() / size.height);
        cairo_set_source_rgba(
            cr, templateColor->red(), templateColor->green(), templateColor->blue(), templateColor->alpha());
        cairo_mask_surface(cr, image->surface(), 0, 0);
        cairo_restore(cr);
    }

    double scaleOf(gfx::Canvas& canvas)
    {
        cairo_t* cr = cairoOf(canvas);
        if (!cr)
            return Screen::main().scale();
        double x = 1, y = 0;
        cairo_user_to_device_distance(cr, &x, &y);
        double s = std::hypot(x, y);
        return s > 0 && std::isfinite(s) ? s : 1;
    }

    // Blurring is the costly part of a frame, and most shadows repeat (cells
    // of one size), so each distinct shadow is drawn once into an image
    // (blurred, with the shape itself cleared out) and reused. Views are
    // drawn on the main thread only, so the cache is its alone.
    struct ShadowImage {
        gfx::Rect region; // relative to the shape's bounds' origin
        std::shared_ptr<gfx::Image> image;
    };

    // The shadow of a shape whose bounds start at the origin, with the shape
    // itself cleared out.
    ShadowImage shadowImage(gfx::Path const& local, gfx::Size size, Layer const& layer, gfx::Color color, double scale)
    {
        static std::map<std::vector<double>, ShadowImage> cache;
        std::vector<double> key { scale, layer.shadowRadius(), layer.shadowOffset().width, layer.shadowOffset().height,
            color.red(), color.green(), color.blue(), color.alpha(), double(local.usesEvenOddFillRule()) };
        for (auto const& e : local.elements()) {
            key.push_back(double(int(e.type)));
            for (auto const& p : e.points) {
                key.push_back(p.x);
                key.push_back(p.y);
            }
        }
        if (auto it = cache.find(key); it != cache.end())
            return it->second;
        double reach = layer.shadowRadius() * 3 + 2;
        gfx::Rect shapeRect { { 0, 0 }, size };
        auto region = shapeRect.offset(layer.shadowOffset().width, layer.shadowOffset().height)
                          .unionWith(shapeRect)
                          .inset(-reach, -reach)
                          .integral();
        ShadowImage made { region, nullptr };
        gfx::ImageContext context(region.size, false, scale);
        auto& c = context.canvas();
        c.translate(-region.minX(), -region.minY());
        c.setShadow(gfx::Shadow { layer.shadowOffset(), layer.shadowRadius(), color });
        c.fill(local, color);
        c.setShadow(std::nullopt);
        // What the view covers is not painted twice.
        c.setBlendMode(gfx::BlendMode::Clear);
        c.fill(local, gfx::Color::black());
        made.image = context.image();
        if (cache.size() >= 256)
            cache.clear();
        return cache.emplace(std::move(key), std::move(made)).first->second;
    }

    // A rectangle's shadow is the same all along each edge away from the
    // corners, so a large one (a full-screen panel's) is blurred at a small
    // size and drawn in slices: corners as they are, edges stretched from one
    // column or row of the small one, the middle left out since the shape
    // covers it.
    void drawShadow(gfx::Canvas& canvas, gfx::Path const& shape, Layer const& layer, gfx::Color color, double scale)
    {
        auto bounds = shape.bounds();
        if (bounds.isNull() || bounds.isEmpty())
            return;
        double offset = std::max(std::abs(layer.shadowOffset().width), std::abs(layer.shadowOffset().height));
        double corner = std::ceil(layer.shadowRadius() * 3 + 2 + offset) + 2;
        double small = 2 * corner + 2;
        gfx::Rect rect;
        if (!shape.isRect(&rect) || rect.width() <= 2 * small || rect.height() <= 2 * small) {
            auto local = shape.transformed(gfx::AffineTransform::makeTranslation(-bounds.minX(), -bounds.minY()));
            auto made = shadowImage(local, bounds.size, layer, color, scale);
            if (made.image)
                canvas.drawImage(made.image, made.region.offset(bounds.minX(), bounds.minY()));
            return;
        }
        auto made = shadowImage(gfx::Path::rect({ 0, 0, small, small }), { small, small }, layer, color, scale);
        if (!made.image)
            return;
        // Per axis: where a band lands (from, to) and how the small image's
        // coordinate s maps there (to + (s - origin) * stretch).
        struct Band {
            double from, to, origin, at, stretch;
        };
        auto bands = [&](double length, double regionMin, double regionMax) {
            double middle = corner + 1;
            double extra = length - small;
            return std::array<Band, 3> { Band { regionMin, middle, 0, 0, 1 },
                Band { middle, middle + extra, middle - 0.5, middle, extra },
                Band { middle + extra, regionMax + extra, 0, extra, 1 } };
        };
        auto columns = bands(rect.width(), made.region.minX(), made.region.maxX());
        auto rows = bands(rect.height(), made.region.minY(), made.region.maxY());
        for (std::size_t x = 0; x < 3; ++x)
            for (std::size_t y = 0; y < 3; ++y) {
                if (x == 1 && y == 1)
                    continue;
                auto const& c = columns[x];
                auto const& r = rows[y];
                auto map = [](Band const& band, double s) { return band.at + (s - band.origin) * band.stretch; };
                gfx::Rect clip { rect.minX() + c.from, rect.minY() + r.from, c.to - c.from, r.to - r.from };
                double x0 = map(c, made.region.minX()), x1 = map(c, made.region.maxX());
                double y0 = map(r, made.region.minY()), y1 = map(r, made.region.maxY());
                canvas.save();
                canvas.clip(clip);
                canvas.drawImage(made.image, { rect.minX() + x0, rect.minY() + y0, x1 - x0, y1 - y0 });
                canvas.restore();
            }
    }

    void drawBorder(Layer const& layer, gfx::Rect bounds, gfx::Canvas& canvas)
    {
        double w = layer.borderWidth();
        if (w <= 0 || layer.borderColor().alpha() <= 0)
            return;
        // Inside the bounds: the stroke's centre line sits half a width in.
        auto inner = bounds.inset(w / 2, w / 2);
        if (inner.isNull())
            return;
        canvas.stroke(boundsPath(inner, std::max(0.0, layer.cornerRadius() - w / 2)), layer.borderColor(), w);
    }

    // --- Where things paint, for clipping groups to what they hold and for
    // leaving out what lies outside the region redrawn. Each is in the
    // space of the thing itself, conservative, with a point for antialiasing.

    // A sublayer's place in its parent: its frame, turned about its centre.
    gfx::AffineTransform sublayerToParent(Layer const& layer)
    {
        auto origin = gfx::AffineTransform::makeTranslation(layer.frame().minX(), layer.frame().minY());
        if (layer.transform3D().isIdentity())
            return origin;
        auto b = layer.bounds();
        return gfx::AffineTransform::makeTranslation(-b.width() / 2, -b.height() / 2)
            .concat(layer.transform3D().affinePart())
            .concat(gfx::AffineTransform::makeTranslation(b.width() / 2, b.height() / 2))
            .concat(origin);
    }

    gfx::Rect sublayersBounds(Layer const& layer);

    // A sublayer's paint in its own space.
    gfx::Rect layerBounds(Layer const& layer)
    {
        auto b = layer.bounds();
        auto r = layer.drawingBounds().unionWith(sublayersBounds(layer));
        if ((layer.backgroundColor() && layer.backgroundColor()->alpha() > 0) || layer.contents()
            || layer.borderWidth() > 0)
            r = r.unionWith(b);
        if (layer.masksToBounds())
            r = r.intersection(b);
        return r;
    }

    gfx::Rect sublayersBounds(Layer const& layer)
    {
        auto r = gfx::Rect::null();
        for (auto const& sub : layer.sublayers())
            if (sub && !sub->isHidden() && sub->opacity() > 0)
                if (auto inner = layerBounds(*sub); !inner.isNull())
                    r = r.unionWith(sublayerToParent(*sub).apply(inner).inset(-1, -1));
        return r;
    }

    // A subview's space into its superview's, with presentation values.
    gfx::AffineTransform presentationToSuperview(View const& view)
    {
        auto bounds = view.presentationBounds();
        auto center = view.presentationCenter();
        auto t = view.presentationTransform();
        if (!view.layer().transform3D().isIdentity())
            t = view.layer().transform3D().affinePart().concat(t);
        return gfx::AffineTransform::makeTranslation(
            -bounds.size.width / 2 - bounds.origin.x, -bounds.size.height / 2 - bounds.origin.y)
            .concat(t)
            .concat(gfx::AffineTransform::makeTranslation(center.x, center.y));
    }

    gfx::Path shadowShape(View const& view, gfx::Rect local)
    {
        auto const& layer = view.layer();
        return layer.shadowPath()
            ? layer.shadowPath()->transformed(gfx::AffineTransform::makeTranslation(local.minX(), local.minY()))
            : boundsPath(local, layer.cornerRadius());
    }

    bool hasShadow(Layer const& layer)
    {
        return layer.shadowOpacity() > 0 && layer.shadowColor() && layer.shadowColor()->alpha() > 0;
    }

    gfx::Rect localRectOf(View const& view)
    {
        auto bounds = view.presentationBounds();
        return { bounds.origin, bounds.size };
    }

    // What a view paints itself, without subviews, shadow and clips.
    gfx::Rect ownContentBounds(View const& view)
    {
        auto local = localRectOf(view);
        auto const& layer = view.layer();
        // The background and border lie in the bounds; contents may spill out.
        auto r = local;
        if (auto const& image = layer.contents())
            r = r.unionWith(Renderer::contentRect(view.contentMode(), image->size(), local));
        // A view without area shows none of its drawing (what it drew when
        // it had a size stays behind in its list).
        if (!local.isEmpty())
            r = r.unionWith(view.displayList().paintBounds());
        if (auto sub = sublayersBounds(layer); !sub.isNull())
            r = r.unionWith(sub.offset(local.minX(), local.minY()));
        return r;
    }

    // r cut to the view's clip and mask, with a point for antialiasing.
    gfx::Rect clippedBounds(View const& view, gfx::Rect r)
    {
        auto local = localRectOf(view);
        auto const& layer = view.layer();
        if (layer.masksToBounds())
            r = r.intersection(local);
        if (auto const& mask = layer.mask())
            r = r.intersection(mask->maskPath().bounds().offset(local.minX(), local.minY()));
        return r.isNull() ? r : r.inset(-1, -1);
    }

    gfx::Rect shadowBounds(View const& view)
    {
        auto const& layer = view.layer();
        if (!hasShadow(layer))
            return gfx::Rect::null();
        double reach = layer.shadowRadius() * 3 + 3;
        auto shape = shadowShape(view, localRectOf(view)).bounds();
        return shape.offset(layer.shadowOffset().width, layer.shadowOffset().height)
            .unionWith(shape)
            .inset(-reach, -reach);
    }

    // The whole device pixels around a rect.
    gfx::Rect outerPixels(gfx::Rect r);

    // What views paint, each reckoned once a frame.
    class PaintBounds {
    public:
        // What a view and its subviews paint, in its space (bounds origin
        // applied), its shadow included or not.
        gfx::Rect subtree(View const& view)
        {
            if (auto it = m_subtrees.find(&view); it != m_subtrees.end())
                return it->second;
            auto r = content(view).unionWith(shadowBounds(view));
            m_subtrees.emplace(&view, r);
            return r;
        }

        gfx::Rect content(View const& view)
        {
            if (auto it = m_contents.find(&view); it != m_contents.end())
                return it->second;
            auto r = gfx::Rect::null();
            if (!view.isHidden() && view.presentationAlpha() > 0) {
                r = ownContentBounds(view);
                for (auto const& child : view.subviews())
                    if (auto inner = subtree(*child); !inner.isNull())
                        r = r.unionWith(presentationToSuperview(*child).apply(inner));
                r = clippedBounds(view, r);
            }
            m_contents.emplace(&view, r);
            return r;
        }

    private:
        std::unordered_map<View const*, gfx::Rect> m_subtrees;
        std::unordered_map<View const*, gfx::Rect> m_contents;
    };

    class Painter {
    public:
        // bounds keeps what the views paint for the painters of one frame.
        Painter(gfx::Canvas& canvas, PaintBounds& bounds)
            : m_canvas(canvas)
            , m_cairo(cairoOf(canvas))
            , m_bounds(bounds)
        {
            if (m_cairo) {
                cairo_matrix_t matrix;
                cairo_get_matrix(m_cairo, &matrix);
                cairo_identity_matrix(m_cairo);
                double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                cairo_clip_extents(m_cairo, &x1, &y1, &x2, &y2);
                cairo_set_matrix(m_cairo, &matrix);
                m_deviceClip = { x1, y1, x2 - x1, y2 - y1 };
            }
        }

        // Everything painted before this view's background is left out: the
        // background covers all that is drawn (see findCover).
        void setCover(View const* cover) { m_cover = cover; }

        void draw(View& view, bool applyPosition, bool skipBackground = false);

    private:
        gfx::Rect subtreeBounds(View const& view) { return m_bounds.subtree(view); }
        gfx::Rect contentBounds(View const& view) { return m_bounds.content(view); }

        // Whether rect (user space) misses the region drawn.
        // Whether a subview's opaque square background, painted later,
        // covers every pixel the view's own would touch: a cell's and its
        // content view's, say. Then the view's is left out, its pixels the same.
        bool backgroundHidden(View const& view, gfx::Rect local) const;

        bool outsideClip(gfx::Rect rect) const
        {
            if (!m_cairo || rect.isNull())
                return m_cairo != nullptr;
            auto box = gfx::deviceBounds(m_cairo, rect);
            return box.maxX() <= m_deviceClip.minX() || box.maxY() <= m_deviceClip.minY()
                || box.minX() >= m_deviceClip.maxX() || box.minY() >= m_deviceClip.maxY();
        }

        void drawLayerTree(Layer const& layer);
        void drawSublayers(Layer const& layer)
        {
            for (auto const& sub : layer.sublayers())
                if (sub && !sub->isHidden() && sub->opacity() > 0)
                    drawLayerTree(*sub);
        }

        gfx::Canvas& m_canvas;
        cairo_t* m_cairo;
        gfx::Rect m_deviceClip;
        View const* m_cover = nullptr;
        PaintBounds& m_bounds;
    };

    // A sublayer: in its parent's space at its frame.
    void Painter::drawLayerTree(Layer const& layer)
    {
        auto& canvas = m_canvas;
        canvas.save();
        canvas.translate(layer.frame().minX(), layer.frame().minY());
        if (!layer.transform3D().isIdentity()) {
            auto b = layer.bounds();
            canvas.translate(b.width() / 2, b.height() / 2);
            canvas.concat(layer.transform3D().affinePart());
            canvas.translate(-b.width() / 2, -b.height() / 2);
        }
        bool group = layer.opacity() < 1 && m_cairo;
        if (group) {
            // A group is as large as the clip: what the layer paints bounds it.
            gfx::clipToDeviceBox(m_cairo, layerBounds(layer).inset(-1, -1));
            cairo_push_group(m_cairo);
        }
        auto b = layer.bounds();
        if (layer.masksToBounds())
            canvas.clip(boundsPath(b, layer.cornerRadius()));
        if (auto bg = layer.backgroundColor(); bg && bg->alpha() > 0)
            canvas.fill(boundsPath(b, layer.cornerRadius()), *bg);
        if (layer.contents())
            canvas.drawImage(layer.contents(), b);
        layer.drawInContext(canvas);
        drawSublayers(layer);
        drawBorder(layer, b, canvas);
        if (group) {
            cairo_pop_group_to_source(m_cairo);
            cairo_paint_with_alpha(m_cairo, layer.opacity());
        }
        canvas.restore();
    }

    void Painter::draw(View& view, bool applyPosition, bool skipBackground)
    {
        double alpha = view.presentationAlpha();
        if (view.isHidden() || alpha <= 0)
            return;
        // Before the cover, only the views on the way to it are entered.
        bool beforeCover = m_cover != nullptr;
        if (beforeCover && m_cover != &view && !m_cover->isDescendantOfView(&view))
            return;
        auto& canvas = m_canvas;
        Layer const& layer = view.layer();
        cairo_t* cr = m_cairo;
        auto bounds = view.presentationBounds();
        gfx::Rect local { { bounds.origin }, bounds.size };

        // 1. Into the view's space.
        canvas.save();
        if (applyPosition) {
            auto center = view.presentationCenter();
            canvas.translate(center.x, center.y);
            auto t = view.presentationTransform();
            if (!layer.transform3D().isIdentity())
                t = layer.transform3D().affinePart().concat(t);
            if (!t.isIdentity())
                canvas.concat(t);
            canvas.translate(-bounds.size.width / 2 - bounds.origin.x, -bounds.size.height / 2 - bounds.origin.y);
        } else {
            canvas.translate(-bounds.origin.x, -bounds.origin.y);
        }
        if (!beforeCover && outsideClip(subtreeBounds(view))) {
            canvas.restore();
            return;
        }

        // 2. The shadow, beneath: only what falls outside the shape shows,
        // since the view itself covers the rest.
        if (!beforeCover && hasShadow(layer)) {
            auto color = layer.shadowColor()->withAlpha(layer.shadowColor()->alpha() * layer.shadowOpacity());
            drawShadow(canvas, shadowShape(view, local), layer, color, scaleOf(canvas));
        }
        if (m_cover == &view)
            m_cover = nullptr;
        bool skipping = m_cover != nullptr;

        // 3. An alpha group, no larger than what it holds.
        bool group = alpha < 1 && cr;
        if (group) {
            gfx::clipToDeviceBox(cr, contentBounds(view));
            cairo_push_group(cr);
        }

        // 4. The clip: rounded bounds, or the mask's shape.
        if (layer.masksToBounds())
            canvas.clip(boundsPath(local, layer.cornerRadius()));
        if (auto const& mask = layer.mask())
            canvas.clip(
                mask->maskPath().transformed(gfx::AffineTransform::makeTranslation(bounds.origin.x, bounds.origin.y)));

        if (!skipping) {
            // 5. The background.
            if (auto bg = view.presentationBackgroundColor();
                bg && bg->alpha() > 0 && !skipBackground && !backgroundHidden(view, local))
                canvas.fill(boundsPath(local, layer.cornerRadius()), *bg);

            // 6. Layer contents by content mode.
            if (auto const& image = layer.contents()) {
                auto rect = Renderer::contentRect(view.contentMode(), image->size(), local);
                std::optional<gfx::Color> tint;
                if (image->renderingMode() == gfx::RenderingMode::AlwaysTemplate)
                    tint = view.tintColor();
                // Unclipped, an image larger than the bounds spills out, as on the device.
                drawImage(canvas, image, rect, tint);
            }

            // 7. What the view drew, while it has an area.
            if (!local.isEmpty())
                view.displayList().replay(canvas);

            // 8. Sublayers.
            drawSublayers(layer);

            // 9. The border.
            drawBorder(layer, local, canvas);
        }

        // 10. Subviews.
        for (auto const& child : view.subviews())
            draw(*child, true);

        if (group) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, alpha);
        }
        canvas.restore();
    }

    // The last view, in painting order, whose opaque background alone
    // covers every pixel of target (device pixels) but for a few holes: what
    // is painted before it cannot show there. The holes are the corners of
    // rounded clips above it and of its own rounded background, where what
    // lies beneath shows. Null when there is none.
    struct CoverSearch {
        gfx::Rect target;
        // Covers with holes in target are taken only when allowed.
        bool allowHoles = true;
        View const* found = nullptr;
        std::vector<gfx::Rect> foundHoles;

        // The pixels r (device space) covers whole.
        static gfx::Rect innerPixels(gfx::Rect r)
        {
            double x1 = std::ceil(r.minX()), y1 = std::ceil(r.minY());
            double x2 = std::floor(r.maxX()), y2 = std::floor(r.maxY());
            if (x2 <= x1 || y2 <= y1)
                return gfx::Rect::null();
            return { x1, y1, x2 - x1, y2 - y1 };
        }

        // The device pixels of an axis-aligned rounded rect's corners (r a
        // side), where it covers less than whole pixels.
        static std::vector<gfx::Rect> cornerPixels(gfx::AffineTransform const& m, gfx::Rect local, double r)
        {
            std::vector<gfx::Rect> corners;
            if (r <= 0)
                return corners;
            for (auto corner : { gfx::Point { local.minX(), local.minY() },
                     gfx::Point { local.maxX() - r, local.minY() }, gfx::Point { local.minX(), local.maxY() - r },
                     gfx::Point { local.maxX() - r, local.maxY() - r } }) {
                auto box = m.apply(gfx::Rect { corner, { r, r } });
                double x1 = std::floor(box.minX()), y1 = std::floor(box.minY());
                corners.push_back({ x1, y1, std::ceil(box.maxX()) - x1, std::ceil(box.maxY()) - y1 });
            }
            return corners;
        }

        // Those within target.
        void appendCorners(
            std::vector<gfx::Rect>& holes, gfx::AffineTransform const& m, gfx::Rect local, double r) const
        {
            for (auto const& pixels : cornerPixels(m, local, r))
                if (auto hole = pixels.intersection(target); !hole.isNull() && !hole.isEmpty())
                    holes.push_back(hole);
        }

        void visit(View const& view, gfx::AffineTransform const& toDevice, bool applyPosition, gfx::Rect clip,
            std::vector<gfx::Rect> const& holes)
        {
            // Under an alpha group what lies beneath shows through.
            if (view.isHidden() || view.presentationAlpha() < 1 || clip.isNull())
                return;
            auto bounds = view.presentationBounds();
            auto m = (applyPosition ? presentationToSuperview(view)
                                    : gfx::AffineTransform::makeTranslation(-bounds.origin.x, -bounds.origin.y))
                         .concat(toDevice);
            bool axisAligned = m.b == 0 && m.c == 0;
            auto const& layer = view.layer();
            if (!axisAligned || layer.mask())
                return;
            gfx::Rect local { bounds.origin, bounds.size };
            double radius = std::max(0.0, layer.cornerRadius());
            auto bg = view.presentationBackgroundColor();
            if (bg && bg->alpha() >= 1) {
                auto covered = innerPixels(m.apply(local)).intersection(clip);
                if (!covered.isNull() && covered.contains(target)) {
                    auto with = holes;
                    appendCorners(with, m, local, radius);
                    if (allowHoles || with.empty()) {
                        found = &view;
                        foundHoles = std::move(with);
                    }
                }
            }
            std::vector<gfx::Rect> inner = holes;
            if (layer.masksToBounds()) {
                clip = clip.intersection(innerPixels(m.apply(local)));
                appendCorners(inner, m, local, radius);
            }
            for (auto const& child : view.subviews())
                visit(*child, m, true, clip, inner);
        }
    };

    bool Painter::backgroundHidden(View const& view, gfx::Rect local) const
    {
        if (!m_cairo || view.layer().cornerRadius() > 0)
            return false;
        cairo_matrix_t c;
        cairo_get_matrix(m_cairo, &c);
        gfx::AffineTransform toDevice { c.xx, c.yx, c.xy, c.yy, c.x0, c.y0 };
        if (toDevice.b != 0 || toDevice.c != 0)
            return false;
        auto own = outerPixels(toDevice.apply(local));
        for (auto const& child : view.subviews()) {
            auto const& layer = child->layer();
            auto bg = child->presentationBackgroundColor();
            if (child->isHidden() || child->presentationAlpha() < 1 || !bg || bg->alpha() < 1
                || layer.cornerRadius() > 0 || layer.mask())
                continue;
            auto m = presentationToSuperview(*child);
            if (m.b != 0 || m.c != 0)
                continue;
            auto covered = CoverSearch::innerPixels(m.concat(toDevice).apply(localRectOf(*child)));
            if (!covered.isNull() && covered.contains(own))
                return true;
        }
        return false;
    }

    // The pixels of a size in points at a scale, when they are within the limits.
    core::Result<std::pair<int, int>> pixelSizeOf(gfx::Size size, double scale)
    {
        double w = std::ceil(size.width * scale - 1e-9), h = std::ceil(size.height * scale - 1e-9);
        if (!std::isfinite(w) || !std::isfinite(h) || w < 1 || h < 1)
            return core::Error(std::string(RendererErrorDomain), RendererErrorEmpty,
                fmt::format("Nothing to render: the size {}x{} has no pixels.", size.width, size.height));
        if (w > gfx::MaximumImageSide || h > gfx::MaximumImageSide || w * h > double(gfx::MaximumImagePixels))
            return core::Error(std::string(RendererErrorDomain), RendererErrorTooLarge,
                fmt::format("A {}x{} pixel image is too large to render (at most {} pixels a side, {} in all).", w, h,
                    gfx::MaximumImageSide, gfx::MaximumImagePixels));
        return std::pair { int(w), int(h) };
    }

    core::Error allocationError()
    {
        return core::Error(
            std::string(RendererErrorDomain), RendererErrorTooLarge, "The image surface could not be allocated.");
    }

    // The surface of a size in points at a scale, its pixels not yet written.
    core::Result<cairo_surface_t*> makeSurface(gfx::Size size, double scale)
    {
        auto pixelSize = pixelSizeOf(size, scale);
        if (!pixelSize)
            return pixelSize.error();
        auto [w, h] = pixelSize.value();
        // The pixels are written once, by the clear or the covering
        // background, rather than zeroed by Cairo and then painted over.
        int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w);
        auto* pixels = static_cast<unsigned char*>(std::malloc(std::size_t(stride) * std::size_t(h)));
        cairo_surface_t* surface
            = pixels ? cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, w, h, stride) : nullptr;
        static cairo_user_data_key_t pixelsKey;
        if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS
            || cairo_surface_set_user_data(surface, &pixelsKey, pixels, std::free) != CAIRO_STATUS_SUCCESS) {
            if (surface)
                cairo_surface_destroy(surface);
            std::free(pixels);
            return allocationError();
        }
        return surface;
    }

    void clearTo(cairo_t* cr, gfx::Color c)
    {
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), c.alpha());
        cairo_paint(cr);
        cairo_restore(cr);
    }

    std::shared_ptr<gfx::Image> finish(cairo_surface_t* surface, double scale)
    {
        cairo_surface_flush(surface);
        auto image = gfx::Image::fromSurface(surface, scale, gfx::AlphaInfo::PremultipliedFirst);
        cairo_surface_destroy(surface);
        return image;
    }

    // Draws what the window shows over the pixels of region (whole device
    // pixels) of surface, whose origin is the window's, leaving the rest as
    // it was. Every pixel of region is written. bounds keeps what the views
    // paint for the regions of one frame.
    void paintWindow(Window& window, cairo_surface_t* surface, double scale, gfx::Rect region,
        RenderOptions const& options, PaintBounds& bounds, bool allowHoles = true)
    {
        if (region.isNull() || region.isEmpty())
            return;
        CoverSearch search { region, allowHoles };
        auto toDevice = gfx::AffineTransform::makeScale(scale, scale);
        search.visit(window, toDevice, false, region, {});
        if (window.hasOverlayView())
            search.visit(window.overlayView(), toDevice, true, region, {});

        cairo_t* cr = cairo_create(surface);
        if (search.foundHoles.empty()) {
            cairo_rectangle(cr, region.minX(), region.minY(), region.width(), region.height());
        } else {
            // The holes are drawn on their own, as whole regions; the cover
            // then paints everything else.
            cairo_rectangle_int_t whole { int(region.minX()), int(region.minY()), int(region.width()),
                int(region.height()) };
            cairo_region_t* rest = cairo_region_create_rectangle(&whole);
            cairo_region_t* holes = cairo_region_create();
            for (auto const& h : search.foundHoles) {
                cairo_rectangle_int_t box { int(h.minX()), int(h.minY()), int(h.width()), int(h.height()) };
                cairo_region_union_rectangle(holes, &box);
            }
            cairo_region_subtract(rest, holes);
            for (int i = 0, n = cairo_region_num_rectangles(holes); i < n; ++i) {
                cairo_rectangle_int_t box;
                cairo_region_get_rectangle(holes, i, &box);
                paintWindow(window, surface, scale,
                    { double(box.x), double(box.y), double(box.width), double(box.height) }, options, bounds, false);
            }
            for (int i = 0, n = cairo_region_num_rectangles(rest); i < n; ++i) {
                cairo_rectangle_int_t box;
                cairo_region_get_rectangle(rest, i, &box);
                cairo_rectangle(cr, box.x, box.y, box.width, box.height);
            }
            cairo_region_destroy(holes);
            cairo_region_destroy(rest);
        }
        cairo_clip(cr);
        // Without a cover, an opaque square-cornered window background is
        // the region's first paint.
        bool cleared = false;
        if (!search.found) {
            auto bg = window.presentationBackgroundColor();
            cleared = bg && bg->alpha() >= 1 && window.layer().cornerRadius() <= 0 && window.presentationAlpha() >= 1;
            clearTo(cr, cleared ? *bg : gfx::Color::clear());
        }
        cairo_scale(cr, scale, scale);
        {
            gfx::CairoCanvas canvas(cr, scale);
            canvas.setKeepsScaledPictures(true);
            Painter painter(canvas, bounds);
            painter.setCover(search.found);
            // The window's own place is the screen's origin.
            painter.draw(window, false, cleared);
            if (window.hasOverlayView())
                painter.draw(window.overlayView(), true);
            if (options.statusBar)
                canvas.fill(gfx::Rect { 0, 0, window.bounds().width(), 20 }, gfx::Color::white(0.97, 0.9));
        }
        cairo_destroy(cr);
    }

}

gfx::Rect Renderer::contentRect(ContentMode mode, gfx::Size image, gfx::Rect b)
{
    double w = image.width, h = image.height;
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
        return b;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        if (w <= 0 || h <= 0)
            return b;
        double sx = b.width() / w, sy = b.height() / h;
        double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        double nw = w * s, nh = h * s;
        return { b.midX() - nw / 2, b.midY() - nh / 2, nw, nh };
    }
    case ContentMode::Center:
        return { b.midX() - w / 2, b.midY() - h / 2, w, h };
    case ContentMode::Top:
        return { b.midX() - w / 2, b.minY(), w, h };
    case ContentMode::Bottom:
        return { b.midX() - w / 2, b.maxY() - h, w, h };
    case ContentMode::Left:
        return { b.minX(), b.midY() - h / 2, w, h };
    case ContentMode::Right:
        return { b.maxX() - w, b.midY() - h / 2, w, h };
    case ContentMode::TopLeft:
        return { b.minX(), b.minY(), w, h };
    case ContentMode::TopRight:
        return { b.maxX() - w, b.minY(), w, h };
    case ContentMode::BottomLeft:
        return { b.minX(), b.maxY() - h, w, h };
    case ContentMode::BottomRight:
        return { b.maxX() - w, b.maxY() - h, w, h };
    }
    return b;
}

void Renderer::drawView(View& view, gfx::Canvas& canvas)
{
    PaintBounds bounds;
    Painter painter(canvas, bounds);
    painter.draw(view, true);
}

namespace {
    double scaleOr(double scale) { return scale > 0 && std::isfinite(scale) ? scale : Screen::main().scale(); }
}

core::Result<std::shared_ptr<gfx::Image>> Renderer::renderView(View& view, RenderOptions options)
{
    if (auto* w = view.window())
        w->commit();
    else
        view.layoutIfNeeded();
    std::function<void(View&)> display = [&](View& v) {
        v.displayIfNeeded();
        for (auto const& child : v.subviews())
            display(*child);
    };
    display(view);
    double scale = scaleOr(options.scale);
    auto surface = makeSurface(view.bounds().size, scale);
    if (!surface)
        return surface.error();
    cairo_surface_t* s = surface.value();
    cairo_t* cr = cairo_create(s);
    clearTo(cr, gfx::Color::clear());
    cairo_scale(cr, scale, scale);
    {
        gfx::CairoCanvas canvas(cr, scale);
        PaintBounds bounds;
        Painter painter(canvas, bounds);
        painter.draw(view, false);
    }
    cairo_destroy(cr);
    return finish(s, scale);
}

core::Result<void> Renderer::writePNG(gfx::Image const& image, std::string const& path)
{
    auto png = image.encodePNG();
    if (!png)
        return png.error();
    std::error_code ignored;
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, ignored);
    auto const& data = png.value();
    return core::writeFileAtomically(path, std::string_view(reinterpret_cast<char const*>(data.data()), data.size()));
}

core::Result<void> Renderer::writePNG(Window& window, std::string const& path, RenderOptions options)
{
    auto image = render(window, options);
    if (!image)
        return image.error();
    return writePNG(*image.value(), path);
}

namespace {

    // The whole device pixels around a rect.
    gfx::Rect outerPixels(gfx::Rect r)
    {
        if (r.isNull())
            return r;
        double x1 = std::floor(r.minX()), y1 = std::floor(r.minY());
        double x2 = std::ceil(r.maxX()), y2 = std::ceil(r.maxY());
        return { x1, y1, x2 - x1, y2 - y1 };
    }

    void appendColor(std::vector<double>& key, std::optional<gfx::Color> c)
    {
        if (!c) {
            key.push_back(-1);
            return;
        }
        key.insert(key.end(), { c->red(), c->green(), c->blue(), c->alpha() });
    }

    void appendTransform(std::vector<double>& key, gfx::AffineTransform const& t)
    {
        key.insert(key.end(), { t.a, t.b, t.c, t.d, t.tx, t.ty });
    }

    void appendRect(std::vector<double>& key, gfx::Rect r)
    {
        key.insert(key.end(), { r.origin.x, r.origin.y, r.size.width, r.size.height });
    }

    // Pointers stand for what they point at while a record holds them.
    double identity(void const* p) { return double(reinterpret_cast<std::uintptr_t>(p)); }

    // A view that clips to its rectangular bounds: a scroll of its bounds
    // moves the pixels of everything inside it alike.
    struct ScrollInfo {
        gfx::Point contentOnDevice; // where its content's origin lands
        gfx::Rect clip; // the device pixels it shows its content in
        // Where rounded clips above cut into clip: what shows there is not
        // the content alone, and does not move with it.
        std::vector<gfx::Rect> corners;
        // Its own paint looks the same moved (an opaque colour and nothing
        // else, no group above), and it sits on whole pixels.
        bool movable = false;
    };

    // A view's paint on the surface, as one frame drew it.
    struct PaintRecord {
        std::weak_ptr<Responder const> handle;
        std::size_t rank = 0; // in painting order
        gfx::Rect rect; // device pixels it can change
        // Everything its paint depends on but its bounds' origin. Inside a
        // clipping view, places are relative to that view's content, so a
        // scroll leaves the keys of its subviews as they were.
        std::vector<double> key;
        gfx::Point origin;
        std::optional<ScrollInfo> scroll;
        // The clipping views above it, nearest last.
        std::vector<View const*> scrollers;
        // Held so that no other image takes their addresses in the key.
        std::vector<std::shared_ptr<gfx::Image const>> images;
        // It blurs a shadow of what it draws, which reads around the region drawn.
        bool blurs = false;
        // It draws a scaled picture (contents, an image, a stretched shadow),
        // whose filtering Cairo lines up with the region drawn: its pixels
        // come out the same only when it is drawn whole and unmoved.
        bool filtered = false;
        // Where (device pixels): a picture's rect, a shadow's bands.
        std::vector<gfx::Rect> filteredRects;
    };
    using PaintRecords = std::unordered_map<View const*, PaintRecord>;

    class RecordWalk {
    public:
        struct Context {
            gfx::AffineTransform toDevice; // the superview's space to the surface's
            gfx::AffineTransform toKeySpace = gfx::AffineTransform::identity(); // the surface's to the keys'
            gfx::Rect clip;
            std::vector<double> inherited; // the keys of the clips and alpha groups above
            std::vector<View const*> scrollers;
            bool grouped = false;
            // The pixels every clip above shows whole, but for the corners of
            // rounded ones; a shape mask or a turned clip above.
            gfx::Rect whole;
            std::vector<gfx::Rect> corners;
            bool masked = false;
        };

        explicit RecordWalk(PaintRecords& records)
            : m_records(records)
        {
        }

        void visit(View const& view, bool applyPosition, Context const& context)
        {
            double alpha = view.presentationAlpha();
            if (view.isHidden() || alpha <= 0)
                return;
            auto local = localRectOf(view);
            auto m = (applyPosition ? presentationToSuperview(view)
                                    : gfx::AffineTransform::makeTranslation(-local.minX(), -local.minY()))
                         .concat(context.toDevice);
            auto const& layer = view.layer();
            PaintRecord record;
            record.handle = view.weak_from_this();
            record.rank = m_rank++;
            record.origin = local.origin;
            record.scrollers = context.scrollers;
            auto paint = clippedBounds(view, ownContentBounds(view)).unionWith(shadowBounds(view));
            record.rect = outerPixels(m.apply(paint)).intersection(context.clip);

            Context inner { m, context.toKeySpace, context.clip, context.inherited, context.scrollers,
                context.grouped || alpha < 1, context.whole, context.corners, context.masked };
            // Alpha groups and clips reach every subview.
            auto& below = inner.inherited;
            if (alpha < 1)
                below.insert(below.end(), { -2, identity(&view), alpha });
            // Where the bounds' origin is left out: the frame's place.
            auto frameToKeys = gfx::AffineTransform::makeTranslation(local.minX(), local.minY())
                                   .concat(m)
                                   .concat(context.toKeySpace);
            bool scroller = layer.masksToBounds() && !layer.mask() && layer.cornerRadius() <= 0 && m.b == 0 && m.c == 0;
            if (scroller) {
                below.insert(below.end(), { -3, identity(&view), local.width(), local.height() });
                auto shown = m.apply(local);
                inner.clip = inner.clip.intersection(outerPixels(shown));
                inner.toKeySpace = m.invert();
                inner.scrollers.push_back(&view);
                auto bg = view.presentationBackgroundColor();
                ScrollInfo info;
                info.contentOnDevice = m.apply(gfx::Point { 0, 0 });
                info.clip = CoverSearch::innerPixels(shown).intersection(context.whole);
                for (auto const& corner : context.corners)
                    if (auto cut = corner.intersection(info.clip); !cut.isNull() && !cut.isEmpty())
                        info.corners.push_back(cut);
                info.movable = !inner.grouped && !context.masked && bg && bg->alpha() >= 1 && layer.borderWidth() <= 0
                    && !layer.contents() && view.displayList().isEmpty() && layer.sublayers().empty()
                    && !hasShadow(layer) && outerPixels(shown) == CoverSearch::innerPixels(shown);
                record.scroll = info;
                inner.whole = inner.whole.intersection(CoverSearch::innerPixels(shown));
            } else if (layer.masksToBounds() || layer.mask()) {
                below.insert(below.end(), { -3, identity(&view), layer.cornerRadius() });
                appendTransform(below, frameToKeys);
                appendRect(below, local);
                if (layer.masksToBounds()) {
                    inner.clip = inner.clip.intersection(outerPixels(m.apply(local)));
                    if (m.b != 0 || m.c != 0) {
                        inner.masked = true;
                    } else {
                        inner.whole = inner.whole.intersection(CoverSearch::innerPixels(m.apply(local)));
                        auto corners = CoverSearch::cornerPixels(m, local, layer.cornerRadius());
                        inner.corners.insert(inner.corners.end(), corners.begin(), corners.end());
                    }
                }
                if (auto const& mask = layer.mask()) {
                    inner.masked = true;
                    auto maskPath = mask->maskPath();
                    appendPathKey(below, maskPath);
                    inner.clip = inner.clip.intersection(
                        outerPixels(m.apply(maskPath.bounds().offset(local.minX(), local.minY()))));
                }
            }

            auto& key = record.key;
            key = context.inherited;
            if (alpha < 1)
                key.insert(key.end(), { -2, alpha });
            appendTransform(key, frameToKeys);
            key.insert(key.end(), { local.width(), local.height(), double(scroller) });
            appendColor(key, view.presentationBackgroundColor());
            key.insert(key.end(), { layer.cornerRadius(), double(layer.masksToBounds()), layer.borderWidth() });
            appendColor(key, layer.borderColor());
            if (auto const& mask = layer.mask())
                appendPathKey(key, mask->maskPath());
            if (hasShadow(layer)) {
                key.insert(key.end(),
                    { layer.shadowOpacity(), layer.shadowRadius(), layer.shadowOffset().width,
                        layer.shadowOffset().height });
                appendColor(key, layer.shadowColor());
                if (layer.shadowPath())
                    appendPathKey(key, *layer.shadowPath());
            }
            key.push_back(-4);
            record.filtered = hasShadow(layer);
            if (auto const& image = layer.contents()) {
                if (!drawnStably(view, m, *image))
                    record.filtered = true;
                record.images.push_back(image);
                key.insert(key.end(), { identity(image.get()), double(int(view.contentMode())) });
                if (image->renderingMode() == gfx::RenderingMode::AlwaysTemplate)
                    appendColor(key, view.tintColor());
            }
            key.push_back(double(view.displayList().version()));
            for (auto const& op : view.displayList().ops()) {
                if (auto const* shadow = std::get_if<gfx::op::SetShadow>(&op); shadow && shadow->shadow)
                    record.blurs = true;
                if (std::holds_alternative<gfx::op::DrawImage>(op)
                    || std::holds_alternative<gfx::op::DrawLinearGradient>(op))
                    record.filtered = true;
            }
            appendSublayers(layer, record);
            if (record.filtered)
                record.filteredRects = filteredRects(view, m, context.clip, record);
            m_records.emplace(&view, std::move(record));

            for (auto const& child : view.subviews())
                visit(*child, true, inner);
        }

    private:
        // Whether a view's contents come out the same drawn in part or moved
        // by whole pixels (see setKeepsScaledPictures).
        static bool drawnStably(View const& view, gfx::AffineTransform const& m, gfx::Image const& image)
        {
            return image.renderingMode() != gfx::RenderingMode::AlwaysTemplate
                && gfx::CairoCanvas::drawsPictureStably(
                    m, Renderer::contentRect(view.contentMode(), image.size(), localRectOf(view)));
        }

        static std::vector<gfx::Rect> filteredRects(
            View const& view, gfx::AffineTransform const& m, gfx::Rect clip, PaintRecord const& record)
        {
            auto const& layer = view.layer();
            auto local = localRectOf(view);
            auto onSurface = [&](gfx::Rect r) { return outerPixels(m.apply(r.inset(-1, -1))).intersection(clip); };
            bool drawsOwn = !view.displayList().isEmpty() || !layer.sublayers().empty();
            if (drawsOwn)
                return { record.rect };
            std::vector<gfx::Rect> rects;
            if (auto const& image = layer.contents(); image && !drawnStably(view, m, *image)) {
                auto r = Renderer::contentRect(view.contentMode(), image->size(), local);
                if (layer.masksToBounds())
                    r = r.intersection(local);
                rects.push_back(onSurface(r));
            }
            if (hasShadow(layer)) {
                auto b = shadowShape(view, local).bounds();
                double offset = std::max(std::abs(layer.shadowOffset().width), std::abs(layer.shadowOffset().height));
                double reach = layer.shadowRadius() * 3 + 3 + offset;
                gfx::Rect shape;
                if (shadowShape(view, local).isRect(&shape) && b.width() > 8 * reach && b.height() > 8 * reach) {
                    // A large rectangle's shadow is drawn in bands along its edges,
                    // stretched only along them: under the rectangle they are clear.
                    auto band = [&](gfx::Rect r) { return outerPixels(m.apply(r)).intersection(clip); };
                    rects.push_back(band({ b.minX() - reach, b.minY() - reach, b.width() + 2 * reach, reach }));
                    rects.push_back(band({ b.minX() - reach, b.maxY(), b.width() + 2 * reach, reach }));
                    rects.push_back(band({ b.minX() - reach, b.minY(), reach, b.height() }));
                    rects.push_back(band({ b.maxX(), b.minY(), reach, b.height() }));
                } else {
                    rects.push_back(onSurface(shadowBounds(view)));
                }
            }
            std::erase_if(rects, [](gfx::Rect const& r) { return r.isNull() || r.isEmpty(); });
            return rects;
        }

        void appendSublayers(Layer const& layer, PaintRecord& record)
        {
            auto& key = record.key;
            key.push_back(-5);
            for (auto const& sub : layer.sublayers()) {
                if (!sub || sub->isHidden() || sub->opacity() <= 0)
                    continue;
                appendRect(key, sub->frame());
                appendTransform(key, sub->transform3D().affinePart());
                key.insert(key.end(),
                    { sub->opacity(), sub->cornerRadius(), double(sub->masksToBounds()), sub->borderWidth() });
                appendColor(key, sub->borderColor());
                appendColor(key, sub->backgroundColor());
                if (auto const& image = sub->contents()) {
                    record.images.push_back(image);
                    key.push_back(identity(image.get()));
                    record.filtered = true;
                }
                if (!sub->drawingBounds().isNull())
                    record.filtered = true;
                sub->appendDrawingKey(key);
                appendSublayers(*sub, record);
            }
            key.push_back(-6);
        }

        PaintRecords& m_records;
        std::size_t m_rank = 0;
    };

    // Overlapping rects into a few, whole pixels within the surface.
    std::vector<gfx::Rect> mergeRects(std::vector<gfx::Rect> rects, gfx::Rect surface)
    {
        std::vector<gfx::Rect> out;
        for (auto const& r : rects)
            if (auto p = outerPixels(r).intersection(surface); !p.isNull() && !p.isEmpty())
                out.push_back(p);
        auto area = [](gfx::Rect r) { return r.width() * r.height(); };
        for (bool merged = true; merged;) {
            merged = false;
            for (std::size_t i = 0; i < out.size() && !merged; ++i)
                for (std::size_t j = i + 1; j < out.size() && !merged; ++j) {
                    auto u = out[i].unionWith(out[j]);
                    // Apart, two regions cost a walk of the tree each.
                    if (out[i].intersects(out[j]) || area(u) <= 1.25 * (area(out[i]) + area(out[j])) + 4096) {
                        out[i] = u;
                        out.erase(out.begin() + std::ptrdiff_t(j));
                        merged = true;
                    }
                }
        }
        // Past a few, the two that waste least together become one.
        while (out.size() > 8) {
            std::size_t bi = 0, bj = 1;
            double best = INFINITY;
            for (std::size_t i = 0; i < out.size(); ++i)
                for (std::size_t j = i + 1; j < out.size(); ++j)
                    if (double waste = area(out[i].unionWith(out[j])) - area(out[i]) - area(out[j]); waste < best) {
                        best = waste;
                        bi = i;
                        bj = j;
                    }
            out[bi] = out[bi].unionWith(out[bj]);
            out.erase(out.begin() + std::ptrdiff_t(bj));
        }
        return out;
    }

    // The pixels of a clipping view's content moved on the surface: the
    // scroll of a frame.
    struct Blit {
        View const* view = nullptr;
        gfx::Rect clip;
        double dx = 0, dy = 0;
        std::vector<gfx::Rect> corners;

        bool moves(PaintRecord const& record) const
        {
            return std::find(record.scrollers.begin(), record.scrollers.end(), view) != record.scrollers.end();
        }
        // Where the blit put the pixels of a rect of the last frame.
        gfx::Rect moved(gfx::Rect r) const { return r.offset(dx, dy).intersection(clip); }
        // What the blit had no pixels for.
        std::vector<gfx::Rect> exposed() const
        {
            if (std::abs(dx) >= clip.width() || std::abs(dy) >= clip.height())
                return { clip };
            std::vector<gfx::Rect> strips;
            if (dy > 0)
                strips.push_back({ clip.minX(), clip.minY(), clip.width(), dy });
            if (dy < 0)
                strips.push_back({ clip.minX(), clip.maxY() + dy, clip.width(), -dy });
            if (dx > 0)
                strips.push_back({ clip.minX(), clip.minY(), dx, clip.height() });
            if (dx < 0)
                strips.push_back({ clip.maxX() + dx, clip.minY(), -dx, clip.height() });
            return strips;
        }
    };

    bool sameView(PaintRecord const& old, View const* view)
    {
        auto alive = old.handle.lock();
        return alive && alive.get() == view;
    }

    // A view whose bounds' origin alone moved by whole pixels, whose content
    // can move on the surface as it is; the largest such.
    std::optional<Blit> findBlit(PaintRecords const& before, PaintRecords const& after)
    {
        std::optional<Blit> best;
        for (auto const& [view, record] : after) {
            if (!record.scroll || !record.scroll->movable || record.scroll->clip.isNull())
                continue;
            auto it = before.find(view);
            if (it == before.end() || !sameView(it->second, view))
                continue;
            auto const& old = it->second;
            if (!old.scroll || !old.scroll->movable || old.key != record.key || old.origin == record.origin
                || old.scroll->clip != record.scroll->clip)
                continue;
            double dx = record.scroll->contentOnDevice.x - old.scroll->contentOnDevice.x;
            double dy = record.scroll->contentOnDevice.y - old.scroll->contentOnDevice.y;
            if (std::abs(dx - std::round(dx)) > 1e-6 || std::abs(dy - std::round(dy)) > 1e-6)
                continue;
            auto clip = record.scroll->clip;
            if (!best || clip.width() * clip.height() > best->clip.width() * best->clip.height())
                best = Blit { view, clip, std::round(dx), std::round(dy), record.scroll->corners };
        }
        return best;
    }

    // Moves the pixels of blit.clip by its offset; those moved in from
    // outside are left as they were.
    void applyBlit(cairo_surface_t* surface, Blit const& blit)
    {
        cairo_surface_flush(surface);
        auto to = blit.clip.intersection(blit.clip.offset(blit.dx, blit.dy));
        if (to.isNull() || to.isEmpty())
            return;
        unsigned char* data = cairo_image_surface_get_data(surface);
        auto stride = std::size_t(cairo_image_surface_get_stride(surface));
        int x = int(to.minX()), y = int(to.minY()), w = int(to.width()), h = int(to.height());
        int sx = x - int(blit.dx), sy = y - int(blit.dy);
        auto row = [&](int i) {
            std::memmove(data + std::size_t(y + i) * stride + std::size_t(x) * 4,
                data + std::size_t(sy + i) * stride + std::size_t(sx) * 4, std::size_t(w) * 4);
        };
        // Rows moving down are copied from the bottom up, so none is read after it was written.
        if (blit.dy > 0)
            for (int i = h - 1; i >= 0; --i)
                row(i);
        else
            for (int i = 0; i < h; ++i)
                row(i);
        cairo_surface_mark_dirty_rectangle(surface, x, y, w, h);
    }

    // The pixels that differ between two frames' records, once blit (if
    // any) moved the scrolled content.
    std::vector<gfx::Rect> damageBetween(
        PaintRecords const& before, PaintRecords const& after, std::optional<Blit> const& blit, gfx::Rect surface)
    {
        std::vector<gfx::Rect> damage;
        struct Kept {
            std::size_t before, after;
            gfx::Rect rect;
        };
        std::vector<Kept> kept;
        // Where a record of the last frame now has its pixels.
        auto oldRect = [&](PaintRecord const& record) {
            return blit && blit->moves(record) ? blit->moved(record.rect) : record.rect;
        };
        std::size_t scrolledBefore = 0, scrolledAfter = 0;
        if (blit) {
            for (auto const& r : blit->exposed())
                damage.push_back(r);
            // The corners of rounded clips above stay: what moved into them
            // and what they held, moved, are drawn again.
            for (auto const& c : blit->corners) {
                damage.push_back(c);
                damage.push_back(blit->moved(c));
            }
            scrolledBefore = before.at(blit->view).rank;
            scrolledAfter = after.at(blit->view).rank;
        }
        bool blurred = false;
        for (auto const& [view, record] : after) {
            auto it = before.find(view);
            bool known = it != before.end() && sameView(it->second, view);
            if (known && blit && view == blit->view) {
                kept.push_back({ it->second.rank, record.rank, record.rect });
                continue;
            }
            // What lies over the scrolled content was moved with it.
            if (blit && !blit->moves(record) && record.rank > scrolledAfter)
                damage.push_back(record.rect.intersection(blit->clip));
            if (!known) {
                damage.push_back(record.rect);
                if (it != before.end())
                    damage.push_back(oldRect(it->second));
            } else if (it->second.key != record.key || it->second.origin != record.origin) {
                damage.push_back(record.rect);
                damage.push_back(oldRect(it->second));
            } else {
                kept.push_back({ it->second.rank, record.rank, record.rect });
                if (blit && blit->moves(record))
                    for (auto const& f : record.filteredRects)
                        damage.push_back(f);
                continue;
            }
            blurred = blurred || record.blurs || (it != before.end() && it->second.blurs);
        }
        for (auto const& [view, record] : before) {
            if (blit && !blit->moves(record) && record.rank > scrolledBefore)
                damage.push_back(blit->moved(record.rect));
            auto it = after.find(view);
            if (it == after.end() || !sameView(record, view)) {
                damage.push_back(oldRect(record));
                blurred = blurred || record.blurs;
            }
        }
        // Views that stayed but changed places in the painting order show
        // differently where they overlap.
        for (std::size_t i = 0; i < kept.size(); ++i)
            for (std::size_t j = i + 1; j < kept.size(); ++j)
                if ((kept[i].before < kept[j].before) != (kept[i].after < kept[j].after))
                    if (auto overlap = kept[i].rect.intersection(kept[j].rect); !overlap.isNull())
                        damage.push_back(overlap);
        auto merged = mergeRects(std::move(damage), surface);
        // A scaled picture partly in the damage is drawn whole.
        for (bool grown = true; grown;) {
            grown = false;
            for (auto const& [view, record] : after)
                for (auto const& f : record.filteredRects)
                    for (auto const& r : merged)
                        if (r.intersects(f) && !r.contains(f)) {
                            merged.push_back(f);
                            grown = true;
                            break;
                        }
            if (grown)
                merged = mergeRects(std::move(merged), surface);
        }
        // A blurred shadow drawn in part would lack what lies around the
        // part: an unchanged one under the damage takes the damage whole.
        if (!merged.empty() && !blurred)
            for (auto const& [view, record] : after)
                if (record.blurs)
                    for (auto const& r : merged)
                        if (r.intersects(record.rect))
                            blurred = true;
        if (blurred && !merged.empty())
            return { surface };
        return merged;
    }

    // Presentation values are read at one instant while a frame is drawn.
    struct PresentationInstant {
        PresentationInstant() { Animator::shared().setPresentationTime(core::Clock::nowSeconds()); }
        ~PresentationInstant() { Animator::shared().setPresentationTime(std::nullopt); }
        PresentationInstant(PresentationInstant const&) = delete;
        PresentationInstant& operator=(PresentationInstant const&) = delete;
    };

    void recordWindow(Window& window, double scale, gfx::Rect surface, PaintRecords& records)
    {
        RecordWalk walk(records);
        RecordWalk::Context root;
        root.toDevice = gfx::AffineTransform::makeScale(scale, scale);
        root.clip = surface;
        root.whole = surface;
        walk.visit(window, false, root);
        if (window.hasOverlayView())
            walk.visit(window.overlayView(), true, root);
    }

    // Draws the rects (whole device pixels, apart) of surface.
    void paintRegions(Window& window, cairo_surface_t* surface, double scale, std::vector<gfx::Rect> const& rects,
        RenderOptions const& options)
    {
        // Reckoned once for all the rects.
        PaintBounds bounds;
        for (auto const& r : rects)
            paintWindow(window, surface, scale, r, options, bounds);
    }

}

core::Result<std::shared_ptr<gfx::Image>> Renderer::render(Window& window, RenderOptions options)
{
    window.commit();
    PresentationInstant instant;
    double scale = scaleOr(options.scale);
    auto surface = makeSurface(window.bounds().size, scale);
    if (!surface)
        return surface.error();
    cairo_surface_t* s = surface.value();
    gfx::Rect whole { 0, 0, double(cairo_image_surface_get_width(s)), double(cairo_image_surface_get_height(s)) };
    paintRegions(window, s, scale, { whole }, options);
    return finish(s, scale);
}

struct FrameRenderer::Impl {
    double scale = 0;
    double drawnScale = 1;
    // The surface's rows lie in a buffer taller by half a surface (6 MB in
    // a tablet's window), so that a scroll of the whole surface moves where
    // the surface starts in it rather than its pixels: most steps of the
    // front then move none (moving its 12 MB took a third of a step), and
    // one in about ten steps of 40 points moves them all, back to the
    // buffer's other end.
    std::unique_ptr<unsigned char, decltype(&std::free)> buffer { nullptr, std::free };
    int spareRows = 0;
    int firstRow = 0; // the surface's first row in the buffer
    cairo_surface_t* surface = nullptr;
    PaintRecords records;
    std::vector<gfx::Rect> drawn;
    bool whole = true;
    bool statusBar = false;

    ~Impl()
    {
        if (surface)
            cairo_surface_destroy(surface);
    }

    core::Result<void> allocate(int width, int height)
    {
        if (surface)
            cairo_surface_destroy(surface);
        surface = nullptr;
        int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
        spareRows = height / 2;
        firstRow = 0;
        // Zeroed pages that stay untouched until a scroll reaches them.
        buffer.reset(
            static_cast<unsigned char*>(std::calloc(std::size_t(stride) * std::size_t(height + spareRows), 1)));
        if (!buffer)
            return allocationError();
        return placeSurface(width, height);
    }

    // The surface over the buffer from firstRow.
    core::Result<void> placeSurface(int width, int height)
    {
        if (surface)
            cairo_surface_destroy(surface);
        int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
        surface = cairo_image_surface_create_for_data(
            buffer.get() + std::size_t(firstRow) * std::size_t(stride), CAIRO_FORMAT_ARGB32, width, height, stride);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            surface = nullptr;
            return allocationError();
        }
        return {};
    }

    // Moves the pixels of blit.clip by its offset, those moved in from
    // outside left as they were; a vertical scroll of the whole surface
    // moves the surface in the buffer instead, while the buffer has rows
    // to spare that way, the rows it has no pixels for left unwritten.
    core::Result<void> move(Blit const& blit)
    {
        int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
        if (blit.dx != 0 || blit.clip != surfaceRect()) {
            applyBlit(surface, blit);
            return {};
        }
        cairo_surface_flush(surface);
        int dy = int(blit.dy);
        int from = firstRow;
        firstRow = from - dy;
        if (firstRow < 0 || firstRow > spareRows) {
            // Back to the end the scroll moves away from.
            firstRow = dy < 0 ? 0 : spareRows;
            auto stride = std::size_t(cairo_image_surface_get_stride(surface));
            int y = std::max(0, dy), rows = height - std::abs(dy);
            if (rows > 0)
                std::memmove(buffer.get() + std::size_t(firstRow + y) * stride,
                    buffer.get() + std::size_t(from + y - dy) * stride, std::size_t(rows) * stride);
        }
        return placeSurface(width, height);
    }

    gfx::Rect surfaceRect() const
    {
        return { 0, 0, double(cairo_image_surface_get_width(surface)),
            double(cairo_image_surface_get_height(surface)) };
    }
};

FrameRenderer::FrameRenderer(double scale)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->scale = scale;
}

FrameRenderer::~FrameRenderer() = default;

void FrameRenderer::invalidate() { m_impl->whole = true; }

core::Result<std::vector<gfx::Rect>> FrameRenderer::draw(Window& window, RenderOptions options)
{
    auto& impl = *m_impl;
    window.commit();
    PresentationInstant instant;
    double scale = scaleOr(options.scale > 0 ? options.scale : impl.scale);
    auto size = window.bounds().size;
    int width = int(std::ceil(size.width * scale - 1e-9)), height = int(std::ceil(size.height * scale - 1e-9));
    if (!impl.surface || width != cairo_image_surface_get_width(impl.surface)
        || height != cairo_image_surface_get_height(impl.surface)) {
        auto pixelSize = pixelSizeOf(size, scale);
        if (!pixelSize)
            return pixelSize.error();
        if (auto made = impl.allocate(width, height); !made)
            return made.error();
        impl.whole = true;
    }
    if (scale != impl.drawnScale) {
        impl.drawnScale = scale;
        impl.whole = true;
    }
    if (options.statusBar != impl.statusBar) {
        impl.statusBar = options.statusBar;
        impl.whole = true;
    }
    auto surface = impl.surfaceRect();
    PaintRecords records;
    recordWindow(window, scale, surface, records);
    std::vector<gfx::Rect> rects;
    std::vector<gfx::Rect> changed;
    if (impl.whole) {
        rects = { surface };
    } else {
        auto blit = findBlit(impl.records, records);
        rects = damageBetween(impl.records, records, blit, surface);
        // A frame that redraws everything has no use for the move.
        if (blit && !(rects.size() == 1 && rects.front() == surface)) {
            if (auto moved = impl.move(*blit); !moved)
                return moved.error();
            changed = rects;
            changed.push_back(blit->clip);
            changed = mergeRects(std::move(changed), surface);
        }
    }
    paintRegions(window, impl.surface, scale, rects, options);
    impl.records = std::move(records);
    impl.whole = false;
    cairo_surface_flush(impl.surface);
    impl.drawn = rects;
    return changed.empty() ? rects : changed;
}

unsigned char const* FrameRenderer::pixels() const
{
    return m_impl->surface ? cairo_image_surface_get_data(m_impl->surface) : nullptr;
}

std::vector<gfx::Rect> const& FrameRenderer::drawnRects() const { return m_impl->drawn; }

int FrameRenderer::stride() const { return m_impl->surface ? cairo_image_surface_get_stride(m_impl->surface) : 0; }

int FrameRenderer::pixelWidth() const { return m_impl->surface ? cairo_image_surface_get_width(m_impl->surface) : 0; }

int FrameRenderer::pixelHeight() const { return m_impl->surface ? cairo_image_surface_get_height(m_impl->surface) : 0; }

std::shared_ptr<gfx::Image> FrameRenderer::image() const
{
    auto& impl = *m_impl;
    if (!impl.surface)
        return nullptr;
    double scale = impl.drawnScale;
    auto copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth(), pixelHeight());
    cairo_t* cr = cairo_create(copy);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, impl.surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return finish(copy, scale);
}
}
