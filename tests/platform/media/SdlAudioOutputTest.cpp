#include "platform/media/SdlAudioOutput.h"
#include "platform/core/Clock.h"
#include "platform/core/Date.h"
#include "platform/core/RunLoop.h"

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace media;

namespace {

// SDL's audio, as the output opens it: the same library, loaded once.
bool audioRuns()
{
    static auto wasInit = [] {
        void* library = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        return library ? reinterpret_cast<decltype(&::SDL_WasInit)>(::dlsym(library, "SDL_WasInit")) : nullptr;
    }();
    return wasInit && wasInit(SDL_INIT_AUDIO) != 0;
}

// Stereo samples at 44.1 kHz.
std::vector<std::int16_t> seconds(double length)
{
    return std::vector<std::int16_t>(std::size_t(length * 44100) * 2, 100);
}

class SdlAudioOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A device that takes the sound without hardware.
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(1700000000));
    }
    void TearDown() override
    {
        core::RunLoop::main().runUntilIdle();
        core::Clock::resetForTesting();
        ::unsetenv("SDL_AUDIODRIVER");
    }
    static void wait(double length)
    {
        core::Clock::advanceForTesting(length);
        core::RunLoop::main().runUntilIdle();
    }
};

// An idle window keeps no audio thread awake: the device opens with the
// first sound and closes once the last has played and a little more.
TEST_F(SdlAudioOutputTest, theDeviceIsOpenOnlyWhileThereIsSoundToPlay)
{
    auto output = makeSdlAudioOutput();
    ASSERT_FALSE(audioRuns());
    EXPECT_FALSE(output->hasPlayed());

    output->play(seconds(1), 1);
    if (!audioRuns())
        GTEST_SKIP() << "no dummy audio driver in this SDL";
    EXPECT_TRUE(output->hasPlayed());
    // More sound before the first has played out: the device stays for it.
    wait(0.5);
    output->play(seconds(1), 1);
    wait(3);
    EXPECT_TRUE(audioRuns()) << "closed before the queue had played and its grace passed";
    wait(0.6);
    EXPECT_FALSE(audioRuns());

    // The next clip opens it again; a pause drops the queue and starts the grace at once.
    output->play(seconds(5), 0.5f);
    EXPECT_TRUE(audioRuns());
    output->flush();
    wait(2.1);
    EXPECT_FALSE(audioRuns());

    // An empty chunk never opens it.
    output->play({}, 1);
    EXPECT_FALSE(audioRuns());
    output.reset();
    EXPECT_FALSE(audioRuns());
}

}
