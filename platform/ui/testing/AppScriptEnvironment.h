#pragma once

#include "platform/ui/testing/AppDriver.h"
#include "platform/ui/testing/Harness.h"
#include "platform/ui/testing/Script.h"

namespace ui::testing {

// Runs text scripts on a harness with the application behind it: the
// app-level commands (launch, open-url, push, background, foreground,
// fetch, memory-warning, rotate) go to the driver, the rest to the harness.
class AppScriptEnvironment : public ScriptEnvironment {
public:
    AppScriptEnvironment(Harness& harness, AppDriver& driver);

    Window* scriptWindow() override { return m_harness.scriptWindow(); }
    TouchScript& scriptTouches() override { return m_harness.scriptTouches(); }
    bool scriptRunUntil(std::function<bool()> const& predicate, double timeoutSeconds) override
    {
        return m_harness.scriptRunUntil(predicate, timeoutSeconds);
    }
    void scriptAdvance(double seconds) override { m_harness.scriptAdvance(seconds); }

    core::Result<void> launch() override;
    core::Result<void> openURL(std::string const& url) override;
    core::Result<void> push(std::string const& payload) override;
    core::Result<void> systemEvent(std::string const& event) override;
    core::Result<void> rotate(InterfaceOrientation orientation) override;
    core::Result<void> appCommand(std::string const& name, std::string const& argument) override;

    // Parses and runs a script; relative output paths go to the harness's artifacts folder.
    core::Result<void> run(std::string_view text);

private:
    Harness& m_harness;
    AppDriver& m_driver;
};

}
