#include "debug/HVQDebugMail.h"

#include "platform/core/UserDefaults.h"
#include "platform/sdk/CallLog.h"

std::string HVQDebugMail::teamAddress()
{
    auto stored = core::UserDefaults::standard().stringForKey(HVQDebugDiagnosticsEmailAddressKey);
    return stored && !stored->empty() ? *stored : std::string(HVQDebugDiagnosticsDefaultEmailAddress);
}

void HVQDebugMail::present(ui::ViewController&, std::string const& subject, std::string const& body)
{
    // The mail composer is not built yet: the message is recorded.
    sdk::CallLog::shared().record("debug", "mail",
        core::Value::dictionary({ { "subject", core::Value(subject) }, { "body", core::Value(body) },
            { "to", core::Value(teamAddress()) } }));
}
