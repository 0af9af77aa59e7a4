/*
 * Fills one rounded rectangle on the canvas the caller passes in.
 */
#include "foundation/HVQDrawingHelper.h"

void HVQDrawingHelper::drawFilledRectangle(gfx::Rect rect, gfx::Canvas& context, double radius, gfx::Color color)
{
    context.fill(gfx::Path::roundedRect(rect, radius), color);
}
