/*
 * Captures analytics events in memory and renders them as an HTML table for testers. The installed
 * hook receives each event's name and parameters, moves to the main thread if needed, and passes
 * them to the shared manager, which turns them into a record and appends it. The page is built
 * afresh from that list on each request, in capture order. Nothing is written to disk, so the list
 * ends with the process.
 */
#include "debug/HVQAnalyticsEventManager.h"

#include "analytics/HVQAnalyticsHooks.h"
#include "config/HVQConfiguration.h"
#include "debug/HVQDebugHTML.h"
#include "foundation/DeviceAdditions.h"

#include "platform/core/Date.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Json.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Strings.h"

#include <fmt/format.h>

std::optional<HVQDebugAnalyticsEvent> HVQDebugAnalyticsEvent::eventWithName(
    std::string const& name, core::Value const& parameters)
{
    if (name.empty())
        return std::nullopt;
    HVQDebugAnalyticsEvent event;
    event.eventName = name;
    event.timeLogged = core::Date::now().timeIntervalSinceReferenceDate();
    // An event whose parameters fail this test is still kept, just without JSON. The validity
    // check comes before the writer, so only values JSON can express reach it.
    if (parameters.isDictionary() && core::Json::isValidJSONObject(parameters))
        event.jsonData = core::Json::write(parameters, { .pretty = true });
    return event;
}

HVQAnalyticsEventManager* HVQAnalyticsEventManager::sharedManager()
{
    if (HVQConfiguration::isAppStore())
        return nullptr;
    // Created on first use and never deleted, so a late event cannot meet a destroyed manager at
    // exit.
    static auto* manager = new HVQAnalyticsEventManager();
    return manager;
}

void HVQAnalyticsEventManager::installAnalyticsCapture()
{
    HVQAnalyticsHooks::install([](HVQAnalyticsHooks& hooks) {
        hooks.captureDebugEvent = [](std::string const& name, core::Value const& parameters) {
            // The block may run after the hook has returned, so it owns a copy of the name and a
            // detached copy of the parameters.
            auto capture = [name, parameters = parameters.detached()] {
                if (auto* manager = sharedManager())
                    manager->captureEventWithName(name, parameters);
            };
            if (core::isMainThread())
                capture();
            else
                core::OperationQueue::mainQueue()->addOperation(std::move(capture));
        };
    });
}

void HVQAnalyticsEventManager::captureEventWithName(std::string const& name, core::Value const& parameters)
{
    if (auto event = HVQDebugAnalyticsEvent::eventWithName(name, parameters))
        m_events.push_back(std::move(*event));
}

std::string HVQAnalyticsEventManager::eventHTML() const { return eventHTML(isiPadUserInterface()); }

std::string HVQAnalyticsEventManager::eventHTML(bool tablet) const
{
    static core::DateFormatter const* const timeFormatter = [] {
        auto* f = new core::DateFormatter();
        f->setDateStyle(core::DateFormatterStyle::None);
        f->setTimeStyle(core::DateFormatterStyle::Medium);
        return f;
    }();
    // CSS "hidden" makes the time cells invisible but keeps their place in the table layout.
    char const* visibility = tablet ? "visible" : "hidden";
    // Doubled braces are fmt's escape for literal CSS braces; the single pair receives the table
    // width.
    std::string html = fmt::format(
        "<html>\n<head>     <title>HVQ Analytics Logs</title>     <style type=text/css>     body "
        "{{font-family:Arial;}}     table {{ width:{}; }}     td {{border-top:1px solid #ccc; padding:10px;}}     pre "
        "{{ white-space: pre-wrap; }}     .codeblock {{margin-left:50px; margin-bottom:40px; background:#A8A8A8; "
        "font-size:1.5em; border:1px dotted black; color:black; padding:20px;}}     .legend {{margin-left:50px; "
        "margin-right:50px; margin-top:40px; font-size:0.8em; }}     </style>     </head>\n     <body>\n\n",
        tablet ? "100%" : "220px");
    html += "<table cellpadding=0 cellspacing=0>\n";
    html += fmt::format("<tr>     <th>#</th>\n     <th>name</th>\n     <th>params</th>\n     <th "
                        "style='visibility:{};'>time</th>\n          </tr>\n",
        visibility);
    int number = 0;
    for (auto const& event : m_events) {
        auto time = timeFormatter->stringFromDate(core::Date::fromTimeIntervalSinceReferenceDate(event.timeLogged));
        // Name, parameters and time are escaped so that "<" or "&" in them shows as text instead
        // of becoming markup. Numbering starts at 1.
        html += fmt::format("<tr>         <td>{}</td>\n         <td>{}</td>\n         <td><pre>{}</pre></td>\n    "
                            "     <td style='visibility:{};'>{}</td>\n                  </tr>\n",
            ++number, core::escapedForHTML(event.eventName),
            event.jsonData ? core::escapedForHTML(*event.jsonData) : "(null)", visibility, core::escapedForHTML(time));
    }
    html += "</table></body></html>";
    return html;
}
