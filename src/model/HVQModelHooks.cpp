#include "model/HVQModelHooks.h"

namespace {

HVQModelHooks& storage()
{
    static HVQModelHooks hooks;
    return hooks;
}

}

// Installed once at launch on the main thread, then only read.
HVQModelHooks& modelHooks() { return storage(); }

void resetModelHooksForTesting() { storage() = HVQModelHooks(); }
