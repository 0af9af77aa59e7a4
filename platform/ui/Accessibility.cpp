/*
 * Keeps posted notifications and the VoiceOver setting in one process-wide state, which posting
 * appends to and a reset returns to an empty list and false.
 */
#include "platform/ui/Accessibility.h"

#include "platform/ui/MainThread.h"

namespace ui {

namespace {
    struct State {
        std::vector<Accessibility::Post> posts;
        bool voiceOver = false;
    };
    State& state()
    {
        static State s;
        return s;
    }
}

void Accessibility::post(AccessibilityNotification notification, std::string argument)
{
    UI_MAIN_THREAD();
    state().posts.push_back({ notification, std::move(argument) });
}

std::vector<Accessibility::Post> const& Accessibility::posts() { return state().posts; }

bool Accessibility::isVoiceOverRunning() { return state().voiceOver; }

void Accessibility::setVoiceOverRunning(bool running) { state().voiceOver = running; }

// Assigning a fresh State also empties the list posts() handed out by reference, so copy whatever
// must outlast a reset.
void Accessibility::resetForTesting() { state() = {}; }

}
