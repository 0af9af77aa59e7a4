/*
 * Joins a reusable collection view to the touch-down interface, so a front can ask a touched view
 * for its index path and represented object. Whoever creates the view calls the init step, then
 * sets the path, object and delegate that callbacks rely on.
 */
#pragma once

#include "fronts/HVQTappableView.h"

#include "foundation/HVQTouchDownGestureRecognizer.h"

#include "platform/ui/CollectionView.h"

// The base of the front's tappable supplementary views: dims while a
// finger is down, comes back with an animation, and reports state changes
// and taps to its delegate.
class HVQSupplementaryView : public ui::CollectionReusableView, public HVQTouchDownView {
public:
    using ui::CollectionReusableView::CollectionReusableView;
    // Call once after construction, since the inherited constructors attach no recognizer. It
    // overwrites the duration and alpha, so custom values must be set afterwards.
    void didInit();

    std::optional<ui::IndexPath> indexPath() const override { return m_indexPath; }
    void setIndexPath(std::optional<ui::IndexPath> indexPath) override { m_indexPath = indexPath; }
    std::shared_ptr<HVQModelObject> representedObject() const override { return m_representedObject; }
    void setRepresentedObject(std::shared_ptr<HVQModelObject> object) override
    {
        m_representedObject = std::move(object);
    }
    std::shared_ptr<HVQTappableViewDelegate> delegate() const override { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<HVQTappableViewDelegate> delegate) override { m_delegate = std::move(delegate); }

    double animationDuration() const { return m_animationDuration; }
    void setAnimationDuration(double seconds) { m_animationDuration = seconds; }
    double highlightedAlpha() const { return m_highlightedAlpha; }
    void setHighlightedAlpha(double alpha) { m_highlightedAlpha = alpha; }
    std::shared_ptr<HVQTouchDownGestureRecognizer> const& touchDownGestureRecognizer() const
    {
        return m_touchDownGestureRecognizer;
    }

    // The view must already be owned by a shared_ptr, because the handler calls shared_from_this.
    void handleTouch(HVQTouchDownGestureRecognizer& recognizer);

private:
    // Weak, so the view does not keep its delegate alive; once that is gone, touches still change
    // the alpha but are reported to nobody.
    std::weak_ptr<HVQTappableViewDelegate> m_delegate;
    std::optional<ui::IndexPath> m_indexPath;
    std::shared_ptr<HVQModelObject> m_representedObject;
    double m_animationDuration = 0;
    double m_highlightedAlpha = 1;
    std::shared_ptr<HVQTouchDownGestureRecognizer> m_touchDownGestureRecognizer;
};
