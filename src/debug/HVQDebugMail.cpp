/*
 * Picks the address for diagnostics and records each message in the shared call log, with the
 * recipient looked up at the moment of recording.
 */
#include "debug/HVQDebugMail.h"

#include "platform/core/UserDefaults.h"
#include "platform/sdk/CallLog.h"

std::string HVQDebugMail::teamAddress()
{
    auto stored = core::UserDefaults::standard().stringForKey(HVQDebugDiagnosticsEmailAddressKey);
    // A stored but empty setting counts as unset, so clearing the field brings the default back.
    return stored && !stored->empty() ? *stored : std::string(HVQDebugDiagnosticsDefaultEmailAddress);
}

bool HVQDebugMail::canSendMail() { return true; }

void HVQDebugMail::present(ui::ViewController&, std::string const& subject, std::string const& body,
    std::vector<Attachment> const& attachments)
{
    // The mail composer is not built yet: the message is recorded.
    core::Array files;
    // Attachments are logged by name, type and byte count; their contents stay out of the log.
    for (auto const& attachment : attachments)
        files.push_back(core::Value::dictionary(
            { { "fileName", core::Value(attachment.fileName) }, { "mimeType", core::Value(attachment.mimeType) },
                { "size", core::Value(static_cast<std::int64_t>(attachment.data.size())) } }));
    sdk::CallLog::shared().record("debug", "mail",
        core::Value::dictionary({ { "subject", core::Value(subject) }, { "body", core::Value(body) },
            { "to", core::Value(teamAddress()) }, { "attachments", core::Value(std::move(files)) } }));
}
