/*
 * Answers questions about the running device from separate sources: the hardware identifier looked
 * up in a table, the model string, the interface idiom, the main screen and the system version.
 * The type number and display name come from the table first, with fallbacks for simulators and
 * unlisted hardware. Only the pixel height is cached; the other answers are worked out on each
 * call.
 */
#include "foundation/DeviceAdditions.h"

#include "platform/ui/Device.h"
#include "platform/ui/Screen.h"

#include <charconv>
#include <mutex>
#include <string_view>

namespace {

// The device table. Only the codes find-in-article relies on are fixed
// (104-109, 300 and tablets from 200); the rest of the numbering is ours:
// further phones from 110, the simulator with the tablet idiom 212, an
// unlisted tablet 215, an unlisted phone 199.
struct DeviceEntry {
    std::string_view identifier;
    int type;
    std::string_view name;
};

// Identifiers are unique, so row order does not affect the result, while several identifiers may
// share a type. A new mini's type must also go into miniTypes.
constexpr DeviceEntry deviceTable[] = {
    { "iPhone3,1", 104, "iPhone 4" },
    { "iPhone3,2", 104, "iPhone 4" },
    { "iPhone3,3", 104, "iPhone 4" },
    { "iPhone4,1", 105, "iPhone 4S" },
    { "iPhone5,1", 106, "iPhone 5" },
    { "iPhone5,2", 106, "iPhone 5" },
    { "iPhone5,3", 109, "iPhone 5c" },
    { "iPhone5,4", 109, "iPhone 5c" },
    { "iPhone6,1", 108, "iPhone 5s" },
    { "iPhone6,2", 108, "iPhone 5s" },
    { "iPhone7,2", 110, "iPhone 6" },
    { "iPhone7,1", 111, "iPhone 6 Plus" },
    { "iPhone8,1", 112, "iPhone 6s" },
    { "iPhone8,2", 113, "iPhone 6s Plus" },
    { "iPhone8,4", 114, "iPhone SE" },
    { "iPad1,1", 200, "iPad" },
    { "iPad2,1", 201, "iPad 2" },
    { "iPad2,2", 201, "iPad 2" },
    { "iPad2,3", 201, "iPad 2" },
    { "iPad2,4", 201, "iPad 2" },
    { "iPad2,5", 202, "iPad mini" },
    { "iPad2,6", 202, "iPad mini" },
    { "iPad2,7", 202, "iPad mini" },
    { "iPad3,1", 203, "iPad (3rd generation)" },
    { "iPad3,2", 203, "iPad (3rd generation)" },
    { "iPad3,3", 203, "iPad (3rd generation)" },
    { "iPad3,4", 204, "iPad (4th generation)" },
    { "iPad3,5", 204, "iPad (4th generation)" },
    { "iPad3,6", 204, "iPad (4th generation)" },
    { "iPad4,1", 205, "iPad Air" },
    { "iPad4,2", 205, "iPad Air" },
    { "iPad4,3", 205, "iPad Air" },
    { "iPad4,4", 206, "iPad mini 2" },
    { "iPad4,5", 206, "iPad mini 2" },
    { "iPad4,6", 206, "iPad mini 2" },
    { "iPad4,7", 207, "iPad mini 3" },
    { "iPad4,8", 207, "iPad mini 3" },
    { "iPad4,9", 207, "iPad mini 3" },
    { "iPad5,1", 209, "iPad mini 4" },
    { "iPad5,2", 209, "iPad mini 4" },
    { "iPad5,3", 208, "iPad Air 2" },
    { "iPad5,4", 208, "iPad Air 2" },
    { "iPad6,3", 211, "iPad Pro (9.7-inch)" },
    { "iPad6,4", 211, "iPad Pro (9.7-inch)" },
    { "iPad6,7", 210, "iPad Pro (12.9-inch)" },
    { "iPad6,8", 210, "iPad Pro (12.9-inch)" },
};

constexpr int miniTypes[] = { 202, 206, 207, 209 };

DeviceEntry const* entryFor(std::string_view identifier)
{
    // The whole identifier must match; a prefix such as "iPad4" finds nothing.
    for (auto const& entry : deviceTable)
        if (entry.identifier == identifier)
            return &entry;
    return nullptr;
}

bool isSimulator(std::string_view identifier) { return identifier == "i386" || identifier == "x86_64"; }

}

bool isiPadUserInterface() { return ui::Device::current().userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad; }

bool isiPhoneUserInterface() { return ui::Device::current().userInterfaceIdiom() == ui::UserInterfaceIdiom::Phone; }

bool isRetina() { return ui::Screen::main().scale() >= 2; }

float pixelHeight()
{
    static std::once_flag once;
    static float height = 1;
    // The scale is read once, and concurrent first callers wait for it. A scale of 2 gives 0.5
    // points per pixel; later scale changes are not picked up.
    std::call_once(once, [] { height = static_cast<float>(1 / ui::Screen::main().scale()); });
    return height;
}

int typeOfDevice()
{
    auto const& identifier = ui::Device::current().hardwareIdentifier();
    if (auto const* entry = entryFor(identifier))
        return entry->type;
    // A simulator without the tablet idiom gets 107, a number no table row uses.
    if (isSimulator(identifier))
        return isiPadUserInterface() ? 212 : 107;
    // Prefixes are tried only after the exact lookup fails: "iPad7,1" gives 215, "iPhone9,1" gives
    // 199, and an identifier matching no prefix gives 0.
    std::string_view id = identifier;
    if (id.starts_with("iPod"))
        return 300;
    if (id.starts_with("iPad"))
        return 215;
    if (id.starts_with("iPhone"))
        return 199;
    return 0;
}

std::string typeOfDeviceString()
{
    auto const& identifier = ui::Device::current().hardwareIdentifier();
    if (auto const* entry = entryFor(identifier))
        return std::string(entry->name);
    if (isSimulator(identifier))
        return "Simulator";
    return ui::Device::current().model();
}

bool isiPadMini()
{
    if (!isiPad())
        return false;
    // An unlisted tablet has type 215, so it is not counted as a mini.
    int type = typeOfDevice();
    for (int mini : miniTypes)
        if (type == mini)
            return true;
    return false;
}

bool isPhone() { return ui::Device::current().model().starts_with("iPhone"); }

bool isiPad() { return ui::Device::current().model().starts_with("iPad"); }

bool isPod() { return ui::Device::current().model().starts_with("iPod"); }

bool isiPhone6PlusSize(double scale) { return scale >= 3; }

// The limit is exclusive: a height of 568 at scale 2 is false, 667 is true. A scale of 3 passes
// whatever the height, so a height of 414 in landscape still counts.
bool isiPhone6OrAboveSize(double boundsHeight, double scale) { return boundsHeight > 568 || isiPhone6PlusSize(scale); }

bool isiPhone6PlusSize() { return isiPhone6PlusSize(ui::Screen::main().scale()); }

bool isiPhone6OrAboveSize()
{
    auto const& screen = ui::Screen::main();
    return isiPhone6OrAboveSize(screen.bounds().height(), screen.scale());
}

bool isiOS9OrGreater()
{
    auto const& version = ui::Device::current().systemVersion();
    int major = 0;
    // Parsing stops at the first non-digit, so "10.3.2" gives 10 and compares as a number, where
    // text order would put "10" before "9". Without leading digits major stays 0 and the answer is
    // false.
    std::from_chars(version.data(), version.data() + version.size(), major);
    return major >= 9;
}
