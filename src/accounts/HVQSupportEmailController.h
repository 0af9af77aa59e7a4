#pragma once

#include "platform/ui/AlertView.h"
#include "platform/ui/MailComposeViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class HVQAuth;

// Mail to the publisher from inside the app: a plain-text message in the
// mail composer with the device's and app's diagnostics and the support
// address of the device kind; without a way to send mail, an alert that
// offers to open the mail program.
class HVQSupportEmailController : public ui::AlertViewDelegate,
                                  public std::enable_shared_from_this<HVQSupportEmailController> {
public:
    static constexpr std::string_view phoneSupportAddress = "iphone-support@hovaquin.example";
    static constexpr std::string_view tabletSupportAddress = "ipad-support@hovaquin.example";
    static constexpr std::string_view newsroomAddress = "newsroom@hovaquin.example";

    static std::string supportEmailAddress();

    std::shared_ptr<HVQAuth> const& authController();
    void setAuthController(std::shared_ptr<HVQAuth> auth) { m_authController = std::move(auth); }

    void sendSupportEmailWithTitle(std::optional<std::string> const& title);
    void sendSupportEmailWithTitle(std::optional<std::string> const& title, std::optional<std::string> const& message);
    void sendEditorSupportEmailWithTitle(
        std::optional<std::string> const& title, std::optional<std::string> const& message);
    void sendEmailWithTitle(std::optional<std::string> const& title, std::optional<std::string> const& message,
        std::optional<std::string> const& recipient);
    void sendEmailWithTitle(std::optional<std::string> const& title, std::optional<std::string> const& message,
        std::optional<std::string> const& recipient, bool includeDiagnostics);
    void sendEmailWithTitle(std::optional<std::string> const& title, std::optional<std::string> const& message,
        std::optional<std::string> const& recipient, bool includeDiagnostics,
        std::optional<std::string> const& additionalDiagnosticInfo);

    std::string supportEmailBody();
    std::string supportEmailBodyWithIntroduction(std::optional<std::string> const& introduction);
    std::string supportEmailBodyWithIntroduction(
        std::optional<std::string> const& introduction, bool includeDiagnostics);
    std::string supportEmailBodyWithIntroduction(std::optional<std::string> const& introduction,
        std::optional<std::string> const& additionalDiagnosticInfo, bool includeDiagnostics);

    // The composer's finish: dismisses it, whatever the result.
    void mailComposeControllerDidFinish(ui::MailComposeViewController& composer, ui::MailComposeResult result);
    // "Open Mail" on the no-mail alert.
    void clickedButtonAtIndex(ui::AlertView& alert, long index) override;

    std::shared_ptr<ui::MailComposeViewController> const& lastComposer() const { return m_lastComposer; }
    std::shared_ptr<ui::AlertView> const& lastAlert() const { return m_lastAlert; }

private:
    std::shared_ptr<HVQAuth> m_authController;
    std::shared_ptr<ui::MailComposeViewController> m_lastComposer;
    std::shared_ptr<ui::AlertView> m_lastAlert;
};

class HVQMailAttachment {
public:
    core::Data data;
    std::string mimeType;
    std::string filename;
};

// Builds configured mail composers for callers that present them
// themselves; one shared dismisser closes them when they finish.
class HVQEmailHelper {
public:
    static std::shared_ptr<ui::MailComposeViewController> modalEmailViewControllerWithSubject(
        std::string const& subject, std::vector<std::string> const& recipients,
        std::vector<HVQMailAttachment> const& attachments, std::string const& body, bool isHTML,
        std::uint64_t diagnostics);
    static std::vector<HVQMailAttachment> diagnosticAttachmentsWithBitmask(std::uint64_t bitmask);
};
