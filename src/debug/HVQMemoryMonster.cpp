/*
 * Drives the app into a memory warning by appending the bytes of a bundled image to a vector again
 * and again. gobbleMemory resets the state and starts the countdown, which leads into the append
 * steps; each step schedules the next on the main queue through a weak pointer. The warning
 * observer merely sets a flag, and the next append step sees it and frees everything.
 */
#include "debug/HVQMemoryMonster.h"

#include "config/HVQConfiguration.h"
#include "foundation/HVQAlertView.h"

#include "platform/core/Bundle.h"
#include "platform/core/Cache.h"
#include "platform/core/DispatchQueue.h"

#include <fmt/format.h>

#include <fstream>
#include <iterator>

std::shared_ptr<HVQMemoryMonster> HVQMemoryMonster::sharedMonster()
{
    if (HVQConfiguration::isAppStore())
        return nullptr;
    static auto* monster = new std::shared_ptr<HVQMemoryMonster>(std::make_shared<HVQMemoryMonster>());
    return *monster;
}

HVQMemoryMonster::HVQMemoryMonster() = default;

void HVQMemoryMonster::observeWarnings()
{
    // A held token means the observer is registered, so repeated runs don't add a second one.
    if (m_warningObserver)
        return;
    // The token is a member, so a strong capture could keep the object alive through its own
    // observer.
    std::weak_ptr<HVQMemoryMonster> weak = weak_from_this();
    m_warningObserver = core::NotificationCenter::defaultCenter().addObserver(
        core::ApplicationDidReceiveMemoryWarningNotification, nullptr, [weak](core::Notification const&) {
            if (auto self = weak.lock())
                self->handleMemoryWarning();
        });
}

void HVQMemoryMonster::gobbleMemory()
{
    if (HVQConfiguration::isAppStore())
        return;
    observeWarnings();
    m_appendableData.clear();
    if (auto path = core::Bundle::main().pathForResource("NewsstandDefault", "png")) {
        std::ifstream in(*path, std::ios::binary);
        m_appendableData.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    m_data.clear();
    m_numCountdownSecondsRemaining = numCountdownSeconds;
    m_isGobblingMemory = true;
    // Cleared so that a warning from an earlier run doesn't end this one at its first append.
    m_didReceiveMemoryWarning = false;
    doCountdown();
}

void HVQMemoryMonster::restoreGobbledMemory()
{
    // Swapping with an empty temporary gives the storage back; clear() would keep the capacity and
    // so the memory.
    std::vector<std::uint8_t>().swap(m_data);
    std::vector<std::uint8_t>().swap(m_appendableData);
    m_isGobblingMemory = false;
    m_didReceiveMemoryWarning = false;
}

void HVQMemoryMonster::handleMemoryWarning()
{
    // The countdown already counts as gobbling: a warning during it lets one append happen, then
    // ends the run.
    if (m_isGobblingMemory)
        m_didReceiveMemoryWarning = true;
}

void HVQMemoryMonster::doCountdown()
{
    std::weak_ptr<HVQMemoryMonster> weak = weak_from_this();
    // The first number shows after one second: "10" at second 1, "1" at second 10. The count is
    // then 0, and the same callback goes straight on to the appending.
    if (m_numCountdownSecondsRemaining > 0) {
        core::DispatchQueue::main().after(1.0, [weak] {
            auto self = weak.lock();
            if (!self)
                return;
            HVQAlertView::displayCompletedWithMessage(fmt::format("{}", self->m_numCountdownSecondsRemaining), nullptr);
            --self->m_numCountdownSecondsRemaining;
            self->doCountdown();
        });
        return;
    }
    HVQAlertView::displayActivityHUD("Gobbling memory...");
    doAppendMemory();
}

void HVQMemoryMonster::doAppendMemory()
{
    m_data.insert(m_data.end(), m_appendableData.begin(), m_appendableData.end());
    std::weak_ptr<HVQMemoryMonster> weak = weak_from_this();
    if (!m_didReceiveMemoryWarning) {
        // Scheduling each append, instead of looping, returns control to the main queue so that a
        // warning can be delivered in between.
        core::DispatchQueue::main().after(0.01, [weak] {
            if (auto self = weak.lock())
                self->doAppendMemory();
        });
        return;
    }
    restoreGobbledMemory();
    HVQAlertView::hideActivityHUD();
    core::DispatchQueue::main().after(
        1.0, [] { HVQAlertView::displayCompletedWithMessage("Memory warning!", nullptr); });
}
