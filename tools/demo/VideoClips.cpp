/*
 * Produces the demo's clips by running a separate encoder program once per rendition, in a
 * temporary folder, and hands the results back as strings in memory. Each public encode function
 * makes its own folder, calls encodeRendition, reads the output and lets a local guard delete the
 * folder on return. The shared functions sit on top and keep the results for the life of the
 * process, each behind its own mutex. readFrameNumber is the reverse path: it turns the strip of
 * cells in a decoded picture back into the frame's number.
 */
#include "demo/VideoClips.h"

#include "demo/ClipEncoder.h"
#include "platform/core/Module.h"

#include <fmt/format.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace demo {

namespace {

    namespace fs = std::filesystem;

    // A file that cannot be opened gives an empty string, not an error.
    std::string readFile(fs::path const& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // One rendition by the encoder's helper program (see ClipEncoder.h),
    // which says why it failed on its standard error, kept in a file.
    core::Result<void> encodeRendition(fs::path const& dir, std::string const& name, int width, int height, int bitRate,
        int frames = clip::frameCount, bool withHLS = true, bool spherical = false)
    {
        // Looked up once per process, so an empty result stays too and later calls fail without
        // searching again.
        static std::string const program = core::helperProgramPath(clips::programFileName);
        if (program.empty())
            return core::Error("demo.VideoClips", 1,
                fmt::format("the clip encoder could not be found: no {} beside the program or in its build",
                    clips::programFileName));
        auto arguments = clips::argumentsFor(
            clips::Rendition { dir.string(), name, width, height, bitRate, frames, withHLS, spherical });
        arguments.insert(arguments.begin(), program);
        // argv points into the strings of arguments, so that vector must be complete before this
        // loop: a later insert could move the strings and leave the pointers dangling.
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        // posix_spawn finds the end of the list by this null pointer.
        argv.push_back(nullptr);
        auto errors = dir / (name + ".errors");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        // A file instead of a pipe: the helper can write as much as it likes without blocking, and
        // nothing has to be read while waiting for it.
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = -1;
        int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // posix_spawn returns the error number itself and need not set errno, hence
        // strerror(spawned).
        if (spawned != 0)
            return core::Error("demo.VideoClips", 1,
                fmt::format("the clip encoder {} could not be started: {}", program, std::strerror(spawned)));
        int status = 0;
        // A signal can interrupt the wait while the helper still runs, so EINTR waits again.
        // Leaving early would let the caller delete the folder under a running encoder.
        while (::waitpid(pid, &status, 0) < 0) {
            if (errno != EINTR)
                return core::Error(
                    "demo.VideoClips", 1, "the clip encoder was lost: " + std::string(std::strerror(errno)));
        }
        auto reason = readFile(errors);
        std::error_code ignored;
        // Removed on success too: encodeVideoClips collects every regular file in the folder, and
        // "low.errors" would otherwise become part of the set.
        fs::remove(errors, ignored);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            return {};
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r'))
            reason.pop_back();
        // A helper that died without a word is described by its signal or exit status.
        if (reason.empty())
            reason = WIFSIGNALED(status) ? fmt::format("ended by signal {}", WTERMSIG(status))
                                         : fmt::format("exit status {}", WEXITSTATUS(status));
        return core::Error("demo.VideoClips", 1, "the clip encoder failed: " + reason);
    }

}

core::Result<VideoClipSet> encodeVideoClips()
{
    std::random_device seed;
    fs::path dir = fs::temp_directory_path() / fmt::format("hvq-demo-clips-{:x}", std::uint64_t(seed()) << 32 | seed());
    fs::create_directories(dir);
    // Deletes the folder on every way out, early error returns included. The error_code overload
    // reports a failed removal without throwing, which a destructor must not do.
    struct Cleanup {
        fs::path dir;
        ~Cleanup()
        {
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        }
    } cleanup { dir };

    VideoClipSet set;
    if (auto done = encodeRendition(dir, "low", clip::lowWidth, clip::lowHeight, clip::lowBitRate); !done)
        return done.error();
    if (auto done = encodeRendition(dir, "high", clip::highWidth, clip::highHeight, clip::highBitRate); !done)
        return done.error();
    // The encoder makes one rendition per run, so the list joining the two is written here. Only
    // the top folder is created in this function, so "hls" has to exist from the runs above.
    // BANDWIDTH comes to 264000 for low and 664000 for high. The stream is a temporary and closes
    // at the end of the statement, before the files are read back.
    std::ofstream(dir / "hls" / "master.m3u8")
        << "#EXTM3U\n#EXT-X-VERSION:3\n"
        << fmt::format(
               "#EXT-X-STREAM-INF:BANDWIDTH={},RESOLUTION={}x{},CODECS=\"avc1.64000d,mp4a.40.2\"\nlow/index.m3u8\n",
               clip::lowBitRate + 64'000, clip::lowWidth, clip::lowHeight)
        << fmt::format(
               "#EXT-X-STREAM-INF:BANDWIDTH={},RESOLUTION={}x{},CODECS=\"avc1.64001e,mp4a.40.2\"\nhigh/index.m3u8\n",
               clip::highBitRate + 64'000, clip::highWidth, clip::highHeight);
    for (auto const& entry : fs::recursive_directory_iterator(dir)) {
        // Keys are relative with forward slashes, such as "hls/low/index.m3u8", so the rest of a
        // request path can be looked up as it is.
        if (entry.is_regular_file())
            set.files[fs::relative(entry.path(), dir).generic_string()] = readFile(entry.path());
    }
    return set;
}

core::Result<std::string> encodeAdClip(double seconds)
{
    std::random_device seed;
    fs::path dir = fs::temp_directory_path() / fmt::format("hvq-demo-ad-{:x}", std::uint64_t(seed()) << 32 | seed());
    fs::create_directories(dir);
    struct Cleanup {
        fs::path dir;
        ~Cleanup()
        {
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        }
    } cleanup { dir };
    // The strip has 12 - 2 = 10 number bits, so the frame count stops at 1023. 20 seconds give 500
    // frames, 60 seconds would be 1500 and become 1023, and 0 seconds still give one frame.
    int frames = std::clamp(int(seconds * clip::framesPerSecond), 1, (1 << (clip::markCells - 2)) - 1);
    if (auto done = encodeRendition(dir, "ad", clip::lowWidth, clip::lowHeight, clip::lowBitRate, frames, false); !done)
        return done.error();
    // The returned string is filled before cleanup's destructor deletes the file.
    return readFile(dir / "ad.mp4");
}

core::Result<std::string> encodeSphericalClip()
{
    std::random_device seed;
    fs::path dir = fs::temp_directory_path() / fmt::format("hvq-demo-360-{:x}", std::uint64_t(seed()) << 32 | seed());
    fs::create_directories(dir);
    struct Cleanup {
        fs::path dir;
        ~Cleanup()
        {
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        }
    } cleanup { dir };
    // The last two arguments turn the HLS output off and the spherical frames on.
    if (auto done = encodeRendition(
            dir, "sphere", clip::sphereWidth, clip::sphereHeight, clip::highBitRate, clip::frameCount, false, true);
        !done)
        return done.error();
    return readFile(dir / "sphere.mp4");
}

std::shared_ptr<VideoClipSet const> sharedVideoClips()
{
    // Guards clips and tried.
    static std::mutex mutex;
    static std::shared_ptr<VideoClipSet const> clips;
    static bool tried = false;
    // Held during the encoding as well, so callers arriving together wait for the first one's
    // result and do not encode again.
    std::lock_guard lock(mutex);
    if (!tried) {
        // Set before the attempt, so a failure is remembered: later calls return null at once and
        // the message is printed a single time.
        tried = true;
        if (auto encoded = encodeVideoClips())
            clips = std::make_shared<VideoClipSet const>(std::move(encoded.value()));
        else
            fmt::print(stderr, "demo backend: the video clips could not be encoded: {}\n",
                encoded.error().localizedDescription());
    }
    return clips;
}

std::shared_ptr<std::string const> sharedAdClip(int seconds)
{
    // Guards clips.
    static std::mutex mutex;
    static std::map<int, std::shared_ptr<std::string const>> clips;
    std::lock_guard lock(mutex);
    // Adds a null entry for a length not seen before. When encoding fails the entry stays null, so
    // the next call tries again, unlike sharedVideoClips.
    auto& clip = clips[seconds];
    if (!clip) {
        if (auto encoded = encodeAdClip(seconds))
            clip = std::make_shared<std::string const>(std::move(encoded.value()));
    }
    return clip;
}

std::shared_ptr<std::string const> sharedSphericalClip()
{
    // Guards sphere.
    static std::mutex mutex;
    static std::shared_ptr<std::string const> sphere;
    std::lock_guard lock(mutex);
    // A failed attempt leaves sphere null and is repeated on the next call.
    if (!sphere) {
        if (auto encoded = encodeSphericalClip())
            sphere = std::make_shared<std::string const>(std::move(encoded.value()));
    }
    return sphere;
}

int readFrameNumber(int width, int height, std::function<int(int x, int y)> const& lumaAt)
{
    // Asks for at least 4 pixels per cell, so 48 across, and 18 rows, which makes the strip offset
    // below at least one pixel.
    if (width < clip::markCells * 4 || height < 18)
        return -1;
    // One row through the strip, scaled with the picture: row 169 of 180, row 339 of 360.
    int y = height - int(height / 18.0) - 1;
    int number = 0;
    for (int i = 0; i < clip::markCells; ++i) {
        // The middle of the cell, away from edges blurred by compression or scaling: at width 320,
        // cell 0 is read at x = 13 and cell 1 at x = 40.
        int x = int((i + 0.5) * width / clip::markCells);
        int v = lumaAt(x, y);
        // Far from the threshold either way, or the strip is not there.
        if (v > 80 && v < 176)
            return -1;
        bool light = v >= 176;
        // The light first cell and the dark last cell reject plain pictures: an all-black one
        // fails here, an all-white one at the last cell.
        if (i == 0 && !light)
            return -1;
        if (i == clip::markCells - 1) {
            if (light)
                return -1;
        } else if (i > 0) {
            // Cells 1 to 10 shift in from the highest bit down, giving 0 to 1023. For frame 5 only
            // cells 8 and 10 are light, and number goes 1, 2, 5 over the last three.
            number = number << 1 | (light ? 1 : 0);
        }
    }
    return number;
}

}
