/*
 * Takes one touch at a time from waiting to highlighted to cleared. begin highlights at once or
 * posts a main run loop timer, lift brings a waiting highlight forward, and cancel drops both
 * timer and touch.
 */
#include "platform/ui/ContentTouchHighlight.h"

namespace ui {

ContentTouchHighlight::ContentTouchHighlight(Hooks hooks)
    : m_hooks(std::move(hooks))
{
}

ContentTouchHighlight::~ContentTouchHighlight()
{
    if (m_token)
        core::RunLoop::main().cancel(m_token);
}

void ContentTouchHighlight::begin(IndexPath indexPath, bool delayed)
{
    cancel();
    m_touched = indexPath;
    if (!delayed) {
        highlightNow();
        return;
    }
    // The owner cancels the timer before it goes.
    m_token = core::RunLoop::main().postAfter(delay, [this] {
        // Zeroed because the timer has fired: lift and cancel read a non-zero token as still
        // waiting.
        m_token = 0;
        highlightNow();
    });
}

std::optional<IndexPath> ContentTouchHighlight::lift()
{
    if (!m_touched)
        return std::nullopt;
    if (m_token) {
        core::RunLoop::main().cancel(m_token);
        m_token = 0;
        highlightNow();
    }
    // Reached without a highlight when shouldHighlight refused the item, which therefore is not
    // selected either.
    if (!m_highlighted) {
        m_touched.reset();
        return std::nullopt;
    }
    return m_touched;
}

void ContentTouchHighlight::highlightNow()
{
    if (!m_touched || m_highlighted)
        return;
    auto indexPath = *m_touched;
    if (m_hooks.shouldHighlight && !m_hooks.shouldHighlight(indexPath))
        return;
    m_highlighted = true;
    if (m_hooks.show)
        m_hooks.show(indexPath, true);
}

void ContentTouchHighlight::cancel()
{
    if (m_token)
        core::RunLoop::main().cancel(m_token);
    m_token = 0;
    if (!m_touched)
        return;
    auto indexPath = *m_touched;
    bool highlighted = m_highlighted;
    // Reset before show runs, so a hook that calls back finds no touch.
    m_touched.reset();
    m_highlighted = false;
    if (highlighted && m_hooks.show)
        m_hooks.show(indexPath, false);
}

}
