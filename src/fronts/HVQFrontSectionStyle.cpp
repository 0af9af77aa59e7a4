// The text subsystem's style test, in a unit of its own: its style type and
// the model's share a name and cannot meet in one unit.
#include "fronts/HVQFrontSectionStyle.h"

#include "text/HVQFontAdditions.h"

namespace hvqfronts {

bool sectionStyleIsNewsOrOpinion(unsigned style) { return ::sectionStyleIsNewsOrOpinion(style); }

}
