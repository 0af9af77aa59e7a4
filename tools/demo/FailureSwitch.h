#pragma once

#include <optional>

namespace demo {

// A service's switch for tests: the next `count` requests (every one while
// `count` is negative) are answered with `status`. Guarded by its owner's lock.
struct FailureSwitch {
    int status = 0;
    int count = 0;

    void set(int failingStatus, int failingCount)
    {
        status = failingStatus;
        count = failingStatus == 0 ? 0 : failingCount;
    }
    // The status this request fails with, counted; none to serve it.
    std::optional<int> take()
    {
        if (status == 0 || count == 0)
            return std::nullopt;
        if (count > 0)
            --count;
        return status;
    }
};

}
