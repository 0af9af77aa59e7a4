/*
 * Records the property changes made inside an animation group and plays them on the run loop.
 * begin() opens a group on a stack, record() adds changes to the innermost one, and end() either
 * posts its completion or moves it to m_running, where tick() retires it once its end has passed.
 * Intermediate values are not written to the views; presentationValue() computes them on request.
 * Driven groups stay in m_running at a set fraction until finishDriven() gives them real times.
 * Transactions keep a separate stack of their own.
 */
#include "platform/ui/Animator.h"

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

    // Maps linear progress to eased progress, keeping 0 at 0 and 1 at 1 for every curve. At t =
    // 0.25 ease in gives 0.0625, ease out 0.4375, linear 0.25 and ease in-out 0.125; the two
    // halves of the last meet at 0.5.
    double eased(double t, unsigned curve)
    {
        switch (curve) {
        case 1: // ease in
            return t * t;
        case 2: // ease out
            return t * (2 - t);
        case 3: // linear
            return t;
        default: // ease in-out, and curve bits the platform does not name (the keyboard's 7)
            return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        }
    }

    double mix(double a, double b, double t) { return a + (b - a) * t; }

    // Writes a recorded value back through the view's setter. Rectangles and points are checked
    // against the property name too, but a transform, number or color is told by its type alone,
    // so a new property sharing one of those types needs a name check here.
    void restore(View& view, std::string_view property, AnimatedValue const& value)
    {
        if (auto const* rect = std::get_if<gfx::Rect>(&value); rect && property == "bounds")
            view.setBounds(*rect);
        else if (auto const* point = std::get_if<gfx::Point>(&value); point && property == "center")
            view.setCenter(*point);
        else if (auto const* transform = std::get_if<gfx::AffineTransform>(&value))
            view.setTransform(*transform);
        else if (auto const* alpha = std::get_if<double>(&value))
            view.setAlpha(*alpha);
        else if (auto const* color = std::get_if<std::optional<gfx::Color>>(&value))
            view.setBackgroundColor(*color);
    }

    // Visitor over a change's from and to values. Values of the same type are mixed component by
    // component. The template takes the mixed pairs, which std::visit needs in order to compile,
    // and gives the end value at once.
    struct Interpolate {
        double t;
        AnimatedValue operator()(gfx::Rect const& a, gfx::Rect const& b) const
        {
            return gfx::Rect { mix(a.origin.x, b.origin.x, t), mix(a.origin.y, b.origin.y, t),
                mix(a.size.width, b.size.width, t), mix(a.size.height, b.size.height, t) };
        }
        AnimatedValue operator()(gfx::Point const& a, gfx::Point const& b) const
        {
            return gfx::Point { mix(a.x, b.x, t), mix(a.y, b.y, t) };
        }
        AnimatedValue operator()(gfx::AffineTransform const& a, gfx::AffineTransform const& b) const
        {
            return gfx::AffineTransform { mix(a.a, b.a, t), mix(a.b, b.b, t), mix(a.c, b.c, t), mix(a.d, b.d, t),
                mix(a.tx, b.tx, t), mix(a.ty, b.ty, t) };
        }
        AnimatedValue operator()(double a, double b) const { return mix(a, b, t); }
        AnimatedValue operator()(std::optional<gfx::Color> const& a, std::optional<gfx::Color> const& b) const
        {
            // No color counts as clear, so a background that is added or removed fades instead of
            // jumping.
            auto from = a.value_or(gfx::Color::clear());
            auto to = b.value_or(gfx::Color::clear());
            return std::optional<gfx::Color>(gfx::Color(mix(from.red(), to.red(), t), mix(from.green(), to.green(), t),
                mix(from.blue(), to.blue(), t), mix(from.alpha(), to.alpha(), t)));
        }
        template<typename A, typename B> AnimatedValue operator()(A const&, B const& b) const { return b; }
    };

}

std::vector<std::string> AnimationRecord::properties() const
{
    std::vector<std::string> names;
    for (auto const& change : changes)
        if (std::find(names.begin(), names.end(), change.property) == names.end())
            names.push_back(change.property);
    return names;
}

Animator::Animator() = default;

Animator& Animator::shared()
{
    static Animator animator;
    return animator;
}

void Animator::begin(
    std::string kind, double duration, double delay, unsigned options, std::function<void(bool)> completion)
{
    Open open;
    open.record.kind = std::move(kind);
    // A negative, infinite or NaN time becomes 0, which keeps the begin and end sums finite.
    open.record.duration = std::isfinite(duration) && duration > 0 ? duration : 0;
    open.record.delay = std::isfinite(delay) && delay > 0 ? delay : 0;
    open.record.options = options;
    // Time counts from begin() rather than end(), so slow work inside the group comes off its
    // playing time.
    open.record.startTime = core::Clock::nowSeconds();
    open.completion = std::move(completion);
    m_open.push_back(std::move(open));
}

// Closes the innermost open group; a call with none open does nothing. The group then runs, or
// only has its completion posted.
void Animator::end()
{
    if (m_open.empty())
        return;
    Open open = std::move(m_open.back());
    m_open.pop_back();
    // History takes a copy before the record moves on, so a later cancelAnimations() does not
    // change what it holds.
    m_history.push_back(open.record);
    auto& loop = core::RunLoop::main();
    bool animates
        = m_mode == AnimationMode::Timed && m_enabled && open.record.duration > 0 && !open.record.changes.empty();
    // A driven group is kept even when nothing would animate, because its completion has to wait
    // for finishDriven().
    if (!animates && !m_openDriven) {
        // Never inside the animate call, even for duration 0.
        if (open.completion)
            loop.post([completion = std::move(open.completion)] { completion(true); });
        return;
    }
    Running running;
    running.begin = open.record.startTime + open.record.delay;
    running.end = running.begin + open.record.duration;
    running.order = m_order++;
    // The curve is in bits 16 to 19 of the options: 0x30000 gives 3, the linear one.
    running.curve = (open.record.options >> 16) & 0xF;
    running.driven = m_openDriven;
    running.record = std::move(open.record);
    running.completion = std::move(open.completion);
    m_running.push_back(std::move(running));
    installHook();
}

// Groups that end() closes before endDriven() take the id returned here. Ids start at 1 because 0
// means not driven, and the time stored is the zero that fractions are measured from.
std::uint64_t Animator::beginDriven(double duration)
{
    m_openDriven = ++m_lastDriven;
    m_driven[m_openDriven] = { core::Clock::nowSeconds(), std::isfinite(duration) && duration > 0 ? duration : 0, 0 };
    return m_openDriven;
}

void Animator::endDriven() { m_openDriven = 0; }

// An unknown or finished id is ignored, and so is a fraction that is not finite.
void Animator::setDrivenFraction(std::uint64_t driven, double fraction)
{
    auto it = m_driven.find(driven);
    if (it != m_driven.end() && std::isfinite(fraction))
        it->second.fraction = std::clamp(fraction, 0.0, 1.0);
}

// Turns the held groups into ordinary timed ones without a jump. For a 0.4 s group held at
// fraction 0.25, 0.1 s has played: going on sets its end to now + 0.3, going back to now + 0.1. In
// both cases begin is placed 0.4 s before the end, and progress() still reads 0.25 at this moment.
void Animator::finishDriven(std::uint64_t driven, bool reverse)
{
    auto it = m_driven.find(driven);
    if (it == m_driven.end())
        return;
    auto const group = it->second;
    m_driven.erase(it);
    double const now = core::Clock::nowSeconds();
    double const held = group.start + group.fraction * group.duration;
    bool const plays = m_mode == AnimationMode::Timed && m_enabled;
    for (auto& running : m_running) {
        if (running.driven != driven)
            continue;
        running.driven = 0;
        // A length of 0 makes the group due at the next tick.
        double const length = plays ? running.end - running.begin : 0;
        // A group still in its delay counts as 0 s played, so going on starts it now without the
        // rest of the delay.
        double const elapsed = std::clamp(held - running.begin, 0.0, length);
        if (reverse) {
            // Back from where it is held to its start.
            running.reversed = true;
            running.end = now + elapsed;
        } else {
            running.end = now + (length - elapsed);
        }
        running.begin = running.end - length;
    }
}

double Animator::progress(Running const& running, double now) const
{
    double length = running.end - running.begin;
    // Time into the group; a held one's from the transition's start, which
    // keeps the clock's large values out of the sum.
    double elapsed = now - running.begin;
    if (running.driven) {
        auto it = m_driven.find(running.driven);
        // With a 0.4 s transition at fraction 0.5 and a group that begins 0.1 s into it, elapsed
        // is 0.2 - 0.1 = 0.1 s.
        if (it != m_driven.end())
            elapsed = it->second.fraction * it->second.duration - (running.begin - it->second.start);
    }
    double t = length <= 0 ? (elapsed >= length ? 1 : 0) : std::clamp(elapsed / length, 0.0, 1.0);
    // Reversal is applied before the curve, so a group played back passes through the same values
    // as on the way there.
    return eased(running.reversed ? 1 - t : t, running.curve);
}

void Animator::installHook()
{
    // One hook serves all groups and stays installed once the last has ended.
    if (m_hook)
        return;
    m_hook = core::RunLoop::main().addPhaseHook(
        core::RunLoop::Phase::Animations, [this] { return tick(core::Clock::nowSeconds()); },
        [this] { return nextDate(); });
}

void Animator::record(View& view, std::string property, AnimatedValue from, AnimatedValue to)
{
    if (!isRecording() || from == to)
        return;
    // Only a weak handle is kept, so an animation does not keep its view alive.
    auto handle = std::static_pointer_cast<View>(view.weak_from_this().lock());
    m_open.back().record.changes.push_back({ handle, std::move(property), std::move(from), std::move(to) });
}

void Animator::suppress(std::function<void()> const& actions)
{
    // A count rather than a flag: with nested calls, recording resumes only when the outermost one
    // returns.
    ++m_suppressed;
    if (actions)
        actions();
    --m_suppressed;
}

std::optional<AnimatedValue> Animator::presentationValue(View const& view, std::string_view property) const
{
    if (m_running.empty())
        return std::nullopt;
    double now = m_presentationTime ? *m_presentationTime : core::Clock::nowSeconds();
    // Searched from the newest group back, so the latest animation of a property wins over older
    // ones still running.
    for (auto it = m_running.rbegin(); it != m_running.rend(); ++it) {
        for (auto const& change : it->record.changes) {
            if (change.property != property || change.view.lock().get() != &view)
                continue;
            // A group past its end that tick() has not yet retired gives no value, and older
            // groups are not consulted. A driven group has no end of its own yet.
            if (!it->driven && now >= it->end)
                return std::nullopt;
            return std::visit(Interpolate { progress(*it, now) }, change.from, change.to);
        }
    }
    return std::nullopt;
}

void Animator::cancelAnimations(View const& view)
{
    // Only the view's own changes stop: the rest of its animation block goes
    // on, and its completion comes at the end, as not finished. A block left
    // with nothing to animate ends now.
    auto& loop = core::RunLoop::main();
    std::vector<Running> cancelled;
    std::erase_if(m_running, [&](Running& running) {
        auto& changes = running.record.changes;
        auto before = changes.size();
        // Changes whose view is already gone are dropped along with the view's own.
        std::erase_if(changes, [&](auto const& change) {
            auto target = change.view.lock();
            return !target || target.get() == &view;
        });
        if (changes.size() == before)
            return false;
        running.interrupted = true;
        if (!changes.empty())
            return false;
        cancelled.push_back(std::move(running));
        return true;
    });
    for (auto& running : cancelled)
        if (running.completion)
            loop.post([completion = std::move(running.completion)] { completion(false); });
}

bool Animator::tick(double now)
{
    // Due groups are moved out first because their completions may begin or cancel animations,
    // which changes m_running.
    std::vector<Running> due;
    std::erase_if(m_running, [&](Running& running) {
        if (running.driven || running.end > now)
            return false;
        due.push_back(std::move(running));
        return true;
    });
    // Groups due together complete in order of their end times, and equal ends in the order they
    // were closed.
    std::sort(due.begin(), due.end(),
        [](Running const& a, Running const& b) { return std::tie(a.end, a.order) < std::tie(b.end, b.order); });
    for (auto& running : due) {
        // A group played back leaves its views as they were before it.
        if (running.reversed)
            suppress([&] {
                // Undone last change first, so the oldest value is the one that stays: alpha taken
                // from 1 to 0.5 and then to 0 is set to 0.5, then 1. Suppressing keeps these
                // setters out of any open group.
                for (auto change = running.record.changes.rbegin(); change != running.record.changes.rend(); ++change)
                    if (auto view = change->view.lock())
                        restore(*view, change->property, change->from);
            });
        if (running.completion)
            running.completion(!running.interrupted);
    }
    return !due.empty();
}

// The earliest end among the groups that run on the clock. Driven groups are left out, since they
// wait for finishDriven() and not for a date.
std::optional<double> Animator::nextDate() const
{
    std::optional<double> next;
    for (auto const& running : m_running)
        if (!running.driven && (!next || running.end < *next))
            next = running.end;
    return next;
}

// Groups still running are dropped without calling their completions. m_lastDriven runs on, so an
// id from before the reset cannot match a later group.
void Animator::resetForTesting()
{
    auto& animator = shared();
    if (animator.m_hook)
        core::RunLoop::main().removePhaseHook(animator.m_hook);
    animator.m_hook = 0;
    animator.m_mode = AnimationMode::Immediate;
    animator.m_enabled = true;
    animator.m_suppressed = 0;
    animator.m_open.clear();
    animator.m_running.clear();
    animator.m_history.clear();
    animator.m_driven.clear();
    animator.m_openDriven = 0;
}

namespace {
    struct TransactionFrame {
        double duration = 0.25;
        std::function<void()> completion;
        double latestEnd = 0;
        bool disableActions = false;
    };
    std::vector<TransactionFrame>& transactions()
    {
        static std::vector<TransactionFrame> stack;
        return stack;
    }
}

void Transaction::begin() { transactions().push_back({}); }

void Transaction::commit()
{
    auto& stack = transactions();
    if (stack.empty())
        return;
    // The frame is taken off the stack first and its completion goes through the run loop, so it
    // finds this transaction closed. A commit without a begin does nothing.
    auto frame = std::move(stack.back());
    stack.pop_back();
    if (!frame.completion)
        return;
    // The completion follows the animations begun inside the transaction.
    auto next = Animator::shared().nextDate();
    double now = core::Clock::nowSeconds();
    if (next && *next > now)
        core::RunLoop::main().postAfter(*next - now, std::move(frame.completion));
    else
        core::RunLoop::main().post(std::move(frame.completion));
}

// Like the two setters below, this changes only the innermost open transaction and has no effect
// when none is open.
void Transaction::setAnimationDuration(double seconds)
{
    if (!transactions().empty())
        transactions().back().duration = seconds;
}

void Transaction::setCompletionBlock(std::function<void()> completion)
{
    if (!transactions().empty())
        transactions().back().completion = std::move(completion);
}

void Transaction::setDisableActions(bool disable)
{
    if (!transactions().empty())
        transactions().back().disableActions = disable;
}

}
