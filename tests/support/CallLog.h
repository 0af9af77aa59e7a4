#pragma once

#include "platform/core/Value.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

// What the vendor SDKs' surfaces and the tests' recording hooks were asked,
// in order, so tests can see it. Observes sdk::notifyCall from the start of
// any test binary that uses it; the app has no such log. Any thread; one
// mutex guards the list.
class CallLog {
public:
    struct Call {
        std::string sdk;
        std::string call;
        core::Value args;
    };

    static CallLog& shared();

    void record(std::string_view sdk, std::string_view call, core::Value args = {});
    std::vector<Call> calls() const;
    // The calls of one SDK, in order.
    std::vector<Call> calls(std::string_view sdk) const;
    // How many times an SDK was asked a call.
    std::size_t count(std::string_view sdk, std::string_view call) const;
    // "sdk.call" for each call, for order tables in tests.
    std::vector<std::string> names() const;
    void clear();

private:
    CallLog() = default;
    mutable std::mutex m_mutex;
    std::vector<Call> m_calls;
};

}
