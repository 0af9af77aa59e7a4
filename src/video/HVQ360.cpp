/*
 * Steers the camera of a 360-degree video from pan gestures and device motion. Both inputs add to
 * one position, yaw in x and pitch in y, in radians; it is restricted to the allowed axes and
 * handed to apply(), which updates the scene view and then the compass. Motion is polled by a
 * repeating timer while updates are on. The motion manager shares one source among observers known
 * by tokens, and runs it only while there is at least one. The first real movement is reported to
 * the delegate once.
 */
#include "video/HVQ360.h"

#include "platform/core/Make.h"
#include "platform/core/Timer.h"
#include "platform/media/PlayerView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double halfPi = 1.5707964; // the pitch's bound, as the scene graph keeps it in floats
constexpr double motionInterval = 1.0 / 60;

}

// MARK: - Motion manager

std::shared_ptr<HVQ360MotionManager> const& HVQ360MotionManager::sharedManager()
{
    static auto const manager = std::make_shared<HVQ360MotionManager>();
    return manager;
}

void HVQ360MotionManager::setDeviceMotionSource(std::shared_ptr<HVQ360DeviceMotionSource> source)
{
    // Observers outlive a change of source: the old one is stopped before it is let go, and the
    // new one starts at once if anybody is still observing.
    if (m_source && !m_observers.empty())
        m_source->stopDeviceMotionUpdates();
    m_source = std::move(source);
    if (m_source && !m_observers.empty())
        m_source->startDeviceMotionUpdates(resolvedUpdateInterval());
}

double HVQ360MotionManager::resolvedUpdateInterval() const
{
    if (m_observers.empty())
        return motionInterval;
    double smallest = m_observers.begin()->second;
    for (auto const& [token, interval] : m_observers)
        smallest = std::min(smallest, interval);
    return smallest;
}

std::string HVQ360MotionManager::startUpdating(double preferredInterval)
{
    std::string token = "motion-" + std::to_string(m_nextToken++);
    // This has to be read before the insertion below, after which the map is never empty. The
    // interval is resolved after it, so that it counts the new observer.
    bool first = m_observers.empty();
    m_observers[token] = preferredInterval;
    if (m_source && first)
        m_source->startDeviceMotionUpdates(resolvedUpdateInterval());
    return token;
}

void HVQ360MotionManager::stopUpdating(std::string const& token)
{
    // An unknown or already removed token ends here, so stopping twice with one token cannot stop
    // the source again.
    if (!m_observers.erase(token))
        return;
    if (m_source && m_observers.empty())
        m_source->stopDeviceMotionUpdates();
}

// MARK: - Camera

std::shared_ptr<HVQ360CameraController> HVQ360CameraController::make(std::shared_ptr<media::PlayerView> sceneView,
    std::shared_ptr<ui::View> touchView, std::shared_ptr<HVQ360MotionManagement> motionManager)
{
    auto controller = std::shared_ptr<HVQ360CameraController>(
        new HVQ360CameraController(std::move(sceneView), std::move(motionManager)));
    // The controller owns the recognizer, so a strong pointer in the handler would form a cycle
    // and keep both alive.
    std::weak_ptr<HVQ360CameraController> weak = controller;
    controller->m_panRecognizer = core::make<ui::PanGestureRecognizer>([weak](ui::GestureRecognizer& recognizer) {
        if (auto self = weak.lock())
            self->handlePan(static_cast<ui::PanGestureRecognizer&>(recognizer));
    });
    controller->m_panRecognizer->setDelegate(controller);
    if (touchView) {
        touchView->addGestureRecognizer(controller->m_panRecognizer);
        controller->m_touchView = touchView;
    }
    controller->apply({ 0, 0 });
    return controller;
}

HVQ360CameraController::HVQ360CameraController(
    std::shared_ptr<media::PlayerView> sceneView, std::shared_ptr<HVQ360MotionManagement> motionManager)
    : m_sceneView(std::move(sceneView))
    , m_motionManager(std::move(motionManager))
{
}

HVQ360CameraController::~HVQ360CameraController()
{
    // The touch view may outlive the controller, so the recognizer is taken off it, and the motion
    // token is given back.
    stopMotionUpdates();
    if (auto view = m_touchView.lock())
        view->removeGestureRecognizer(m_panRecognizer.get());
}

void HVQ360CameraController::startMotionUpdates()
{
    // A held token means updates are already running; a second start would otherwise overwrite the
    // token and leave its observer registered.
    if (m_motionUpdateToken || !m_motionManager)
        return;
    m_motionUpdateToken = m_motionManager->startUpdating(motionInterval);
    std::weak_ptr<HVQ360CameraController> weak = weak_from_this();
    // In place of the scene renderer's frame callback.
    m_motionTimer = core::Timer::scheduled(motionInterval, true, [weak](core::Timer&) {
        if (auto self = weak.lock())
            self->updateCameraAngleForCurrentDeviceMotion();
    });
}

void HVQ360CameraController::stopMotionUpdates()
{
    if (m_motionTimer)
        m_motionTimer->invalidate();
    m_motionTimer.reset();
    if (m_motionUpdateToken && m_motionManager)
        m_motionManager->stopUpdating(*m_motionUpdateToken);
    m_motionUpdateToken.reset();
}

void HVQ360CameraController::apply(gfx::Point position)
{
    m_position = position;
    if (auto view = m_sceneView.lock())
        view->setSphericalCamera(media::SphericalCamera { m_position.x, m_position.y, m_fieldOfView });
    if (m_compassBlock)
        m_compassBlock(compassAngle());
}

namespace {

gfx::Point restricted(gfx::Point position, int axes, bool clampPitch)
{
    // A barred axis goes back to 0 instead of staying where it was. Yaw has no bound and may grow
    // past a full turn.
    if (!(axes & HVQ360PanningAxesHorizontal))
        position.x = 0;
    if (!(axes & HVQ360PanningAxesVertical))
        position.y = 0;
    else if (clampPitch)
        position.y = std::clamp(position.y, -halfPi, halfPi);
    return position;
}

}

void HVQ360CameraController::updateCameraAngleForCurrentDeviceMotion()
{
    auto motion = m_motionManager ? m_motionManager->deviceMotion() : std::nullopt;
    double x = motion ? motion->rotationRateX : 0, y = motion ? motion->rotationRateY : 0;
    // Below this a still device drifts; it counts as still.
    if (std::fabs(x) < 0.12)
        x = 0;
    if (std::fabs(y) < 0.12)
        y = 0;
    constexpr double step = 0.02;
    auto position = m_position;
    // The rotation rates belong to the device's own axes. Upright, turning about y moves the yaw
    // and about x the pitch; in landscape the two swap, with opposite signs for the two landscape
    // sides. A rate of 0.5 adds 0.01 per tick.
    switch (ui::Screen::main().interfaceOrientation()) {
    case ui::InterfaceOrientation::LandscapeRight:
        position.x += x * step;
        position.y -= y * step;
        break;
    case ui::InterfaceOrientation::LandscapeLeft:
        position.x -= x * step;
        position.y += y * step;
        break;
    default:
        position.x += y * step;
        position.y += x * step;
        break;
    }
    apply(restricted(position, m_motionAxes, true));
    // Small motion is not reported: yaw 0.6 with pitch 0.4 is a distance of 0.72 and stays silent,
    // while 0.6 with 0.5 is 0.78 and reports. A pan reports at its first change.
    if (std::hypot(m_position.x, m_position.y) > 0.75)
        reportInitialCameraMovementIfNeededViaMethod(0);
}

void HVQ360CameraController::handlePan(ui::PanGestureRecognizer& recognizer)
{
    auto view = m_sceneView.lock();
    if (!view)
        return;
    switch (recognizer.state()) {
    case ui::GestureRecognizerState::Began:
        m_rotateStart = recognizer.locationInView(view.get());
        break;
    case ui::GestureRecognizerState::Changed: {
        m_rotateCurrent = recognizer.locationInView(view.get());
        m_rotateDelta = { m_rotateCurrent.x - m_rotateStart.x, m_rotateCurrent.y - m_rotateStart.y };
        // The start follows the finger, so each delta covers only the move since the last event
        // and can be added to the position.
        m_rotateStart = m_rotateCurrent;
        double width = view->bounds().size.width, height = view->bounds().size.height;
        if (width <= 0 || height <= 0)
            return;
        auto position = m_position;
        // A drag across the full width turns the yaw by pi, so 100 points in a 400-point view turn
        // it by pi / 4. A full-height drag is worth 0.8 pi of pitch before the clamp.
        position.x += m_rotateDelta.x * 2 * pi / width * 0.5;
        position.y += m_rotateDelta.y * 2 * pi / height * 0.4;
        apply(restricted(position, m_panAxes, true));
        reportInitialCameraMovementIfNeededViaMethod(1);
        break;
    }
    default:
        break;
    }
}

double HVQ360CameraController::fieldOfViewForSize(gfx::Size size)
{
    if (!(size.height > 0))
        return 60;
    // A wider view gets a smaller angle: 16:9 gives about 59.9 and 9:16 about 100. A ratio of 2.5
    // would give about 36 and is raised to 40.
    return std::clamp(118.59924 - 33.01366 * (size.width / size.height), 40.0, 120.0);
}

void HVQ360CameraController::updateCameraFOV(gfx::Size size)
{
    m_fieldOfView = fieldOfViewForSize(size);
    apply(m_position);
}

void HVQ360CameraController::reorientVerticalCameraAngleToHorizon(bool)
{
    // Animations complete at once here, so the turn is immediate either way.
    apply({ m_position.x, 0 });
}

float HVQ360CameraController::compassAngle() const
{
    float yaw = float(m_position.x);
    // std::fmod keeps the sign, so a yaw of 7 gives about -0.717. A result within 0.0001 of a full
    // turn, as float rounding can leave, is answered as 0.
    float angle = std::fmod(0.0f - yaw, float(2 * pi));
    if (std::fabs(std::fabs(angle) - float(2 * pi)) <= 0.0001f)
        return 0;
    return angle;
}

void HVQ360CameraController::setAllowedDeviceMotionPanningAxes(int axes)
{
    if (axes == m_motionAxes)
        return;
    m_motionAxes = axes;
    // Applied at once, so a newly barred axis returns to 0 without waiting for the next movement.
    apply(restricted(m_position, axes, false));
}

void HVQ360CameraController::setAllowedPanGesturePanningAxes(int axes)
{
    if (axes == m_panAxes)
        return;
    m_panAxes = axes;
    apply(restricted(m_position, axes, false));
}

bool HVQ360CameraController::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer)
{
    if (m_panAxes == HVQ360PanningAxesBoth)
        return true;
    auto* pan = dynamic_cast<ui::PanGestureRecognizer*>(&recognizer);
    if (!pan)
        return true;
    // With one axis allowed, a pan begins only if it runs nearly along it: 40 across and 8 down is
    // 0.2 and begins, 40 and 12 is 0.3 and does not. The test against 0 comes first to keep the
    // division valid.
    auto translation = pan->translationInView(pan->view());
    if (m_panAxes & HVQ360PanningAxesHorizontal)
        return translation.x != 0 && std::fabs(translation.y / translation.x) < 0.25;
    if (m_panAxes & HVQ360PanningAxesVertical)
        return translation.y != 0 && std::fabs(translation.x / translation.y) < 0.25;
    return false;
}

void HVQ360CameraController::reportInitialCameraMovementIfNeededViaMethod(int method)
{
    if (m_hasReportedInitialCameraMovement)
        return;
    // Set before the delegate is looked up, so a movement made without a delegate also uses up the
    // one report.
    m_hasReportedInitialCameraMovement = true;
    if (auto delegate = m_delegate.lock())
        delegate->cameraControllerUserInitiallyMovedCameraViaMethod(method);
}
