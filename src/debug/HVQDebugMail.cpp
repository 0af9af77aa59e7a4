#include "debug/HVQDebugMail.h"

#include "accounts/HVQSupportEmailController.h"

#include "platform/core/Make.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/NavigationController.h"

std::string HVQDebugMail::teamAddress()
{
    auto stored = core::UserDefaults::standard().stringForKey(HVQDebugDiagnosticsEmailAddressKey);
    return stored && !stored->empty() ? *stored : std::string(HVQDebugDiagnosticsDefaultEmailAddress);
}

bool HVQDebugMail::canSendMail() { return ui::MailComposeViewController::canSendMail(); }

void HVQDebugMail::present(ui::ViewController& from, std::string const& subject, std::string const& body,
    std::vector<Attachment> const& attachments)
{
    if (!canSendMail())
        return;
    std::vector<HVQMailAttachment> files;
    for (auto const& attachment : attachments)
        files.push_back(
            { core::Data(attachment.data.begin(), attachment.data.end()), attachment.mimeType, attachment.fileName });
    auto composer
        = HVQEmailHelper::modalEmailViewControllerWithSubject(subject, { teamAddress() }, files, body, false, 0);
    if (!composer)
        return;
    // With its bar (Cancel and Send), as a sheet, like the support mail.
    auto sheet = core::make<ui::NavigationController>(composer);
    sheet->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    from.presentViewController(sheet, true);
}
