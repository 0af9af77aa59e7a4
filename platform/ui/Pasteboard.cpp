/*
 * Keeps one process-wide item by having the three setters empty everything through clear() before
 * storing their own kind, which bumps the change count once a write.
 */
#include "platform/ui/Pasteboard.h"

#include "platform/ui/MainThread.h"

namespace ui {

Pasteboard& Pasteboard::general()
{
    static Pasteboard pasteboard;
    return pasteboard;
}

// Assigns into the same static object, so references from general() stay valid.
void Pasteboard::resetForTesting() { general() = Pasteboard(); }

void Pasteboard::clear()
{
    m_string.reset();
    m_url.reset();
    m_image.reset();
    ++m_changeCount;
}

void Pasteboard::setString(std::string text)
{
    UI_MAIN_THREAD();
    clear();
    m_string = std::move(text);
}

void Pasteboard::setURL(std::string url)
{
    UI_MAIN_THREAD();
    clear();
    m_url = std::move(url);
}

void Pasteboard::setImage(std::shared_ptr<gfx::Image const> image)
{
    UI_MAIN_THREAD();
    clear();
    m_image = std::move(image);
}

}
