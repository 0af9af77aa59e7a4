#pragma once

#include <string>

// The feedback mail with device diagnostics. Until the mail composer
// exists, opening it records the title (sdk::CallLog, "settings").
class HVQSupportEmailController {
public:
    void sendSupportEmailWithTitle(std::string const& title);
    std::string const& lastTitle() const { return m_lastTitle; }

private:
    std::string m_lastTitle;
};
