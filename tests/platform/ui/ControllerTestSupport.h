/*
 * Records controller callbacks as text, so that a test can compare their order across several
 * controllers. Controllers built with the same log append to one vector, so their entries
 * interleave in the order the calls happened. The log is held by shared pointer, so it stays alive
 * as long as the test or any controller still holds it.
 */
#pragma once

#include "platform/core/Make.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewControllerTransitioning.h"

#include <memory>
#include <string>
#include <vector>

namespace uitest {

using Log = std::vector<std::string>;

// A controller that writes each callback to a shared log as "name.callback".
class Probe : public ui::ViewController {
public:
    Probe(std::string name, std::shared_ptr<Log> log)
        : m_name(std::move(name))
        , m_log(std::move(log))
    {
    }
    void loadView() override
    {
        // The base runs first, so the entry appears only once the base implementation has
        // returned.
        ui::ViewController::loadView();
        note("loadView");
    }
    void viewDidLoad() override { note("viewDidLoad"); }
    void viewWillAppear(bool) override { note("viewWillAppear"); }
    void viewDidAppear(bool) override { note("viewDidAppear"); }
    void viewWillDisappear(bool) override { note("viewWillDisappear"); }
    void viewDidDisappear(bool) override { note("viewDidDisappear"); }
    void willMoveToParentViewController(ui::ViewController* parent) override
    {
        note(parent ? "willMoveToParent" : "willMoveToParent(nil)");
    }
    void didMoveToParentViewController(ui::ViewController* parent) override
    {
        note(parent ? "didMoveToParent" : "didMoveToParent(nil)");
    }
    void viewWillTransitionToSize(gfx::Size size, ui::TransitionCoordinator& coordinator) override
    {
        // Noted before the base call, so this entry precedes anything logged during that call. The
        // int conversion drops fractions: 320.5 by 480 is written as "320x480".
        note("viewWillTransitionToSize " + std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)));
        ui::ViewController::viewWillTransitionToSize(size, coordinator);
    }
    void didReceiveMemoryWarning() override { note("didReceiveMemoryWarning"); }
    unsigned supportedInterfaceOrientations() const override { return m_orientations; }
    void setSupported(unsigned mask) { m_orientations = mask; }
    void note(std::string const& what) { m_log->push_back(m_name + "." + what); }

private:
    std::string m_name;
    std::shared_ptr<Log> m_log;
    unsigned m_orientations = ui::InterfaceOrientationMaskAll;
};

inline std::shared_ptr<Probe> probe(std::string name, std::shared_ptr<Log> const& log)
{
    return core::make<Probe>(std::move(name), log);
}

}
