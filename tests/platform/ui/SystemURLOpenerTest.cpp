#include "platform/ui/SystemURLOpener.h"

#include "platform/core/RunLoop.h"
#include "support/TempContainer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// Stand-ins for xdg-open and xdg-email first on PATH, each writing its
// arguments, one to a line, to a file of its own.
class SystemURLOpenerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bin = container.root() + "/bin";
        std::filesystem::create_directories(bin);
        for (std::string name : { "xdg-open", "xdg-email" }) {
            std::string path = bin + "/" + name;
            std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << bin << "/"
                                << name << ".args.tmp\"\nmv \"" << bin << "/" << name << ".args.tmp\" \"" << bin << "/"
                                << name << ".args\"\n";
            ::chmod(path.c_str(), 0755);
        }
        char const* path = std::getenv("PATH");
        oldPath = path ? path : "";
        ::setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
    }
    void TearDown() override { ::setenv("PATH", oldPath.c_str(), 1); }

    // The arguments the stand-in got, once it has written them.
    std::optional<std::string> argumentsOf(std::string const& name)
    {
        std::string path = bin + "/" + name + ".args";
        // The stand-in is another process; its file appears when it is done.
        for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i)
            core::RunLoop::main().runUntil([&] { return std::filesystem::exists(path); }, 0.01, 0.01);
        std::ifstream in(path);
        if (!in)
            return std::nullopt;
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    hvq::testing::TempContainer container;
    std::string bin;
    std::string oldPath;
};

TEST_F(SystemURLOpenerTest, WebLinksGoToTheBrowserAndMailLinksToMailAsOneArgumentEach)
{
    // Shell metacharacters stay inside the one argument: nothing reads them as a command.
    std::string web = "https://127.0.0.1/page?a=1&b=$(touch /tmp/never)`x`;echo";
    ASSERT_TRUE(ui::openURLWithSystem(web));
    EXPECT_EQ(argumentsOf("xdg-open"), web + "\n");
    ASSERT_TRUE(ui::openURLWithSystem("MAILTO:desk@hovaquin.example?subject=Hi there"));
    EXPECT_EQ(argumentsOf("xdg-email"), std::string("MAILTO:desk@hovaquin.example?subject=Hi there\n"));
}

TEST_F(SystemURLOpenerTest, OtherSchemesAreRefused)
{
    for (std::string url : { "tel:+15550100", "file:///etc/passwd", "javascript:alert(1)", "-x", "" }) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(ui::openURLWithSystem(url));
    }
    EXPECT_FALSE(std::filesystem::exists(bin + "/xdg-open.args"));
}

}
