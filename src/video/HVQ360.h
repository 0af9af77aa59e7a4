#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/ui/GestureRecognizer.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace core {
class Timer;
}
namespace media {
class PlayerView;
}
namespace ui {
class View;
}

// Bits of the axes a camera may turn about.
enum HVQ360PanningAxes : int {
    HVQ360PanningAxesNone = 0,
    HVQ360PanningAxesHorizontal = 1,
    HVQ360PanningAxesVertical = 2,
    HVQ360PanningAxesBoth = 3,
};

// Radians per second about the device's axes.
struct HVQ360DeviceMotion {
    double rotationRateX = 0, rotationRateY = 0, rotationRateZ = 0;
};

// Where device motion comes from. The desktop has no motion sensor, so a
// test or a script drives the source; without one there is no device motion.
class HVQ360DeviceMotionSource {
public:
    virtual ~HVQ360DeviceMotionSource() = default;
    virtual void startDeviceMotionUpdates(double interval) = 0;
    virtual void stopDeviceMotionUpdates() = 0;
    virtual bool isDeviceMotionActive() const = 0;
    virtual std::optional<HVQ360DeviceMotion> deviceMotion() const = 0;
};

// A source whose motion is set by hand.
class HVQ360ScriptedMotionSource : public HVQ360DeviceMotionSource {
public:
    void setDeviceMotion(std::optional<HVQ360DeviceMotion> motion) { m_motion = motion; }
    double updateInterval() const { return m_interval; }
    void startDeviceMotionUpdates(double interval) override
    {
        m_interval = interval;
        m_active = true;
    }
    void stopDeviceMotionUpdates() override { m_active = false; }
    bool isDeviceMotionActive() const override { return m_active; }
    std::optional<HVQ360DeviceMotion> deviceMotion() const override { return m_active ? m_motion : std::nullopt; }

private:
    std::optional<HVQ360DeviceMotion> m_motion;
    double m_interval = 0;
    bool m_active = false;
};

class HVQ360MotionManagement {
public:
    virtual ~HVQ360MotionManagement() = default;
    // The token stops the updates again.
    virtual std::string startUpdating(double preferredInterval) = 0;
    virtual void stopUpdating(std::string const& token) = 0;
    virtual bool isDeviceMotionAvailable() const = 0;
    virtual bool isDeviceMotionActive() const = 0;
    virtual std::optional<HVQ360DeviceMotion> deviceMotion() const = 0;
};

// The process's one motion source, shared by every 360-degree player; its
// updates run while at least one player observes. Main thread only.
class HVQ360MotionManager : public HVQ360MotionManagement {
public:
    static std::shared_ptr<HVQ360MotionManager> const& sharedManager();

    void setDeviceMotionSource(std::shared_ptr<HVQ360DeviceMotionSource> source);
    std::size_t numberOfObservers() const { return m_observers.size(); }
    // The smallest preferred interval, 1/60 s without observers.
    double resolvedUpdateInterval() const;

    std::string startUpdating(double preferredInterval) override;
    void stopUpdating(std::string const& token) override;
    bool isDeviceMotionAvailable() const override { return m_source != nullptr; }
    bool isDeviceMotionActive() const override { return m_source && m_source->isDeviceMotionActive(); }
    std::optional<HVQ360DeviceMotion> deviceMotion() const override
    {
        return m_source ? m_source->deviceMotion() : std::nullopt;
    }

private:
    std::map<std::string, double> m_observers;
    std::uint64_t m_nextToken = 1;
    std::shared_ptr<HVQ360DeviceMotionSource> m_source;
};

class HVQ360CameraControllerDelegate {
public:
    virtual ~HVQ360CameraControllerDelegate() = default;
    // method: 0 device motion, 1 touch.
    virtual void cameraControllerUserInitiallyMovedCameraViaMethod(int method) = 0;
};

// Turns the camera of a 360-degree view by device motion and by dragging,
// sets its field of view for the view's shape and reports the compass angle.
// Main thread only.
class HVQ360CameraController : public ui::GestureRecognizerDelegate,
                               public std::enable_shared_from_this<HVQ360CameraController> {
public:
    // The pan recognizer goes on touchView (the view that receives the
    // touches over the picture); the camera is sceneView's.
    static std::shared_ptr<HVQ360CameraController> make(std::shared_ptr<media::PlayerView> sceneView,
        std::shared_ptr<ui::View> touchView, std::shared_ptr<HVQ360MotionManagement> motionManager);
    ~HVQ360CameraController() override;

    void startMotionUpdates();
    void stopMotionUpdates();
    // One step of device motion; the controller runs it sixty times a second
    // while motion updates run.
    void updateCameraAngleForCurrentDeviceMotion();
    void handlePan(ui::PanGestureRecognizer& recognizer);
    void updateCameraFOV(gfx::Size size);
    void reorientVerticalCameraAngleToHorizon(bool animated);
    // The heading from where the video started, radians in (-2pi, 2pi).
    float compassAngle() const;

    gfx::Point currentPosition() const { return m_position; } // x yaw, y pitch
    double fieldOfView() const { return m_fieldOfView; }
    int allowedDeviceMotionPanningAxes() const { return m_motionAxes; }
    int allowedPanGesturePanningAxes() const { return m_panAxes; }
    void setAllowedDeviceMotionPanningAxes(int axes);
    void setAllowedPanGesturePanningAxes(int axes);
    void setCompassAngleUpdateBlock(std::function<void(float)> block) { m_compassBlock = std::move(block); }
    void setDelegate(std::weak_ptr<HVQ360CameraControllerDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<ui::PanGestureRecognizer> const& panRecognizer() const { return m_panRecognizer; }

    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;

    static double fieldOfViewForSize(gfx::Size size);

private:
    HVQ360CameraController(
        std::shared_ptr<media::PlayerView> sceneView, std::shared_ptr<HVQ360MotionManagement> motionManager);
    void apply(gfx::Point position);
    void reportInitialCameraMovementIfNeededViaMethod(int method);

    std::weak_ptr<media::PlayerView> m_sceneView;
    std::weak_ptr<ui::View> m_touchView;
    std::shared_ptr<HVQ360MotionManagement> m_motionManager;
    std::optional<std::string> m_motionUpdateToken;
    std::shared_ptr<core::Timer> m_motionTimer;
    std::shared_ptr<ui::PanGestureRecognizer> m_panRecognizer;
    int m_motionAxes = HVQ360PanningAxesBoth;
    int m_panAxes = HVQ360PanningAxesBoth;
    gfx::Point m_position;
    gfx::Point m_rotateStart, m_rotateCurrent, m_rotateDelta;
    double m_fieldOfView = 60;
    bool m_hasReportedInitialCameraMovement = false;
    std::weak_ptr<HVQ360CameraControllerDelegate> m_delegate;
    std::function<void(float)> m_compassBlock;
};
