/*
 * Keeps one process-wide count behind a mutex; visibility is worked out from that count, so there
 * is no separate flag to keep in step.
 */
#include "foundation/HVQNetworkActivityIndicator.h"

#include <mutex>

namespace {

struct IndicatorState {
    // Guards count.
    std::mutex mutex;
    int count = 0;
};

IndicatorState& state()
{
    static IndicatorState instance;
    return instance;
}

}

void HVQNetworkActivityIndicator::show()
{
    std::lock_guard lock(state().mutex);
    ++state().count;
}

void HVQNetworkActivityIndicator::hide()
{
    std::lock_guard lock(state().mutex);
    // Stops at 0: after show, hide, hide the count is 0 rather than -1, so the next show makes the
    // indicator visible again.
    if (state().count > 0)
        --state().count;
}

void HVQNetworkActivityIndicator::hideAll()
{
    std::lock_guard lock(state().mutex);
    state().count = 0;
}

bool HVQNetworkActivityIndicator::isVisible() { return count() > 0; }

int HVQNetworkActivityIndicator::count()
{
    std::lock_guard lock(state().mutex);
    return state().count;
}

void HVQNetworkActivityIndicator::resetForTesting() { hideAll(); }
