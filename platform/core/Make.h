#pragma once

#include <memory>
#include <utility>

namespace core {

// Two-phase creation for objects the platform reference-counts: the object
// is made in a shared pointer first, then didInit() runs, where work that
// needs virtual calls or shared_from_this() belongs (an Objective-C init
// after [super init]). Constructors never do that work themselves.
template<typename T, typename... Args> std::shared_ptr<T> make(Args&&... args)
{
    auto object = std::make_shared<T>(std::forward<Args>(args)...);
    if constexpr (requires { object->didInit(); })
        object->didInit();
    return object;
}

}
