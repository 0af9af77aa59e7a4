/*
 * Translates script commands into AppDriver calls, narrowing the answers to plain success or
 * failure, while run parses a whole text before its first command touches the app.
 */
#include "platform/ui/testing/AppScriptEnvironment.h"

namespace ui::testing {

AppScriptEnvironment::AppScriptEnvironment(Harness& harness, AppDriver& driver)
    : m_harness(harness)
    , m_driver(driver)
{
}

core::Result<void> AppScriptEnvironment::launch() { return m_driver.launch(); }

core::Result<void> AppScriptEnvironment::openURL(std::string const& url)
{
    // The bool in the answer is dropped: a false still counts as success, and only an error fails
    // the command.
    auto opened = m_driver.openURL(url);
    if (!opened)
        return opened.error();
    return {};
}

core::Result<void> AppScriptEnvironment::push(std::string const& payload)
{
    // The string_view picks the driver's JSON overload; its fetch result is dropped likewise.
    auto pushed = m_driver.push(std::string_view(payload));
    if (!pushed)
        return pushed.error();
    return {};
}

core::Result<void> AppScriptEnvironment::systemEvent(std::string const& event) { return m_driver.perform(event, {}); }

core::Result<void> AppScriptEnvironment::appCommand(std::string const& name, std::string const& argument)
{
    return m_driver.perform(name, { argument });
}

core::Result<void> AppScriptEnvironment::rotate(InterfaceOrientation orientation)
{
    return m_driver.rotate(orientation);
}

core::Result<void> AppScriptEnvironment::run(std::string_view text)
{
    auto script = Script::parse(text);
    if (!script)
        return script.error();
    return script.value().run(*this, m_harness.artifactsDirectory());
}

}
