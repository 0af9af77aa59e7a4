#pragma once

namespace ui {

// The platform's main-thread checker: every ui setter calls it. In debug and
// sanitizer builds a call from another thread is a programming error and
// aborts with a log line; release builds compile it away.
void checkMainThread(char const* where);

}

#ifndef NDEBUG
#    define UI_MAIN_THREAD() ::ui::checkMainThread(__func__)
#else
#    define UI_MAIN_THREAD() ((void)0)
#endif
