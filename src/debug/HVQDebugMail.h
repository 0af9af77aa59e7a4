#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ui {
class ViewController;
}

// The development team's address for the testers' diagnostics: a setting,
// "HVQDebugDiagnosticsEmailAddress", with a built-in default.
inline constexpr std::string_view HVQDebugDiagnosticsEmailAddressKey = "HVQDebugDiagnosticsEmailAddress";
inline constexpr std::string_view HVQDebugDiagnosticsDefaultEmailAddress = "ios-diagnostics@hovaquin.example";

// Mails a diagnostic text, with files, to the development team from a debug screen.
class HVQDebugMail {
public:
    struct Attachment {
        std::string data;
        std::string mimeType;
        std::string fileName;
    };

    static std::string teamAddress();
    static bool canSendMail();
    // Does nothing when no mail can be sent.
    static void present(ui::ViewController& from, std::string const& subject, std::string const& body,
        std::vector<Attachment> const& attachments = {});
};
