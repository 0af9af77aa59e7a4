// How long an alert takes from the demo push service to the app's receiver
// over the push channel's open stream (TLS on 127.0.0.1): the target is well
// under a second while the app runs.
#include "accounts/HVQAccountSettings.h"
#include "demo/AccountService.h"
#include "demo/Backend.h"
#include "demo/PushService.h"

#include "platform/core/RunLoop.h"
#include "platform/system/PushChannel.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Starts the demo backend, opens one push stream to it, then times each iteration from the send
// until the run loop has handed the alert to the receiver. The order of the setup matters: the
// certificate authority is set before the channel asks for its token, and the timed loop begins
// only after waiting for the stream to open on both the channel's and the service's side.
void BM_AlertFromServiceToReceiver(benchmark::State& state)
{
    auto folder = std::filesystem::temp_directory_path() / ("hovaquin-bench-push-" + std::to_string(::getpid()));
    demo::Backend backend({ .seed = 1, .accountDataFolder = folder.string() });
    if (!backend.start(0).ok()) {
        state.SkipWithError("the demo backend did not start");
        return;
    }
    auto* accounts = backend.accountService();
    HVQAccountSettings::Values values;
    values.trustedCertificateAuthorityFile = accounts->certificateAuthorityPath();
    HVQAccountSettings::setValues(values);
    sys::PushChannel::Options options;
    options.tokenURL = accounts->baseURL() + "/services/pushmobile/v1/token";
    options.streamBaseURL = accounts->baseURL() + "/services/pushmobile/v1/stream/";
    auto channel = sys::PushChannel::make(options);
    std::optional<std::vector<std::uint8_t>> token;
    // A failed request stores an empty vector, so the wait below ends on any answer, not just on
    // success.
    channel->requestToken([&](auto result) { token = result ? result.value() : std::vector<std::uint8_t> {}; });
    core::RunLoop::main().runUntil([&] { return token.has_value(); }, 10, 10);
    std::size_t received = 0;
    channel->start(*token, [&](core::Value const&) { ++received; });
    core::RunLoop::main().runUntil([&] { return channel->isConnected(); }, 10, 10);
    auto hex = backend.pushService()->tokens().at(0);
    backend.pushService()->waitForStreams(hex, 1, 10);
    std::string const payload
        = R"({"aps":{"alert":"Europe votes","pubDate":"Dec 27","unixPubDate":1798000000,"content_id":"101"}})";
    for (auto _ : state) {
        // Each pass waits for its own alert: with 7 received before the send, the wait ends when
        // the count reaches 8.
        auto before = received;
        backend.pushService()->send(hex, payload);
        if (!core::RunLoop::main().runUntil([&] { return received > before; }, 5, 5)) {
            state.SkipWithError("an alert did not arrive");
            break;
        }
    }
    // The receiver writes to a local by reference, so the channel stops while that local still
    // exists.
    channel->stop();
    backend.stop();
    HVQAccountSettings::resetForTesting();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
// Waiting in the run loop may use little processor time, so the wall clock is what measures the
// delay.
BENCHMARK(BM_AlertFromServiceToReceiver)->Unit(benchmark::kMillisecond)->UseRealTime();

}
