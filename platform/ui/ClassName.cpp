/*
 * Demangles a type's name and keeps what follows the last "::"; if demangling fails, the raw name
 * is used instead.
 */
#include "platform/ui/ClassName.h"

#include <cstdlib>
#include <cxxabi.h>

namespace ui {

std::string unqualifiedClassName(std::type_info const& type)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // The demangler allocates with malloc, and name already holds a copy; free accepts null as
    // well.
    std::free(demangled);
    if (auto colon = name.rfind("::"); colon != std::string::npos)
        name = name.substr(colon + 2);
    return name;
}

}
