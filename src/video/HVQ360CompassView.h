#pragma once

#include "platform/ui/View.h"

#include <memory>

class HVQ360CompassView;

class HVQ360CompassViewDelegate {
public:
    virtual ~HVQ360CompassViewDelegate() = default;
    virtual void compassViewWasTapped(HVQ360CompassView&) = 0;
};

// The compass of a 360-degree video: a ring with a cone that points where
// the camera looks, relative to where the video started (up is the start).
class HVQ360CompassView : public ui::View {
public:
    explicit HVQ360CompassView(gfx::Rect frame = {});

    float angle() const { return m_angle; }
    // Radians; the cone turns clockwise as the heading turns right.
    void setAngle(float angle);
    // 0 filled, 1 gradient.
    int coneAppearance() const { return m_coneAppearance; }
    void setConeAppearance(int appearance, bool animated = false);
    void setDelegate(std::weak_ptr<HVQ360CompassViewDelegate> delegate) { m_delegate = std::move(delegate); }
    void handleSingleTap();

    void drawRect(gfx::Rect rect, gfx::Canvas& canvas) override;

private:
    float m_angle = 0;
    int m_coneAppearance = 0;
    std::weak_ptr<HVQ360CompassViewDelegate> m_delegate;
};
