#include "model/HVQModelHooks.h"

#include "platform/core/Bundle.h"
#include "platform/core/DateFormatter.h"

namespace {

std::string formatted(core::Date date, core::DateFormatterStyle dateStyle, core::DateFormatterStyle timeStyle)
{
    core::DateFormatter formatter;
    formatter.setDateStyle(dateStyle);
    formatter.setTimeStyle(timeStyle);
    return formatter.stringFromDate(date);
}

HVQModelHooks neutralHooks()
{
    HVQModelHooks hooks;
    hooks.shortTimeString = [](core::Date date) {
        return formatted(date, core::DateFormatterStyle::None, core::DateFormatterStyle::Short);
    };
    hooks.dateString = [](core::Date date) {
        return formatted(date, core::DateFormatterStyle::Medium, core::DateFormatterStyle::None);
    };
    hooks.bundleImageExists
        = [](std::string const& name) { return core::Bundle::main().pathForResource(name, "png").has_value(); };
    return hooks;
}

HVQModelHooks& storage()
{
    static HVQModelHooks hooks = neutralHooks();
    return hooks;
}

}

// Installed once at launch on the main thread, then only read.
HVQModelHooks& modelHooks() { return storage(); }

void resetModelHooksForTesting() { storage() = neutralHooks(); }
