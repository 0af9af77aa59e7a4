#pragma once

#include "platform/ui/ViewController.h"

#include <string>

// A screen that reports its analytics name.
class HVQTaggableScreen {
public:
    virtual ~HVQTaggableScreen() = default;
    virtual std::string screenName() const = 0;
    virtual void tagScreen() = 0;
};

// A base for screens that tag what they present: presenting reports the
// presented screen and remembers this one; dismissing reports this one
// again, so analytics sees presenter, presented, presenter.
class HVQScreenTaggableViewController : public ui::ViewController, public HVQTaggableScreen {
public:
    // The class's name; subclasses give theirs.
    std::string screenName() const override;
    void tagScreen() override;
    // What a controller presents, else the controller: its screen name when
    // it is taggable, else its class name.
    static std::string screenNameForViewController(ui::ViewController const& controller);

    void presentViewController(
        std::shared_ptr<ui::ViewController> controller, bool animated, std::function<void()> completion = {});
    void dismissViewController(bool animated, std::function<void()> completion = {});
};
