#pragma once

#include "platform/core/Error.h"
#include "platform/core/Value.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Label;
class TextView;

enum class MailComposeResult { Cancelled = 0, Saved = 1, Sent = 2, Failed = 3 };

struct MailAttachment {
    core::Data data;
    std::string mimeType;
    std::string fileName;
};

// The mail composer: a message with recipients, subject, a plain or HTML
// body and attachments, shown as a form with Cancel and Send. Send hands
// the message to the desktop's mail program (xdg-email, started with an
// argument vector, attachments first written as files in the container's
// tmp/); when there is none, or it fails, the message is written as an
// .eml file in tmp/ and the reader is told where. The finish handler runs
// once, on the main thread; the presenter dismisses the composer.
class MailComposeViewController : public ViewController {
public:
    using FinishHandler
        = std::function<void(MailComposeViewController&, MailComposeResult, std::optional<core::Error>)>;

    MailComposeViewController();
    std::string className() const override { return "MailComposeViewController"; }

    // Whether a message can go anywhere: true, since the .eml file is the
    // fallback, unless a test says otherwise.
    static bool canSendMail();
    static void setCanSendMailForTesting(std::optional<bool> answer);
    // The program the composer starts ("xdg-email" from PATH by default).
    static void setMailProgramForTesting(std::optional<std::string> program);

    void setToRecipients(std::vector<std::string> recipients) { m_to = std::move(recipients); }
    void setCcRecipients(std::vector<std::string> recipients) { m_cc = std::move(recipients); }
    void setBccRecipients(std::vector<std::string> recipients) { m_bcc = std::move(recipients); }
    void setSubject(std::string subject) { m_subject = std::move(subject); }
    void setMessageBody(std::string body, bool isHTML);
    void addAttachmentData(core::Data data, std::string mimeType, std::string fileName);

    std::vector<std::string> const& toRecipients() const { return m_to; }
    std::vector<std::string> const& ccRecipients() const { return m_cc; }
    std::vector<std::string> const& bccRecipients() const { return m_bcc; }
    std::string const& subject() const { return m_subject; }
    std::string const& messageBody() const { return m_body; }
    bool isHTML() const { return m_isHTML; }
    std::vector<MailAttachment> const& attachments() const { return m_attachments; }

    void setFinishHandler(FinishHandler handler) { m_finish = std::move(handler); }
    // The .eml file written when no mail program took the message.
    std::optional<std::string> const& savedMessagePath() const { return m_savedPath; }

    void send();
    void cancel();

    // The whole message as RFC 5322 text (MIME multipart with attachments).
    std::string messageText() const;

    void loadView() override;
    void viewDidLayoutSubviews() override;

private:
    void handToMailProgram();
    void saveMessageFile(std::optional<core::Error> cause);
    void finish(MailComposeResult result, std::optional<core::Error> error);

    std::vector<std::string> m_to;
    std::vector<std::string> m_cc;
    std::vector<std::string> m_bcc;
    std::string m_subject;
    std::string m_body;
    bool m_isHTML = false;
    std::vector<MailAttachment> m_attachments;
    FinishHandler m_finish;
    bool m_finished = false;
    bool m_sending = false;
    std::optional<std::string> m_savedPath;
    std::shared_ptr<Label> m_headerLabel;
    std::shared_ptr<TextView> m_bodyView;
};

}
