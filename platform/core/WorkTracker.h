#pragma once

namespace core {

// Counts work in flight off the main thread that may still post to the main
// queue (background queue blocks, running operations, network transfers).
// RunLoop::runUntil waits for it instead of moving the virtual clock on, so
// time never jumps while a background parse or a loopback request runs.
class WorkTracker {
public:
    static void begin();
    static void end();
    static int inFlight();

    // Counts the work from construction to destruction.
    class Scope {
    public:
        Scope() { begin(); }
        ~Scope() { end(); }
        Scope(Scope const&) = delete;
        Scope& operator=(Scope const&) = delete;
    };
};

}
