/*
 * Answers where a touch is and which of an event's touches belong to a view or gesture recognizer;
 * locations are stored in window coordinates and converted on each request.
 */
#include "platform/ui/Touch.h"

#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

// The touch holds its view weakly, so this turns null once the view is destroyed.
View* Touch::view() const { return m_view.lock().get(); }

Window* Touch::window() const { return m_window.lock().get(); }

gfx::Point Touch::locationInView(View const* view) const
{
    if (!view)
        return m_location;
    // A null source view stands for window coordinates, the space m_location is kept in.
    return view->convertPointFromView(m_location, nullptr);
}

gfx::Point Touch::previousLocationInView(View const* view) const
{
    if (!view)
        return m_previous;
    return view->convertPointFromView(m_previous, nullptr);
}

std::vector<std::shared_ptr<Touch>> Event::touchesForView(View const* view) const
{
    std::vector<std::shared_ptr<Touch>> found;
    // Compares addresses, so a null view finds the touches whose view is unset or gone.
    for (auto const& touch : m_touches)
        if (touch->view() == view)
            found.push_back(touch);
    return found;
}

std::vector<std::shared_ptr<Touch>> Event::touchesForGestureRecognizer(GestureRecognizer const* recognizer) const
{
    std::vector<std::shared_ptr<Touch>> found;
    for (auto const& touch : m_touches) {
        auto const& list = touch->gestureRecognizers();
        if (std::any_of(list.begin(), list.end(), [&](auto const& r) { return r.get() == recognizer; }))
            found.push_back(touch);
    }
    return found;
}

}
