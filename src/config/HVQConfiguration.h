#pragma once

#include <optional>
#include <string>
#include <string_view>

// The build flavour the app was made in (the CMake option HVQ_FLAVOUR).
// Every answer is a constant of the flavour; tests may pretend to be another.
class HVQConfiguration {
public:
    enum class Flavour { Debug, Beta, Store, Demo, Enterprise };

    // YES in store builds only.
    static bool isAppStore();
    // Builds signed for distribution: store, in-store demo and enterprise.
    static bool isDistributionConfiguration();
    // Development builds only.
    static bool isDebugConfiguration();
    // Alpha or beta: debug and ad-hoc (beta) builds.
    static bool isAlphaOrBetaConfiguration();
    // The build made for in-store demo units.
    static bool isAppleDemoConfiguration();
    // In-house distribution.
    static bool isEnterpriseDistribution();
    // The bundle's display name, else its name.
    static std::string displayName();

    static Flavour flavour();
    static Flavour compiledFlavour();
    static std::optional<Flavour> flavourNamed(std::string_view name);
    static std::string_view nameOfFlavour(Flavour);

    static void setFlavourForTesting(Flavour);
    static void resetForTesting();
};
