/*
 * Answers which build flavour the app runs as. The name compiled into the build decides, unless a
 * test has stored another flavour in testingFlavour. The yes/no questions all go through
 * flavour(), so a test's choice changes them together, while compiledFlavour() keeps reporting the
 * built one. displayName() reads the main bundle and does not depend on the flavour.
 */
#include "config/HVQConfiguration.h"

#include "BuildFlavour.h"
#include "platform/core/Bundle.h"

#include <atomic>

namespace {

// -1 while no test has chosen a flavour.
std::atomic<int> testingFlavour { -1 };

}

// Matching is exact and case-sensitive: "beta" gives Beta, "Beta" gives nullopt. Keep the names in
// step with nameOfFlavour(), which maps the other way.
std::optional<HVQConfiguration::Flavour> HVQConfiguration::flavourNamed(std::string_view name)
{
    if (name == "debug")
        return Flavour::Debug;
    if (name == "beta")
        return Flavour::Beta;
    if (name == "store")
        return Flavour::Store;
    if (name == "demo")
        return Flavour::Demo;
    if (name == "enterprise")
        return Flavour::Enterprise;
    return std::nullopt;
}

std::string_view HVQConfiguration::nameOfFlavour(Flavour flavour)
{
    switch (flavour) {
    case Flavour::Debug:
        return "debug";
    case Flavour::Beta:
        return "beta";
    case Flavour::Store:
        return "store";
    case Flavour::Demo:
        return "demo";
    case Flavour::Enterprise:
        return "enterprise";
    }
    return "debug";
}

HVQConfiguration::Flavour HVQConfiguration::compiledFlavour()
{
    // CMake refuses any other name, so the fallback is never taken in a real build.
    static Flavour const compiled = flavourNamed(HVQ_BUILD_FLAVOUR).value_or(Flavour::Debug);
    return compiled;
}

HVQConfiguration::Flavour HVQConfiguration::flavour()
{
    // Loaded once, so the sign test and the cast see the same value even if another thread stores
    // in between.
    int const chosen = testingFlavour.load(std::memory_order_relaxed);
    return chosen < 0 ? compiledFlavour() : static_cast<Flavour>(chosen);
}

bool HVQConfiguration::isAppStore() { return flavour() == Flavour::Store; }

bool HVQConfiguration::isDistributionConfiguration()
{
    Flavour const f = flavour();
    return f == Flavour::Store || f == Flavour::Demo || f == Flavour::Enterprise;
}

bool HVQConfiguration::isDebugConfiguration() { return flavour() == Flavour::Debug; }

bool HVQConfiguration::isAlphaOrBetaConfiguration()
{
    Flavour const f = flavour();
    return f == Flavour::Debug || f == Flavour::Beta;
}

bool HVQConfiguration::isAppleDemoConfiguration() { return flavour() == Flavour::Demo; }

bool HVQConfiguration::isEnterpriseDistribution() { return flavour() == Flavour::Enterprise; }

std::string HVQConfiguration::displayName()
{
    auto& bundle = core::Bundle::main();
    // The order is the preference: a display name that is absent, not a string or empty gives way
    // to the plain name, and if both fail the result is an empty string.
    for (auto key : { core::BundleDisplayNameKey, core::BundleNameKey }) {
        if (auto const* name = bundle.objectForInfoDictionaryKey(key).asString(); name && !name->empty())
            return std::string(*name);
    }
    return {};
}

void HVQConfiguration::setFlavourForTesting(Flavour flavour)
{
    testingFlavour.store(static_cast<int>(flavour), std::memory_order_relaxed);
}

void HVQConfiguration::resetForTesting() { testingFlavour.store(-1, std::memory_order_relaxed); }
