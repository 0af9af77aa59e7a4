#pragma once

#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/Forward.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ui {

// Immediate (the tests' default): model values change at once and the
// completion runs on the next run-loop turn with true. Timed: the
// presentation values move over [start + delay, start + delay + duration]
// on core::Clock with the curve, and the completion runs at the end.
enum class AnimationMode { Immediate, Timed };

using AnimatedValue = std::variant<gfx::Rect, gfx::Point, gfx::AffineTransform, double, std::optional<gfx::Color>>;

struct AnimatedChange {
    std::weak_ptr<View> view;
    std::string property; // "bounds", "center", "transform", "alpha", "backgroundColor"
    AnimatedValue from;
    AnimatedValue to;
};

// One animate() (or transition) call, as history keeps it.
struct AnimationRecord {
    std::string kind; // "animate", "spring", "transition", "keyframes"
    double duration = 0;
    double delay = 0;
    unsigned options = 0;
    double startTime = 0;
    std::vector<AnimatedChange> changes;
    // Names of the changed properties, in the order they changed.
    std::vector<std::string> properties() const;
};

// The animations of the main thread. Main thread only.
class Animator {
public:
    static Animator& shared();

    AnimationMode mode() const { return m_mode; }
    void setMode(AnimationMode mode) { m_mode = mode; }

    // Opens an animation group: setters called until end() are recorded.
    void begin(std::string kind, double duration, double delay, unsigned options, std::function<void(bool)> completion);
    void end();
    bool isRecording() const { return !m_open.empty() && m_enabled && m_suppressed == 0; }
    // A setter's change; no-op outside a group.
    void record(View& view, std::string property, AnimatedValue from, AnimatedValue to);

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    void suppress(std::function<void()> const& actions);

    std::vector<AnimationRecord> const& history() const { return m_history; }
    void clearHistory() { m_history.clear(); }

    // The in-flight value of a view's property in the timed mode.
    std::optional<AnimatedValue> presentationValue(View const& view, std::string_view property) const;
    // While set, presentation values are those of this instant rather than
    // of the clock's now: a frame painted region by region shows one
    // moment in every region. Set and cleared on the main thread.
    void setPresentationTime(std::optional<double> now) { m_presentationTime = now; }
    // True while timed animations run.
    bool hasRunningAnimations() const { return !m_running.empty(); }

    // Driven groups (an interactive transition's): the groups begun between
    // beginDriven and endDriven hold still, in every mode, where a fraction
    // of the transition's duration puts them, until finishDriven plays them
    // on from there to their end values, or back to their start values,
    // which the views then keep. Their completions run at the end either way.
    std::uint64_t beginDriven(double duration);
    void endDriven();
    void setDrivenFraction(std::uint64_t driven, double fraction);
    void finishDriven(std::uint64_t driven, bool reverse);

    // Completes a view's running animations with false on the next turn
    // (removeAllAnimations, leaving the window).
    void cancelAnimations(View const& view);

    // The run loop's animation phase: advance and call due completions.
    bool tick(double now);
    std::optional<double> nextDate() const;

    static void resetForTesting();

private:
    Animator();
    struct Running {
        AnimationRecord record;
        double begin;
        double end;
        std::uint64_t order;
        std::function<void(bool)> completion;
        unsigned curve;
        std::uint64_t driven = 0; // held still until finished
        bool reversed = false; // plays from end back to begin
        bool interrupted = false; // some of its views left the window
    };
    struct Driven {
        double start; // the transition's time 0
        double duration;
        double fraction = 0;
    };
    double progress(Running const& running, double now) const;
    struct Open {
        AnimationRecord record;
        std::function<void(bool)> completion;
    };
    void installHook();

    AnimationMode m_mode = AnimationMode::Immediate;
    bool m_enabled = true;
    int m_suppressed = 0;
    std::vector<Open> m_open;
    std::vector<Running> m_running;
    std::optional<double> m_presentationTime;
    std::vector<AnimationRecord> m_history;
    std::uint64_t m_order = 0;
    std::map<std::uint64_t, Driven> m_driven;
    std::uint64_t m_lastDriven = 0;
    std::uint64_t m_openDriven = 0; // 0: groups begun now run on their own
    std::uint64_t m_hook = 0;
};

// An animation transaction: a completion that runs once a batch of changes
// has finished animating.
class Transaction {
public:
    static void begin();
    static void commit();
    static void setAnimationDuration(double seconds);
    static void setCompletionBlock(std::function<void()> completion);
    static void setDisableActions(bool disable);
};

}
