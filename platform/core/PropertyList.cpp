#include "platform/core/PropertyList.h"

#include "platform/core/BinaryPropertyList.h"
#include "platform/core/XmlPropertyList.h"

namespace core {

// Both formats are read and written by our own code. Debian's libplist 2.2
// loses data on the way: its integers carry no sign (values above 2^63 and
// negative ones cannot be told apart), its dates are 32-bit seconds (nothing
// before 1933 or after 2069), its strings end at the first NUL, it writes
// UIDs wider than 32 bits truncated, and its binary reader trusts offsets.
// Tests check that libplist and we read each other's files.
Result<Value> PropertyList::read(std::string_view bytes)
{
    if (bytes.substr(0, 6) == "bplist")
        return BinaryPropertyList::read(bytes);
    return XmlPropertyList::read(bytes);
}

Result<std::string> PropertyList::write(Value const& value, PropertyListFormat format)
{
    if (format == PropertyListFormat::Binary)
        return BinaryPropertyList::write(value);
    return XmlPropertyList::write(value);
}

}
