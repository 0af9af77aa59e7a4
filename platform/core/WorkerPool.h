#pragma once

#include <functional>

namespace core::detail {

// The threads behind background queues. It grows whenever work arrives and
// no worker is idle, so a block that waits on another queue never starves
// that queue of a thread. Workers live for the whole process.
void submitToWorkerPool(std::function<void()> task);

}
