#pragma once

#include "platform/ui/Device.h"

namespace ui {

enum class UserInterfaceSizeClass : int { Unspecified = 0, Compact = 1, Regular = 2 };

// The traits a layout looks at: size classes, idiom, scale. A tablet is
// Regular in both directions whatever its orientation; a phone is compact
// across in portrait and compact up and down in landscape.
class TraitCollection {
public:
    TraitCollection() = default;
    TraitCollection(UserInterfaceSizeClass horizontal, UserInterfaceSizeClass vertical, UserInterfaceIdiom idiom,
        double displayScale)
        : m_horizontal(horizontal)
        , m_vertical(vertical)
        , m_idiom(idiom)
        , m_displayScale(displayScale)
    {
    }

    // The main screen's traits now.
    static TraitCollection current();

    UserInterfaceSizeClass horizontalSizeClass() const { return m_horizontal; }
    UserInterfaceSizeClass verticalSizeClass() const { return m_vertical; }
    UserInterfaceIdiom userInterfaceIdiom() const { return m_idiom; }
    double displayScale() const { return m_displayScale; }

    bool operator==(TraitCollection const&) const = default;

private:
    UserInterfaceSizeClass m_horizontal = UserInterfaceSizeClass::Unspecified;
    UserInterfaceSizeClass m_vertical = UserInterfaceSizeClass::Unspecified;
    UserInterfaceIdiom m_idiom = UserInterfaceIdiom::Unspecified;
    double m_displayScale = 0;
};

}
