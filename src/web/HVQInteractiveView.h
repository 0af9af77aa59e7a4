#pragma once

#include "foundation/HVQPlaceholderView.h"

#include <memory>
#include <string>

class HVQInteractive;

class HVQInteractiveViewDelegate {
public:
    virtual ~HVQInteractiveViewDelegate() = default;
    virtual void presentFullscreenInteractiveWithURL(std::string const& url, std::string const& transitionStyle) = 0;
};

// A front interactive's web page. Until the web view exists it is a
// labelled box naming the interactive; asking it to go full screen tells
// the delegate the interactive's URL and its "transition" parameter.
class HVQInteractiveView : public HVQPlaceholderView {
public:
    explicit HVQInteractiveView(gfx::Rect frame);

    std::shared_ptr<HVQInteractive> const& interactive() const { return m_interactive; }
    void setInteractive(std::shared_ptr<HVQInteractive> interactive);
    std::weak_ptr<HVQInteractiveViewDelegate> const& delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<HVQInteractiveViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // What the page's "hvqinteractive://" full-screen request does.
    void presentFullscreen();
    // The "transition" query parameter of a URL, empty when it has none.
    static std::string transitionStyleOfURL(std::string const& url);

private:
    std::shared_ptr<HVQInteractive> m_interactive;
    std::weak_ptr<HVQInteractiveViewDelegate> m_delegate;
};
