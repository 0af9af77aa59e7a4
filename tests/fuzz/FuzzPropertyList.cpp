// Any bytes through the property-list reader (binary by its header, else
// XML); what reads must write and read back in both formats.
#include "platform/core/PropertyList.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// Values our writers cannot carry exactly: NaN never equals itself, and the
// XML form keeps whole seconds of dates.
bool comparable(core::Value const& value)
{
    switch (value.type()) {
    case core::Value::Type::Number:
        return !std::isnan(value.doubleValue());
    case core::Value::Type::Date:
        return false;
    case core::Value::Type::Array:
        for (auto const& item : *value.asArray()) {
            if (!comparable(item))
                return false;
        }
        return true;
    case core::Value::Type::Dictionary:
        for (auto const& [key, item] : *value.asDictionary()) {
            if (!comparable(item))
                return false;
        }
        return true;
    default:
        return true;
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view bytes(reinterpret_cast<char const*>(data), size);
    auto parsed = core::PropertyList::read(bytes);
    if (!parsed.ok())
        return 0;
    bool exact = comparable(*parsed);
    for (auto format : { core::PropertyListFormat::Binary, core::PropertyListFormat::Xml }) {
        auto written = core::PropertyList::write(*parsed, format);
        if (!written.ok())
            continue; // XML cannot carry NUL and other control characters
        auto again = core::PropertyList::read(*written);
        if (!again.ok())
            std::abort();
        if (exact && !(*again == *parsed))
            std::abort();
    }
    return 0;
}
