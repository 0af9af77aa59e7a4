#pragma once

#include "platform/gfx/Canvas.h"

class HVQDrawingHelper {
public:
    // Fills a rounded rectangle and draws nothing else.
    static void drawFilledRectangle(gfx::Rect rect, gfx::Canvas& context, double radius, gfx::Color color);
};
