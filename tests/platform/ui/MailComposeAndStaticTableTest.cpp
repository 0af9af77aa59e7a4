/*
 * Checks the text a mail composer produces, how it reports its outcome, and how a static table
 * answers a table view's questions. The message tests look for exact header and part fragments,
 * line endings included. The sending test runs real shell scripts as the mail program, one that
 * succeeds and one that fails. The table is asked directly through its data source and delegate
 * methods, without being shown.
 */
#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/StaticTableViewController.h"

#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/Make.h"
#include "platform/ui/Label.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

TEST(MailComposeViewController, theMessageFileKeepsHeadersOnOneLineAndCarriesTheAttachmentsAsMIMEParts)
{
    auto composer = core::make<ui::MailComposeViewController>();
    // The empty entry is dropped from the To line and leaves no stray comma.
    composer->setToRecipients({ "a@example.com", "", "b@example.com" });
    // Carriage return and line feed each become a space, hence the two spaces expected before
    // "Bcc:". The text stays part of the Cc value and can't start a header line of its own.
    composer->setCcRecipients({ "c@example.com\r\nBcc: d@example.com" });
    composer->setSubject("Crème\nX-Injected: yes");
    composer->setMessageBody("<p>Hello</p>", true);
    // The file name loses its directory part and its quote is escaped, so that it fits in a quoted
    // parameter. The bytes "hi" appear as "aGk=" in base64.
    composer->addAttachmentData({ 'h', 'i' }, "text/plain", "../notes\".txt");
    auto text = composer->messageText();
    EXPECT_NE(text.find("\r\nTo: a@example.com, b@example.com\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nCc: c@example.com  Bcc: d@example.com\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("\r\nX-Injected"), std::string::npos);
    EXPECT_EQ(text.find("\r\nBcc:"), std::string::npos);
    // The subject has a non-ASCII letter, and header text is carried as ASCII, so it is sent as a
    // base64 encoded word.
    EXPECT_NE(text.find("Subject: =?UTF-8?B?"), std::string::npos);
    EXPECT_NE(text.find("Content-Type: text/html; charset=UTF-8"), std::string::npos);
    EXPECT_NE(
        text.find("filename=\"notes\\\".txt\"\r\nContent-Transfer-Encoding: base64\r\n\r\naGk=\r\n"), std::string::npos)
        << text;
    EXPECT_EQ(text.substr(text.size() - 4), "--\r\n") << "the closing boundary";

    // Cancelling reports once; a second finish is ignored.
    std::vector<ui::MailComposeResult> results;
    composer->setFinishHandler([&](auto&, ui::MailComposeResult result, auto) { results.push_back(result); });
    composer->cancel();
    composer->cancel();
    composer->send();
    EXPECT_EQ(results, (std::vector<ui::MailComposeResult> { ui::MailComposeResult::Cancelled }));
}

TEST(StaticTableViewController, rowsKeepTheirOrderClassHeightAndActions)
{
    auto controller = core::make<ui::StaticTableViewController>();
    std::vector<std::string> tapped;
    controller->addSection([&](ui::StaticTableSection& section) {
        section.headerTitle = "First";
        section.footerTitle = "Note";
        auto& a = section.addRow([](ui::StaticTableRow&, ui::TableViewCell& cell) { cell.textLabel()->setText("A"); },
            [&](ui::StaticTableRow&) { tapped.push_back("A"); });
        a.rowHeight = 60;
        auto& b = section.addRow([](ui::StaticTableRow&, ui::TableViewCell& cell) { cell.textLabel()->setText("B"); });
        b.cellStyle = ui::TableViewCellStyle::Value1;
        b.reuseIdentifier = "Value";
    });
    // A section added without a setup function still counts, with no rows and no titles.
    controller->addSection();
    auto& table = controller->tableView();
    ASSERT_EQ(controller->numberOfSectionsInTableView(table), 2);
    EXPECT_EQ(controller->numberOfRowsInSection(table, 0), 2);
    EXPECT_EQ(controller->numberOfRowsInSection(table, 1), 0);
    // A section index past the end answers 0 rows.
    EXPECT_EQ(controller->numberOfRowsInSection(table, 7), 0);
    EXPECT_EQ(controller->titleForHeaderInSection(table, 0), "First");
    EXPECT_EQ(controller->titleForFooterInSection(table, 0), "Note");
    EXPECT_EQ(controller->heightForRowAtIndexPath(table, { 0, 0 }), 60);
    // Row B set no height, and the missing value is reported as such instead of as a number.
    EXPECT_EQ(controller->heightForRowAtIndexPath(table, { 0, 1 }), std::nullopt);
    auto cell = controller->cellForRowAtIndexPath(table, { 0, 1 });
    EXPECT_EQ(cell->style(), ui::TableViewCellStyle::Value1);
    EXPECT_EQ(cell->reuseIdentifier(), "Value");
    EXPECT_EQ(cell->textLabel()->text(), "B");
    controller->didSelectRowAtIndexPath(table, { 0, 0 });
    controller->didSelectRowAtIndexPath(table, { 0, 1 });
    // Neither the row without an action nor the section that doesn't exist adds to the list, so
    // only A's tap is left.
    controller->didSelectRowAtIndexPath(table, { 5, 0 });
    EXPECT_EQ(tapped, (std::vector<std::string> { "A" }));
}

TEST(MailComposeViewController, aMailProgramThatTakesTheMessageSendsItAndOneThatFailsLeavesAMessageFile)
{
    ui::testing::Harness harness;
    auto program = core::Container::temporaryPath() + "/mail-program";
    // The directory must exist before the script is written, since an ofstream doesn't create one.
    ASSERT_TRUE(core::FileManager::defaultManager().createDirectory(core::Container::temporaryPath(), true));
    for (int status : { 0, 5 }) {
        {
            // The inner scope closes the stream before the script is run: its text must be
            // flushed, and Linux refuses to execute a file that is still open for writing.
            std::ofstream script(program);
            script << "#!/bin/sh\nexit " << status << "\n";
        }
        ::chmod(program.c_str(), 0700);
        ui::MailComposeViewController::setMailProgramForTesting(program);
        auto composer = core::make<ui::MailComposeViewController>();
        composer->setToRecipients({ "a@example.com" });
        composer->addAttachmentData({ 'x' }, "text/plain", "x.txt");
        std::optional<ui::MailComposeResult> result;
        composer->setFinishHandler([&](auto&, ui::MailComposeResult r, auto) { result = r; });
        composer->send();
        // The outcome arrives through the finish handler, so the loop is run until it has been
        // called.
        ASSERT_TRUE(harness.runUntil([&] { return result.has_value(); }));
        // Exit status 0 counts as sent and leaves no file; 5 counts as saved, and the path of the
        // message file is then set.
        EXPECT_EQ(*result, status == 0 ? ui::MailComposeResult::Sent : ui::MailComposeResult::Saved);
        EXPECT_EQ(composer->savedMessagePath().has_value(), status != 0);
    }
    // The override is static and would otherwise stay in force for later tests in the same
    // process.
    ui::MailComposeViewController::setMailProgramForTesting(std::nullopt);
}
