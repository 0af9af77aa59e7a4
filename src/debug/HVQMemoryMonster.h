#pragma once

#include "platform/core/NotificationCenter.h"

#include <cstdint>
#include <memory>
#include <vector>

// Fills memory, after a ten-second countdown, until the system warns, then
// lets it all go: a developer's tool for testing the app's memory warnings.
// Never in store builds.
class HVQMemoryMonster : public std::enable_shared_from_this<HVQMemoryMonster> {
public:
    static constexpr std::int32_t numCountdownSeconds = 10;

    // None in store builds.
    static std::shared_ptr<HVQMemoryMonster> sharedMonster();
    HVQMemoryMonster();

    void gobbleMemory();
    void restoreGobbledMemory();
    void handleMemoryWarning();

    bool isGobblingMemory() const { return m_isGobblingMemory; }
    bool didReceiveMemoryWarning() const { return m_didReceiveMemoryWarning; }
    std::int32_t numCountdownSecondsRemaining() const { return m_numCountdownSecondsRemaining; }
    std::size_t bytesHeld() const { return m_data.size(); }

private:
    void doCountdown();
    void doAppendMemory();
    void observeWarnings();

    std::vector<std::uint8_t> m_data;
    std::vector<std::uint8_t> m_appendableData;
    bool m_didReceiveMemoryWarning = false;
    bool m_isGobblingMemory = false;
    std::int32_t m_numCountdownSecondsRemaining = 0;
    core::ObserverToken m_warningObserver;
};
