#pragma once

namespace core {

// From here on, pages the allocator frees go back to the system at once
// rather than after its delay, so the process's footprint is what is live.
// Each freed run of pages then costs a system call: the app turns this on
// once its window is open and its launch under way. Does nothing when the
// build keeps the system's allocator (sanitizers bring their own).
void returnFreedPagesAtOnce();

}
