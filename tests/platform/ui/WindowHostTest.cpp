/*
 * Checks the window host against a private X server, with clicks, wheel turns and keys sent by a
 * separate program instead of calls into the views. spawn starts the tools, VirtualDisplay keeps
 * the server for the length of a test, and driveUntil turns the main loop and the window until the
 * tool has ended and the expected state is seen. Grab turns a screen dump back into pixel colours.
 * DISPLAY has to name the new server before WindowHost::open, and what the host shows is the
 * harness's window, so views are added there.
 */
#include "platform/ui/WindowHost.h"
#include "platform/core/Make.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <SDL.h>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves this declaration to the program. Handing it to posix_spawn gives the child the
// environment as it stands at that moment, so a tool started after setenv talks to the new X
// server.
extern char** environ;

using namespace ui;

namespace {

std::string findProgram(std::string const& name)
{
    for (char const* dir : { "/usr/bin", "/usr/local/bin", "/bin" }) {
        std::string path = std::string(dir) + "/" + name;
        if (::access(path.c_str(), X_OK) == 0)
            return path;
    }
    return {};
}

// Returns the process id, or -1 when nothing was started. argv[0] must be a full path, because
// posix_spawn does not search PATH; findProgram supplies one. The caller has to collect the child
// with waitpid, or it stays behind as a zombie.
pid_t spawn(std::vector<std::string> const& argv, int keepFd = -1, std::string const& stdoutPath = {})
{
    std::vector<char*> args;
    // The pointers lead into argv's own strings, which outlive the call below. posix_spawn finds
    // the end of the list by the null pointer added after the loop.
    for (auto const& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!stdoutPath.empty())
        posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    (void)keepFd;
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// A virtual X server of our own, on the display number it picks.
struct VirtualDisplay {
    pid_t pid = -1;
    std::string display;

    bool start(std::string const& xvfb)
    {
        // The server reports its display number through this pipe. It inherits the write end under
        // the same descriptor number, which is what -displayfd names, while FD_CLOEXEC keeps the
        // read end out of it.
        int fds[2];
        if (::pipe(fds) != 0)
            return false;
        ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        // This process closes its copy of the write end right after the spawn. While that stayed
        // open, a server that died early would give no end of file, and the reading below would
        // sit out its timeout.
        pid = spawn(
            { xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp" }, fds[1]);
        ::close(fds[1]);
        if (pid < 0) {
            ::close(fds[0]);
            return false;
        }
        // The server writes its display number once it accepts clients.
        std::string number;
        pollfd p { fds[0], POLLIN, 0 };
        // Waits up to ten seconds for each byte and stops at the newline, at end of file or on a
        // read error. The bytes 9, 9 and newline make the display ":99".
        while (::poll(&p, 1, 10000) > 0) {
            char c;
            if (::read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        ::close(fds[0]);
        // No digits means the server ended or stayed silent. pid is still set, so the destructor
        // stops a slow one.
        if (number.empty())
            return false;
        display = ":" + number;
        return true;
    }

    ~VirtualDisplay()
    {
        // The check matters: kill with -1 would signal every process this user may signal. Waiting
        // afterwards collects the child, so the server is gone before the test ends.
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
    }
};

// The colour of one pixel of an X screen dump (the XWD format).
struct Grab {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> data;
    std::uint32_t bytesPerLine = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t byteOrder = 0;
    std::uint32_t masks[3] {};

    static std::optional<Grab> read(std::string const& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        // Header fields are 32-bit numbers, most significant byte first, addressed by index: field
        // 4 is bytes 16 to 19. The shifts work whatever the machine's own byte order, and a field
        // past the end reads as 0.
        auto card = [&](std::size_t field) -> std::uint32_t {
            std::size_t o = field * 4;
            if (o + 4 > bytes.size())
                return 0;
            return std::uint32_t(bytes[o]) << 24 | std::uint32_t(bytes[o + 1]) << 16 | std::uint32_t(bytes[o + 2]) << 8
                | bytes[o + 3];
        };
        if (bytes.size() < 100 || card(1) != 7)
            return std::nullopt;
        Grab g;
        std::uint32_t headerSize = card(0);
        g.width = int(card(4));
        g.height = int(card(5));
        g.byteOrder = card(7);
        g.bitsPerPixel = card(11);
        g.bytesPerLine = card(12);
        g.masks[0] = card(14);
        g.masks[1] = card(15);
        g.masks[2] = card(16);
        std::uint32_t colors = card(19);
        // The pixels follow the header, whose stated size includes the window's name, and a colour
        // table of 12 bytes an entry. A header of 107 bytes and 256 colours put the first pixel at
        // 107 + 3072 = 3179.
        std::size_t offset = headerSize + std::size_t(colors) * 12;
        // Settles what rgb relies on: pixels of 3 or 4 whole bytes, rows long enough for the
        // width, and a file that holds the rows it claims. 1280 pixels at 32 bits need 5120 bytes
        // a row.
        if ((g.bitsPerPixel != 24 && g.bitsPerPixel != 32) || g.width <= 0
            || g.bytesPerLine < std::uint32_t(g.width) * (g.bitsPerPixel / 8)
            || offset + std::size_t(g.bytesPerLine) * g.height > bytes.size())
            return std::nullopt;
        g.data.assign(bytes.begin() + std::ptrdiff_t(offset), bytes.end());
        return g;
    }

    std::array<int, 3> rgb(int x, int y) const
    {
        std::size_t size = bitsPerPixel / 8;
        auto const* p = data.data() + std::size_t(y) * bytesPerLine + std::size_t(x) * size;
        std::uint32_t v = 0;
        // Builds the pixel as one number in the dump's byte order. Bytes BA 84 34 with byteOrder 0
        // give 3484BA in hex; with the masks FF0000, FF00 and FF that is 52, 132, 186.
        for (std::size_t i = 0; i < size; ++i)
            v |= std::uint32_t(p[i]) << (8 * (byteOrder == 0 ? i : size - 1 - i));
        std::array<int, 3> out {};
        for (int i = 0; i < 3; ++i) {
            std::uint32_t m = masks[i];
            int shift = 0;
            // Moves the mask down to bit 0 and counts the steps, which leaves the channel's
            // highest value in m: FF00 becomes shift 8 and m 255. An empty mask would loop for
            // good without the test for zero.
            while (m && !(m & 1)) {
                m >>= 1;
                ++shift;
            }
            out[i] = m ? int(((v & masks[i]) >> shift) * 255 / m) : 0;
        }
        return out;
    }
};

// The window's first frame; the cap (a minute of real time) only ends a hang.
void waitForFirstFrame(WindowHost& window)
{
    for (int i = 0; i < 6000 && window.framesPresented() == 0; ++i)
        window.pump(10);
}

// Runs a program (xdotool, say) while the main loop and the window turn, until
// it has ended and done() holds. A loaded machine only takes longer: the cap
// (a minute of real time) only ends a hang.
bool driveUntil(WindowHost& window, std::vector<std::string> const& argv, std::function<bool()> const& done)
{
    pid_t pid = spawn(argv);
    if (pid <= 0)
        return false;
    int status = 0;
    bool exited = false;
    for (int i = 0; i < 6000; ++i) {
        if (!exited && ::waitpid(pid, &status, WNOHANG) == pid)
            exited = true;
        core::RunLoop::main().runOnce();
        window.pump(10);
        // Both conditions are needed. Events can still be on their way when the program has ended,
        // so done() gets further turns; and a done() that holds early waits for the exit, so two
        // programs' input can't mix.
        if (exited && done())
            return true;
    }
    return false;
}

}

TEST(WindowHost, NeedsADisplayAndSaysSo)
{
    ui::testing::Harness h;
    std::string saved = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    auto host = WindowHost::open();
    ASSERT_FALSE(host);
    EXPECT_TRUE(host.error().is(WindowHostErrorDomain, WindowHostErrorNoDisplay));
    if (!saved.empty())
        ::setenv("DISPLAY", saved.c_str(), 1);
}

TEST(WindowHost, ARealClickOnAButtonChangesTheScreen)
{
    auto xvfb = findProgram("Xvfb"), xdotool = findProgram("xdotool"), xwd = findProgram("xwd");
    ASSERT_FALSE(xvfb.empty() || xdotool.empty() || xwd.empty())
        << "Xvfb, xdotool and xwd are needed: run tools/setup.sh";
    // Declared before the harness and the host, and so destroyed after them: the X server outlives
    // the window connected to it. The tests below keep the same order.
    VirtualDisplay display;
    ASSERT_TRUE(display.start(xvfb)) << "the virtual X server did not start";
    ::setenv("DISPLAY", display.display.c_str(), 1);

    ui::testing::Harness h;
    h.window().setBackgroundColor(gfx::Color::whiteColor());
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame({ 100, 100, 200, 80 });
    button->setBackgroundColor(gfx::Color::rgba255(52, 132, 186));
    button->setTitle("Change", ControlStateNormal);
    bool pressed = false;
    button->addTarget(
        [&](Control&, Event*) {
            pressed = true;
            h.window().setBackgroundColor(gfx::Color::rgba255(197, 43, 3));
        },
        ControlEventTouchUpInside);
    h.window().addSubview(button);

    // At scale 1 a point is a pixel, so the same coordinates serve for view frames, xdotool and
    // the screen dump.
    auto host = WindowHost::open({ .scale = 1 });
    ASSERT_TRUE(host) << host.error().localizedDescription();
    auto& window = *host.value();
    waitForFirstFrame(window);
    ASSERT_GE(window.framesPresented(), 1u);

    auto dir = h.artifactsDirectory();
    std::filesystem::create_directories(dir);
    auto grab = [&](std::string const& name) {
        std::string path = dir + "/" + name + ".xwd";
        pid_t pid = spawn({ xwd, "-root", "-silent", "-display", display.display }, -1, path);
        int status = 0;
        // The window keeps answering the X server while the dump runs.
        while (pid > 0 && ::waitpid(pid, &status, WNOHANG) == 0)
            window.pump(10);
        return Grab::read(path);
    };
    auto before = grab("before");
    ASSERT_TRUE(before);
    EXPECT_EQ(before->rgb(50, 50), (std::array<int, 3> { 255, 255, 255 }));
    EXPECT_EQ(before->rgb(150, 120), (std::array<int, 3> { 52, 132, 186 }));

    // Read before the click, so the wait asks for a frame presented after it. pressed alone would
    // let the second dump catch the old picture.
    std::uint64_t frames = window.framesPresented();
    driveUntil(window, { xdotool, "mousemove", "200", "140", "click", "1" },
        [&] { return pressed && window.framesPresented() > frames; });
    ASSERT_TRUE(pressed) << "the button never saw the click";
    auto after = grab("after");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->rgb(50, 50), (std::array<int, 3> { 197, 43, 3 }));
    EXPECT_EQ(after->rgb(150, 120), (std::array<int, 3> { 52, 132, 186 }));
}

TEST(WindowHost, TheRealWheelScrollsAndRealKeysTypeIntoTheFocusedField)
{
    // SDL keeps its first display for the process; CTest runs each test in its own.
    if (SDL_WasInit(SDL_INIT_VIDEO))
        GTEST_SKIP() << "the window system already runs in this process on another display";
    auto xvfb = findProgram("Xvfb"), xdotool = findProgram("xdotool");
    ASSERT_FALSE(xvfb.empty() || xdotool.empty()) << "Xvfb and xdotool are needed: run tools/setup.sh";
    VirtualDisplay display;
    ASSERT_TRUE(display.start(xvfb)) << "the virtual X server did not start";
    ::setenv("DISPLAY", display.display.c_str(), 1);

    ui::testing::Harness h;
    auto scroll = core::make<ScrollView>(gfx::Rect { 0, 0, 500, 400 });
    scroll->setContentSize({ 500, 2000 });
    h.window().addSubview(scroll);
    auto field = core::make<TextField>(gfx::Rect { 600, 100, 300, 34 });
    h.window().addSubview(field);
    h.runUntilIdle();

    auto host = WindowHost::open({ .scale = 1 });
    ASSERT_TRUE(host) << host.error().localizedDescription();
    auto& window = *host.value();
    waitForFirstFrame(window);
    auto run = [&](std::vector<std::string> const& argv, std::function<bool()> const& done) {
        return driveUntil(window, argv, done);
    };
    // Two notches down, one up: no drag, no deceleration.
    EXPECT_TRUE(run({ xdotool, "mousemove", "250", "200", "click", "--repeat", "2", "5" }, [&] {
        // Buttons 5 and 4 are the wheel turning down and up in X11. A notch is 40 points here: two
        // down reach 80, one up returns to 40. The pointer stays over the scroll view for the
        // second call.
        return scroll->contentOffset().y == 80;
    })) << scroll->contentOffset().y;
    EXPECT_TRUE(run({ xdotool, "click", "4" }, [&] { return scroll->contentOffset().y == 40; }));
    EXPECT_FALSE(scroll->isDecelerating());

    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(run({ xdotool, "type", "news" }, [&] { return field->text() == "news"; })) << field->text();
    EXPECT_TRUE(run({ xdotool, "key", "BackSpace" }, [&] { return field->text() == "new"; })) << field->text();
}

// The window system loaded ahead on a worker opens the window; its first
// frame goes out before the work queued ahead of the loop, and real keys
// type into the focused field.
TEST(WindowHost, LoadedAheadItShowsTheFirstFrameBeforeQueuedWorkAndTakesTyping)
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        GTEST_SKIP() << "the window system already runs in this process on another display";
    auto xvfb = findProgram("Xvfb"), xdotool = findProgram("xdotool");
    ASSERT_FALSE(xvfb.empty() || xdotool.empty()) << "Xvfb and xdotool are needed: run tools/setup.sh";
    VirtualDisplay display;
    ASSERT_TRUE(display.start(xvfb)) << "the virtual X server did not start";
    ::setenv("DISPLAY", display.display.c_str(), 1);

    ui::testing::Harness h;
    WindowHost::loadAhead();
    auto field = core::make<TextField>(gfx::Rect { 100, 100, 300, 34 });
    h.window().addSubview(field);
    h.runUntilIdle();
    auto host = WindowHost::open({ .scale = 1 });
    ASSERT_TRUE(host) << host.error().localizedDescription();
    auto& window = *host.value();

    std::optional<std::uint64_t> framesWhenTheQueuedWorkRan;
    // Queued before the loop first runs. waitForFirstFrame has no place here: it would present the
    // frame itself, and a count of 1 would say nothing about the order inside run.
    core::RunLoop::main().post([&] { framesWhenTheQueuedWorkRan = window.framesPresented(); });
    window.run([&] { return framesWhenTheQueuedWorkRan.has_value(); });
    ASSERT_TRUE(framesWhenTheQueuedWorkRan);
    EXPECT_EQ(*framesWhenTheQueuedWorkRan, 1u);

    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(driveUntil(window, { xdotool, "type", "news" }, [&] { return field->text() == "news"; }))
        << field->text();
    EXPECT_TRUE(driveUntil(window, { xdotool, "key", "BackSpace" }, [&] { return field->text() == "new"; }))
        << field->text();
}

TEST(WindowHost, RunSleepsUntilAPostOrATimerFromAnotherThreadWakesIt)
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        GTEST_SKIP() << "the window system already runs in this process on another display";
    auto xvfb = findProgram("Xvfb");
    ASSERT_FALSE(xvfb.empty()) << "Xvfb is needed: run tools/setup.sh";
    VirtualDisplay display;
    ASSERT_TRUE(display.start(xvfb)) << "the virtual X server did not start";
    ::setenv("DISPLAY", display.display.c_str(), 1);

    ui::testing::Harness h;
    h.runUntilIdle();
    auto host = WindowHost::open({ .scale = 1 });
    ASSERT_TRUE(host) << host.error().localizedDescription();
    auto& window = *host.value();
    auto& loop = core::RunLoop::main();
    waitForFirstFrame(window);

    // The other thread posts once the loop has turned, then adds a timer
    // once the post ran: with nothing else to do, only a wake ends each wait.
    std::mutex mutex;
    std::condition_variable changed;
    int stage = 0; // 1: post, 2: posted block ran, 3: timer fired
    std::thread other([&] {
        // The lock is held except inside the waits. A block that the main loop runs early
        // therefore stops at the mutex until this thread waits again or ends, and stage moves on
        // in order.
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return stage >= 1; });
        loop.post([&] {
            std::lock_guard ran(mutex);
            stage = 2;
            changed.notify_all();
        });
        changed.wait(lock, [&] { return stage >= 2; });
        loop.postAfter(0, [&] {
            std::lock_guard fired(mutex);
            stage = 3;
        });
    });
    // The first call of this predicate moves stage to 1, which proves that run is turning before
    // the other thread posts.
    window.run([&] {
        std::lock_guard lock(mutex);
        if (stage == 0) {
            stage = 1;
            changed.notify_all();
        }
        return stage == 3;
    });
    int reached = 0;
    {
        // Past every stage, so the other thread ends whatever happened.
        std::lock_guard lock(mutex);
        // The stage reached is kept first, since 4 is written to satisfy both waits of the other
        // thread. Otherwise join would hang if run had returned early.
        reached = stage;
        stage = 4;
        changed.notify_all();
    }
    other.join();
    EXPECT_EQ(reached, 3);
    EXPECT_TRUE(window.isOpen());
}

// A real click focuses the field under it, text view or text field; Tab
// and Shift+Tab move between the fields, top to bottom, and typing follows.
TEST(WindowHost, ARealClickFocusesTheFieldUnderItAndTabMovesBetweenFields)
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        GTEST_SKIP() << "the window system already runs in this process on another display";
    auto xvfb = findProgram("Xvfb"), xdotool = findProgram("xdotool");
    ASSERT_FALSE(xvfb.empty() || xdotool.empty()) << "Xvfb and xdotool are needed: run tools/setup.sh";
    VirtualDisplay display;
    ASSERT_TRUE(display.start(xvfb)) << "the virtual X server did not start";
    ::setenv("DISPLAY", display.display.c_str(), 1);

    ui::testing::Harness h;
    auto name = core::make<TextField>(gfx::Rect { 100, 100, 300, 34 });
    auto place = core::make<TextField>(gfx::Rect { 100, 150, 300, 34 });
    auto comment = core::make<TextView>(gfx::Rect { 100, 200, 300, 120 });
    comment->setEditable(true);
    // Added bottom to top, the reverse of the order Tab has to follow, so moving by order of
    // insertion would fail below.
    for (auto const& view : std::vector<std::shared_ptr<View>> { comment, place, name })
        h.window().addSubview(view);
    h.runUntilIdle();

    auto host = WindowHost::open({ .scale = 1 });
    ASSERT_TRUE(host) << host.error().localizedDescription();
    auto& window = *host.value();
    waitForFirstFrame(window);
    auto run = [&](std::vector<std::string> const& argv, std::function<bool()> const& done) {
        return driveUntil(window, argv, done);
    };
    EXPECT_TRUE(run({ xdotool, "mousemove", "250", "260", "click", "1" }, [&] { return comment->isFirstResponder(); }))
        << "a click on the text view focuses it";
    EXPECT_TRUE(run({ xdotool, "type", "hi" }, [&] { return comment->text() == "hi"; })) << comment->text();
    EXPECT_TRUE(run({ xdotool, "mousemove", "250", "117", "click", "1" }, [&] { return name->isFirstResponder(); }));
    EXPECT_TRUE(run({ xdotool, "type", "Ann" }, [&] { return name->text() == "Ann"; }));
    // Tab goes from the top field to the second and on to the text view. Shift+Tab three times
    // goes back up and then from the top round to the bottom.
    EXPECT_TRUE(run({ xdotool, "key", "Tab" }, [&] { return place->isFirstResponder(); }));
    EXPECT_TRUE(run({ xdotool, "type", "Oslo" }, [&] { return place->text() == "Oslo"; }));
    EXPECT_TRUE(run({ xdotool, "key", "Tab" }, [&] { return comment->isFirstResponder(); }));
    EXPECT_TRUE(run({ xdotool, "key", "shift+Tab" }, [&] { return place->isFirstResponder(); }));
    EXPECT_TRUE(run({ xdotool, "key", "shift+Tab" }, [&] { return name->isFirstResponder(); }));
    EXPECT_TRUE(run({ xdotool, "key", "shift+Tab" }, [&] { return comment->isFirstResponder(); })) << "round the ring";
    EXPECT_EQ(name->text(), "Ann");
    EXPECT_EQ(place->text(), "Oslo");
    EXPECT_EQ(comment->text(), "hi") << "Tab types nothing";
}
