/*
 * Derives the size classes from the device idiom and, on a phone, the orientation: portrait gives
 * Compact by Regular, landscape Compact by Compact.
 */
#include "platform/ui/TraitCollection.h"

#include "platform/ui/Screen.h"

namespace ui {

TraitCollection TraitCollection::current()
{
    auto idiom = Device::current().userInterfaceIdiom();
    auto const& screen = Screen::main();
    using C = UserInterfaceSizeClass;
    if (idiom == UserInterfaceIdiom::Phone) {
        bool portrait = isPortrait(screen.interfaceOrientation());
        return { C::Compact, portrait ? C::Regular : C::Compact, idiom, screen.scale() };
    }
    return { C::Regular, C::Regular, idiom, screen.scale() };
}

}
