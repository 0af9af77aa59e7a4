// Text from feeds reaches the typesetter as it is: any UTF-16 (unpaired
// surrogates, controls, separators), with any container size and exclusion
// rectangles. The first bytes choose the geometry, the rest is the text;
// layout and every question about it must end without a crash or a hang.
#include "platform/gfx/DisplayList.h"
#include "platform/text/CoreText.h"
#include "platform/text/Font.h"
#include "platform/text/LayoutManager.h"
#include "platform/text/StringDrawing.h"
#include "platform/text/TextContainer.h"
#include "platform/text/TextStorage.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Turns the leading bytes into a container size, a padding and up to three exclusion rectangles,
// takes the rest as UTF-16 text, and lays it out through the layout manager, then string drawing,
// then a framesetter. Each read of a number uses up one byte by moving the shared data and size,
// so the order of the reads decides what a byte means, and changing it changes what existing seeds
// test. No result is compared.
double number(uint8_t const*& data, size_t& size, double scale, double offset)
{
    // An input that runs out still gives a full geometry: an empty one makes a container of -20 by
    // -20 with no padding and no exclusions.
    if (size == 0)
        return offset;
    double v = double(*data) * scale + offset;
    ++data;
    --size;
    return v;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One byte covers -20 to 1000 in steps of 4, so negative sizes and zero (byte 5) occur.
    double width = number(data, size, 4, -20);
    double height = number(data, size, 4, -20);
    double padding = number(data, size, 0.1, 0);
    std::vector<gfx::Path> exclusions;
    // A byte of 7 gives 3 rectangles. Each takes four more bytes, so the geometry uses at most 16.
    int count = int(number(data, size, 1, 0)) % 4;
    for (int i = 0; i < count; ++i) {
        double x = number(data, size, 4, -100), y = number(data, size, 4, -100);
        // Runs from -50 to 1480, so a rectangle can have a negative side.
        double w = number(data, size, 6, -50), h = number(data, size, 6, -50);
        exclusions.push_back(gfx::Path::rect({ x, y, w, h }));
    }
    // An odd last byte is dropped: five bytes left make two units. The bytes are copied, not cast,
    // because data need not be aligned for char16_t.
    std::u16string text(size / 2, u' ');
    if (!text.empty())
        std::memcpy(text.data(), data, text.size() * 2);

    text::ParagraphStyle style;
    // The text length also picks the style: 10 units give line spacing 0, alignment 0, a 13-point
    // font and word wrapping.
    style.setLineSpacing(double(text.size() % 7) - 3);
    style.setAlignment(static_cast<text::TextAlignment>(text.size() % 5));
    text::AttributedString string(text,
        { { std::string(text::attr::Font), text::AttributeValue(text::Font::systemFont(12 + double(text.size() % 9))) },
            { std::string(text::attr::ParagraphStyle), text::AttributeValue(style) } });

    text::TextStorage storage(string);
    auto manager = std::make_shared<text::LayoutManager>();
    auto container = std::make_shared<text::TextContainer>(gfx::Size { width, height });
    container->setLineFragmentPadding(padding);
    container->setExclusionPaths(exclusions);
    container->setLineBreakMode(
        text.size() % 2 ? text::LineBreakMode::TruncatingTail : text::LineBreakMode::WordWrapping);
    manager->addTextContainer(container);
    storage.addLayoutManager(manager);
    (void)manager->usedRectForTextContainer(*container);
    std::size_t length = storage.length();
    (void)manager->characterIndexForPoint({ width / 2, height / 3 }, *container);
    manager->enumerateEnclosingRectsForGlyphRange({ length / 3, length / 2 }, *container, [](gfx::Rect, bool&) {});
    (void)manager->boundingRectForGlyphRange({ 0, length }, *container);
    gfx::RecordingCanvas canvas;
    manager->drawBackgroundForGlyphRange({ 0, length }, {}, canvas);
    manager->drawGlyphsForGlyphRange({ 0, length }, {}, canvas);
    if (length > 2) {
        // Puts two characters in place of one while the manager is attached, after layout has been
        // asked for. The text is now one longer than length, so length - 1 is still inside it.
        storage.replaceCharacters({ length / 2, 1 }, std::u16string(u"\n\uFFFC"));
        (void)manager->lineFragmentRectForGlyphAtIndex(length - 1);
    }
    storage.removeLayoutManager(*manager);

    (void)text::StringDrawing::boundingRect(string, { width, height },
        text::StringDrawing::UsesLineFragmentOrigin | text::StringDrawing::TruncatesLastVisibleLine);
    text::ct::Framesetter framesetter(string);
    text::ct::FrameAttributes attributes;
    attributes.clippingPaths = exclusions;
    if (auto frame = framesetter.createFrame({ 0, 0 }, gfx::Path::rect({ 0, 0, width, height }), attributes))
        frame->draw(canvas);
    return 0;
}
