#pragma once

#include "platform/ui/Forward.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

// Appearance defaults by class (a switch's on-tint, say): each applies to
// every view of the class (subclasses included) when it first enters a
// window, before its didMoveToWindow. Main thread only.
class Appearance {
public:
    template<typename T> static void set(std::function<void(T&)> configure)
    {
        add([configure = std::move(configure)](View& view) {
            if (auto* t = dynamic_cast<T*>(&view))
                configure(*t);
        });
    }
    static void apply(View& view);
    static std::size_t count();
    static void resetForTesting();

private:
    static void add(std::function<void(View&)> configure);
};

}
