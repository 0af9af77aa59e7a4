/*
 * Assembles support mail and presents it. The shorter overloads pass their arguments on to the
 * longest sendEmailWithTitle, which first asks whether the device can send mail and then ends
 * either in an alert or in a composer inside a sheet, with a body from
 * supportEmailBodyWithIntroduction. The alert and the composer's finish handler get only weak
 * references to the controller, so it has to be owned by a shared pointer and stay alive while
 * either is on screen for their callbacks to reach it. HVQEmailHelper builds a composer on its own
 * and leaves presenting it to the caller.
 */
#include "accounts/HVQSupportEmailController.h"

#include "accounts/HVQAuth.h"
#include "foundation/DeviceAdditions.h"
#include "foundation/ViewControllerAdditions.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"

#include <fmt/format.h>

#include <sys/utsname.h>

namespace {

std::string localized(std::string const& text) { return core::Bundle::main().localizedString(text, ""); }

// The hardware identifier the system reports for this machine.
std::string machineName()
{
    struct utsname name { };
    // A failed call yields a placeholder word, so the mail can still be written without the
    // hardware name.
    if (::uname(&name) != 0)
        return "unknown";
    return name.machine;
}

std::string shortVersionString()
{
    // The pointer is null when the bundle has no version string; the version line of the mail then
    // stays blank.
    auto const* version = core::Bundle::main().objectForInfoDictionaryKey(core::BundleShortVersionStringKey).asString();
    return version ? std::string(*version) : std::string();
}

// Localized formats are filled in order, "%@" by "%@".
std::string fill(std::string format, std::vector<std::string> const& values)
{
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // Only the pair "%@" counts as a placeholder; the bounds test keeps the look-ahead inside
        // the string, and any other "%" is copied unchanged. Placeholders without a value become
        // empty, and surplus values are ignored. Inserted values go straight to the output, so a
        // "%@" inside a value is not filled again.
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '@') {
            out += next < values.size() ? values[next] : std::string();
            ++next;
            // Steps onto the "@" so that the loop's own increment moves past the pair; otherwise
            // the "@" would be copied too.
            ++i;
        } else {
            out.push_back(format[i]);
        }
    }
    return out;
}

constexpr std::string_view willPresentModalNotification = "WillPresentModalViewControllerNotification";

}

std::string HVQSupportEmailController::supportEmailAddress()
{
    return std::string(isiPhoneUserInterface() ? phoneSupportAddress : tabletSupportAddress);
}

std::shared_ptr<HVQAuth> const& HVQSupportEmailController::authController()
{
    // An object given through setAuthController is kept; the shared one is fetched only when none
    // is set, and then remembered.
    if (!m_authController)
        m_authController = HVQAuth::authController();
    return m_authController;
}

void HVQSupportEmailController::sendSupportEmailWithTitle(std::optional<std::string> const& title)
{
    sendSupportEmailWithTitle(title, std::string());
}

void HVQSupportEmailController::sendSupportEmailWithTitle(
    std::optional<std::string> const& title, std::optional<std::string> const& message)
{
    sendEmailWithTitle(title, message, supportEmailAddress(), true);
}

void HVQSupportEmailController::sendEditorSupportEmailWithTitle(
    std::optional<std::string> const& title, std::optional<std::string> const& message)
{
    // The title "Correction" on an iPad gives the subject "Correction From iPad App". Unlike the
    // reader's support mail, this one is sent without diagnostics.
    auto subject = fill("%@ From %@ App", { title.value_or(""), isiPadUserInterface() ? "iPad" : "iPhone" });
    sendEmailWithTitle(subject, message, std::string(newsroomAddress), false);
}

void HVQSupportEmailController::sendEmailWithTitle(std::optional<std::string> const& title,
    std::optional<std::string> const& message, std::optional<std::string> const& recipient)
{
    sendEmailWithTitle(title, message, recipient, true);
}

void HVQSupportEmailController::sendEmailWithTitle(std::optional<std::string> const& title,
    std::optional<std::string> const& message, std::optional<std::string> const& recipient, bool includeDiagnostics)
{
    sendEmailWithTitle(title, message, recipient, includeDiagnostics, std::nullopt);
}

void HVQSupportEmailController::sendEmailWithTitle(std::optional<std::string> const& title,
    std::optional<std::string> const& message, std::optional<std::string> const& recipient, bool includeDiagnostics,
    std::optional<std::string> const& additionalDiagnosticInfo)
{
    // Checked before anything is built: on this path lastComposer() keeps its earlier value, and
    // the answer to the alert arrives in clickedButtonAtIndex.
    if (!ui::MailComposeViewController::canSendMail()) {
        m_lastAlert = std::make_shared<ui::AlertView>(localized("Email not configured"),
            localized("Please configure your email settings in the Settings app."), weak_from_this(),
            localized("Cancel"), std::vector<std::string> { localized("Open Mail") });
        m_lastAlert->show();
        return;
    }
    auto composer = core::make<ui::MailComposeViewController>();
    // This controller stores the composer in m_lastComposer and the composer stores the handler,
    // so capturing a shared pointer here would make a cycle.
    std::weak_ptr<HVQSupportEmailController> weak = weak_from_this();
    composer->setFinishHandler(
        [weak](ui::MailComposeViewController& controller, ui::MailComposeResult result, std::optional<core::Error>) {
            if (auto self = weak.lock())
                self->mailComposeControllerDidFinish(controller, result);
        });
    composer->setToRecipients({ recipient.value_or("") });
    // Only an absent title gets the default subject; an empty string is used as it is.
    composer->setSubject(title ? *title : localized("Support Request"));
    composer->setMessageBody(
        supportEmailBodyWithIntroduction(message.value_or(""), additionalDiagnosticInfo, includeDiagnostics), false);
    m_lastComposer = composer;
    // Posted before the sheet is presented, so observers can react while the current screen is
    // still in front.
    core::NotificationCenter::defaultCenter().post(willPresentModalNotification);
    // The composer comes with its bar (Cancel and Send), as a sheet.
    auto sheet = core::make<ui::NavigationController>(composer);
    sheet->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    // Without a presenter nothing appears, though the prepared composer remains available through
    // lastComposer().
    if (auto presenter = viewControllerForPresentingModalViewController())
        presenter->presentViewController(sheet, true);
}

std::string HVQSupportEmailController::supportEmailBody() { return supportEmailBodyWithIntroduction(std::string()); }

std::string HVQSupportEmailController::supportEmailBodyWithIntroduction(std::optional<std::string> const& introduction)
{
    return supportEmailBodyWithIntroduction(introduction, true);
}

std::string HVQSupportEmailController::supportEmailBodyWithIntroduction(
    std::optional<std::string> const& introduction, bool includeDiagnostics)
{
    return supportEmailBodyWithIntroduction(introduction, std::nullopt, includeDiagnostics);
}

std::string HVQSupportEmailController::supportEmailBodyWithIntroduction(std::optional<std::string> const& introduction,
    std::optional<std::string> const& additionalDiagnosticInfo, bool includeDiagnostics)
{
    // An absent and an empty introduction are treated alike: the body then opens with one line
    // break. With "Hello" and diagnostics it opens with "Hello", followed by the blank lines and
    // the "---" rule.
    std::string body = introduction && !introduction->empty() ? *introduction : std::string("\n");
    if (includeDiagnostics) {
        auto& device = ui::Device::current();
        // The six values are matched to the placeholders by position, so a translation must keep
        // the order: separator, explanation, model, hardware name, system version, app version.
        // Numbered placeholders such as "%1$@" are not understood by fill and would show up in the
        // mail.
        body += fill(localized("%@%@\n\nDevice: %@ (%@)\niOS Version: %@\nHovaquin App Version: %@\n"),
            { "\n\n\n---\n", localized("This information is needed to help us diagnose and fix technical issues:"),
                device.model(), machineName(), device.systemVersion(), shortVersionString() });
        auto const& auth = authController();
        // The line labelled "User ID" carries the account's e-mail, not its registration id, and
        // is left out when nobody is logged in.
        if (auth && auth->isUserLoggedIn())
            body += fill(localized("User ID: %@\n"), { auth->email().value_or("") });
    }
    // Independent of includeDiagnostics, so this text is added even when the device details are
    // not. No separator is put in front of it; a caller that wants one must include it.
    if (additionalDiagnosticInfo && !additionalDiagnosticInfo->empty())
        body += *additionalDiagnosticInfo;
    return body;
}

void HVQSupportEmailController::mailComposeControllerDidFinish(
    ui::MailComposeViewController& composer, ui::MailComposeResult)
{
    // Dismissal goes through the navigation controller when that is what was presented, so the
    // whole sheet closes. The second branch serves a composer presented on its own, and if neither
    // is on screen nothing happens.
    if (auto* sheet = composer.navigationController(); sheet && sheet->presentingViewController())
        sheet->dismissViewController(true);
    else if (composer.presentingViewController())
        composer.dismissViewController(true);
}

void HVQSupportEmailController::clickedButtonAtIndex(ui::AlertView& alert, long index)
{
    // Asks the alert for the index instead of assuming a number; Cancel falls through and does
    // nothing. The address-less "mailto:" opens the mail program without naming a recipient.
    if (index == alert.firstOtherButtonIndex())
        ui::Application::shared().openURL("mailto:");
}

std::shared_ptr<ui::MailComposeViewController> HVQEmailHelper::modalEmailViewControllerWithSubject(
    std::string const& subject, std::vector<std::string> const& recipients,
    std::vector<HVQMailAttachment> const& attachments, std::string const& body, bool isHTML, std::uint64_t diagnostics)
{
    auto composer = core::make<ui::MailComposeViewController>();
    composer->setSubject(subject);
    composer->setMessageBody(body, isHTML);
    if (!recipients.empty())
        composer->setToRecipients(recipients);
    // A copy, since the caller's list is const and further entries may be appended behind it.
    auto all = attachments;
    if (diagnostics != 0) {
        auto extra = diagnosticAttachmentsWithBitmask(diagnostics);
        all.insert(all.end(), extra.begin(), extra.end());
    }
    for (auto const& attachment : all)
        composer->addAttachmentData(attachment.data, attachment.mimeType, attachment.filename);
    // Captures nothing and works only on the controller passed in, so it needs no owner to stay
    // alive.
    composer->setFinishHandler(
        [](ui::MailComposeViewController& controller, ui::MailComposeResult, std::optional<core::Error>) {
            if (auto* sheet = controller.navigationController(); sheet && sheet->presentingViewController())
                sheet->dismissViewController(true);
            else if (controller.presentingViewController())
                controller.dismissViewController(true);
        });
    return composer;
}

std::vector<HVQMailAttachment> HVQEmailHelper::diagnosticAttachmentsWithBitmask(std::uint64_t) { return {}; }
