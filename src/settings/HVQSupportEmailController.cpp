/*
 * Keeps the last requested title and records that same title as a call log entry.
 */
#include "settings/HVQSupportEmailController.h"

#include "platform/core/Value.h"
#include "platform/sdk/CallLog.h"

void HVQSupportEmailController::sendSupportEmailWithTitle(std::string const& title)
{
    m_lastTitle = title;
    sdk::CallLog::shared().record("settings", "sendSupportEmailWithTitle", core::Value(title));
}
