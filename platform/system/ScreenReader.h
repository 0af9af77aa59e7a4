#pragma once

namespace sys {

// Whether a screen reader runs, as the desktop's accessibility bus says
// (org.a11y.Bus, property ScreenReaderEnabled of org.a11y.Status on the
// session bus). No bus, no accessibility service or no answer within a
// short wait: false. The service is never started for the question.
class ScreenReader {
public:
    static bool isRunning();
};

}
