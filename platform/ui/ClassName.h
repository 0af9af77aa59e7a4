#pragma once

#include <string>
#include <typeinfo>

namespace ui {

// A class's name without its namespace ("Label", "HVQRuleView"), as tree
// dumps and class-name searches show it.
std::string unqualifiedClassName(std::type_info const& type);

}
