#include "platform/ui/Device.h"

#include "platform/core/UUID.h"

namespace ui {

Device& Device::current()
{
    static Device device;
    return device;
}

std::string const& Device::identifierForVendor() const
{
    if (m_identifierForVendor.empty())
        m_identifierForVendor = core::UUID::make().string();
    return m_identifierForVendor;
}

void Device::resetForTesting() { current() = Device(); }

}
