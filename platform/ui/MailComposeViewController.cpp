/*
 * Composes a mail message and hands it to an external mail program, falling back to a saved
 * message file. send() starts the program with the fields as separate arguments; its exit status
 * returns through the main queue and ends in finish(), directly on success or by way of
 * saveMessageFile() on failure. messageText() renders the same fields as MIME text for that file.
 * The flags m_sending and m_finished gate the flow, so a second send() or a cancel() while the
 * program runs does nothing, and one result is reported per composer.
 */
#include "platform/ui/MailComposeViewController.h"

#include "platform/core/Base64.h"
#include "platform/core/Container.h"
#include "platform/core/Date.h"
#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/Make.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/UUID.h"
#include "platform/text/Font.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SystemURLOpener.h"
#include "platform/ui/TextView.h"

#include <fmt/format.h>

#include <ctime>

namespace ui {

namespace {

    // Process-wide overrides. While they are empty the defaults apply: true here, and xdg-email
    // for the program below.
    std::optional<bool> canSendMailAnswer;
    std::optional<std::string> mailProgram;

    // Header values never carry a line break: one would start a header of its
    // own (or the body) in the message the reader sends.
    std::string oneLine(std::string const& text)
    {
        std::string line;
        line.reserve(text.size());
        // Carriage return and line feed are replaced one by one, so "a\r\nb" gets two spaces and
        // the length stays that of the input.
        for (char c : text)
            line.push_back(c == '\r' || c == '\n' ? ' ' : c);
        return line;
    }

    bool isASCII(std::string_view text)
    {
        // The bytes are read as unsigned: where char is signed, bytes from 0x80 up would be
        // negative and pass the test as ASCII.
        for (unsigned char c : text)
            if (c >= 0x80)
                return false;
        return true;
    }

    // Base64 in lines of 76 characters, as MIME asks.
    std::string base64Lines(std::string_view bytes)
    {
        auto encoded = core::base64Encode(bytes);
        std::string out;
        // The text is encoded whole and cut afterwards, so padding can appear only at the very
        // end. 60 bytes encode to 80 characters, giving lines of 76 and 4; empty input gives no
        // line at all.
        for (std::size_t i = 0; i < encoded.size(); i += 76)
            out += encoded.substr(i, 76) + "\r\n";
        return out;
    }

    // An RFC 2047 encoded word for a header value that is not plain ASCII.
    std::string headerValue(std::string const& text)
    {
        auto line = oneLine(text);
        if (isASCII(line))
            return line;
        // "é" is the bytes C3 A9 in UTF-8 and becomes =?UTF-8?B?w6k=?=.
        return "=?UTF-8?B?" + core::base64Encode(line) + "?=";
    }

    std::string joined(std::vector<std::string> const& addresses)
    {
        std::string out;
        for (auto const& address : addresses) {
            auto line = oneLine(address);
            if (line.empty())
                continue;
            // The separator goes in front of every address but the first one kept, so a skipped
            // empty entry leaves no stray comma: "a", "", "b" gives "a, b".
            if (!out.empty())
                out += ", ";
            out += line;
        }
        return out;
    }

    // A file name of its own inside the folder: no folders, no hidden name.
    std::string safeFileName(std::string const& name, std::size_t index)
    {
        // Both kinds of slash count as separators, whatever system the name came from:
        // "docs\a/b.txt" is cut to "b.txt".
        auto slash = name.find_last_of("/\\");
        std::string safe;
        for (char c : slash == std::string::npos ? name : name.substr(slash + 1))
            safe.push_back(c == '\0' || c == '\r' || c == '\n' ? '_' : c);
        // Stripping all leading dots also disposes of "." and "..", which would name a folder.
        // Such a name ends up empty and, at index 0, becomes "attachment-1".
        while (!safe.empty() && safe.front() == '.')
            safe.erase(safe.begin());
        if (safe.empty())
            safe = fmt::format("attachment-{}", index + 1);
        return safe;
    }

    // The address as an argument the mail program cannot take for an option.
    std::optional<std::string> recipientArgument(std::string const& address)
    {
        // An empty result tells the caller to leave out the option as well as its value.
        auto line = oneLine(address);
        if (line.empty())
            return std::nullopt;
        if (line.front() == '-')
            return "mailto:" + line;
        return line;
    }

}

MailComposeViewController::MailComposeViewController() { setTitle("New Message"); }

bool MailComposeViewController::canSendMail() { return canSendMailAnswer.value_or(true); }

void MailComposeViewController::setCanSendMailForTesting(std::optional<bool> answer) { canSendMailAnswer = answer; }

void MailComposeViewController::setMailProgramForTesting(std::optional<std::string> program)
{
    mailProgram = std::move(program);
}

void MailComposeViewController::setMessageBody(std::string body, bool isHTML)
{
    m_body = std::move(body);
    m_isHTML = isHTML;
}

void MailComposeViewController::addAttachmentData(core::Data data, std::string mimeType, std::string fileName)
{
    m_attachments.push_back({ std::move(data), std::move(mimeType), std::move(fileName) });
}

std::string MailComposeViewController::messageText() const
{
    std::string text;
    std::time_t now = static_cast<std::time_t>(core::Date::now().timeIntervalSince1970());
    std::tm utc {};
    // The time is broken down in UTC, which is what makes the fixed +0000 in the format correct.
    gmtime_r(&now, &utc);
    char date[64];
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S +0000", &utc);
    text += fmt::format("Date: {}\r\n", date);
    // The joined text is tested, not the list, because a list of empty addresses would otherwise
    // yield a header without a value.
    if (auto to = joined(m_to); !to.empty())
        text += "To: " + to + "\r\n";
    if (auto cc = joined(m_cc); !cc.empty())
        text += "Cc: " + cc + "\r\n";
    if (auto bcc = joined(m_bcc); !bcc.empty())
        text += "Bcc: " + bcc + "\r\n";
    text += "Subject: " + headerValue(m_subject) + "\r\n";
    text += "X-Unsent: 1\r\nMIME-Version: 1.0\r\n";
    // These two headers are kept apart because they describe the whole message when there are no
    // attachments, but only the first part when there are. Base64 lets the body hold any
    // characters and line lengths without disturbing the message structure.
    std::string bodyType = fmt::format(
        "Content-Type: text/{}; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n", m_isHTML ? "html" : "plain");
    // The extra line break makes the blank line that ends the headers.
    if (m_attachments.empty())
        return text + bodyType + "\r\n" + base64Lines(m_body);
    // The underscore is not in the standard Base64 alphabet, so no encoded line can be mistaken
    // for this boundary.
    std::string boundary = "=_" + core::UUID::make().string();
    text += fmt::format("Content-Type: multipart/mixed; boundary=\"{}\"\r\n\r\n", boundary);
    // Text ahead of the first boundary is a preamble, which MIME readers skip.
    text += "This is a message in MIME format.\r\n";
    text += "--" + boundary + "\r\n" + bodyType + "\r\n" + base64Lines(m_body);
    for (std::size_t i = 0; i < m_attachments.size(); ++i) {
        auto const& attachment = m_attachments[i];
        auto name = safeFileName(attachment.fileName, i);
        std::string quoted;
        // A bare quote would end the quoted parameter early. Backslashes need no such care, as
        // safeFileName() has cut everything up to the last one.
        for (char c : headerValue(name))
            quoted += c == '"' ? std::string("\\\"") : std::string(1, c);
        auto type = oneLine(attachment.mimeType.empty() ? "application/octet-stream" : attachment.mimeType);
        text += "--" + boundary + "\r\n";
        text += fmt::format("Content-Type: {}; name=\"{}\"\r\n", type, quoted);
        text += fmt::format("Content-Disposition: attachment; filename=\"{}\"\r\n", quoted);
        text += "Content-Transfer-Encoding: base64\r\n\r\n";
        text += base64Lines(
            std::string_view(reinterpret_cast<char const*>(attachment.data.data()), attachment.data.size()));
    }
    // The two trailing dashes mark the end of the last part.
    text += "--" + boundary + "--\r\n";
    return text;
}

void MailComposeViewController::send()
{
    if (m_finished || m_sending)
        return;
    // Set before the hand-off, because that can fail at once and reach finish(), which clears the
    // flag again.
    m_sending = true;
    handToMailProgram();
}

void MailComposeViewController::cancel()
{
    // Once the program has been started, its exit status decides the result.
    if (m_sending)
        return;
    finish(MailComposeResult::Cancelled, std::nullopt);
}

void MailComposeViewController::handToMailProgram()
{
    // A folder with a fresh UUID keeps the attachments of different messages apart. It is created
    // only when there are attachments.
    auto folder = core::Container::temporaryPath() + "/mail-" + core::UUID::make().string();
    std::vector<std::string> argv { mailProgram.value_or("xdg-email") };
    for (auto const& cc : m_cc)
        if (auto argument = recipientArgument(cc)) {
            argv.push_back("--cc");
            argv.push_back(*argument);
        }
    for (auto const& bcc : m_bcc)
        if (auto argument = recipientArgument(bcc)) {
            argv.push_back("--bcc");
            argv.push_back(*argument);
        }
    argv.push_back("--subject");
    // Line breaks in the subject are flattened as they are for the header; the body keeps its own.
    argv.push_back(oneLine(m_subject));
    argv.push_back("--body");
    argv.push_back(m_body);
    if (!m_attachments.empty()) {
        // Any failure to store the attachments leaves before the program starts, so it is never
        // given a message with some of them missing.
        if (auto made = core::FileManager::defaultManager().createDirectory(folder, true); !made) {
            saveMessageFile(made.error());
            return;
        }
        for (std::size_t i = 0; i < m_attachments.size(); ++i) {
            auto const& attachment = m_attachments[i];
            auto path = folder + "/" + safeFileName(attachment.fileName, i);
            auto bytes
                = std::string_view(reinterpret_cast<char const*>(attachment.data.data()), attachment.data.size());
            // Mode 0600 lets only the owner read and write the copy.
            if (auto written = core::writeFileAtomically(path, bytes, 0600); !written) {
                saveMessageFile(written.error());
                return;
            }
            argv.push_back("--attach");
            argv.push_back(path);
        }
    }
    // The To addresses come last, as plain arguments after all the options.
    for (auto const& to : m_to)
        if (auto argument = recipientArgument(to))
            argv.push_back(*argument);

    // The program may outlast the composer. The weak reference doesn't keep the composer alive,
    // and a status arriving after it is gone is dropped. shared_from_this() needs the composer to
    // be owned by a shared_ptr.
    std::weak_ptr<MailComposeViewController> weakSelf
        = std::static_pointer_cast<MailComposeViewController>(shared_from_this());
    bool started = spawnProgram(argv, [weakSelf](int status) {
        // The status is passed to the main queue because what follows shows an alert and calls the
        // finish handler.
        core::OperationQueue::mainQueue()->addOperation([weakSelf, status] {
            auto self = weakSelf.lock();
            if (!self)
                return;
            if (status == 0)
                self->finish(MailComposeResult::Sent, std::nullopt);
            else
                self->saveMessageFile(core::Error(
                    "MailComposeErrorDomain", status, fmt::format("The mail program ended with {}.", status)));
        });
    });
    // Here the fallback runs inside send() itself, so the finish handler can be called before
    // send() returns.
    if (!started)
        saveMessageFile(core::Error("MailComposeErrorDomain", -1, "No mail program is set up."));
}

// The cause is only logged. The finish handler gets Saved without an error if the file is written,
// and Failed with the file error if not.
void MailComposeViewController::saveMessageFile(std::optional<core::Error> cause)
{
    if (cause)
        core::log::info(
            "ui: the mail program did not take the message ({}); writing it to a file", cause->localizedDescription());
    auto folder = core::Container::temporaryPath();
    auto path = folder + "/Message-" + core::UUID::make().string() + ".eml";
    auto made = core::FileManager::defaultManager().createDirectory(folder, true);
    // A folder that could not be made passes its error on as the write result, so one check below
    // covers both steps.
    auto written = made ? core::writeFileAtomically(path, messageText(), 0600) : core::Result<void>(made.error());
    if (!written) {
        finish(MailComposeResult::Failed, written.error());
        return;
    }
    // Stored before finish(), so that the handler can already read savedMessagePath().
    m_savedPath = path;
    auto alert = std::make_shared<AlertView>("No Mail Program",
        fmt::format("The message was saved as {}. Open it with your mail program to send it.", path),
        std::weak_ptr<AlertViewDelegate> {}, "OK");
    alert->show();
    finish(MailComposeResult::Saved, std::nullopt);
}

void MailComposeViewController::finish(MailComposeResult result, std::optional<core::Error> error)
{
    if (m_finished)
        return;
    // Both flags change before the handler is called, so a handler that calls send() or cancel()
    // causes no second result.
    m_finished = true;
    m_sending = false;
    if (m_finish)
        m_finish(*this, result, std::move(error));
}

void MailComposeViewController::loadView()
{
    auto view = core::make<View>(gfx::Rect { 0, 0, 540, 620 });
    view->setBackgroundColor(gfx::Color::whiteColor());
    m_headerLabel = core::make<Label>(gfx::Rect {});
    m_headerLabel->setNumberOfLines(0);
    m_headerLabel->setFont(text::Font::systemFont(15));
    // The form text is put together once, when the view loads. Recipients, subject and attachments
    // set later reach the message but not this label.
    std::string header = "To: " + joined(m_to);
    if (!m_cc.empty())
        header += "\nCc: " + joined(m_cc);
    header += "\nSubject: " + oneLine(m_subject);
    for (auto const& attachment : m_attachments)
        header += "\nAttachment: " + attachment.fileName;
    m_headerLabel->setText(header);
    view->addSubview(m_headerLabel);
    m_bodyView = core::make<TextView>(gfx::Rect {});
    m_bodyView->setFont(text::Font::systemFont(15));
    m_bodyView->setText(m_body);
    view->addSubview(m_bodyView);
    setView(view);

    // The buttons hang on this controller's navigation item, so capturing a strong pointer in
    // their handlers would form a cycle and keep the composer alive.
    std::weak_ptr<MailComposeViewController> weakSelf
        = std::static_pointer_cast<MailComposeViewController>(shared_from_this());
    navigationItem().setLeftBarButtonItem(
        std::make_shared<BarButtonItem>(BarButtonSystemItem::Cancel, [weakSelf](auto&) {
            if (auto self = weakSelf.lock())
                self->cancel();
        }));
    navigationItem().setRightBarButtonItem(
        std::make_shared<BarButtonItem>("Send", BarButtonItemStyle::Done, [weakSelf](auto&) {
            if (auto self = weakSelf.lock())
                self->send();
        }));
}

void MailComposeViewController::viewDidLayoutSubviews()
{
    auto bounds = view()->bounds();
    double start = topLayoutGuideLength() + 16;
    // The header is measured at the width it will get, under a generous height limit, and the body
    // takes the rest. In 540 by 620 with no top guide and a header 60 high, the body starts at 16
    // + 60 + 12 = 88 and is 620 - 88 - 12 = 520 high. The clamp to zero keeps a very tall header
    // from giving a negative height.
    auto headerHeight = m_headerLabel->sizeThatFits({ bounds.size.width - 32, 10000 }).height;
    m_headerLabel->setFrame({ 16, start, bounds.size.width - 32, headerHeight });
    double top = start + headerHeight + 12;
    m_bodyView->setFrame({ 12, top, bounds.size.width - 24, std::max(0.0, bounds.size.height - top - 12) });
}

}
