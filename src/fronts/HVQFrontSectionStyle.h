#pragma once

namespace hvqfronts {

// The text subsystem's test of a section style (0, 2 and 4 count as news or opinion).
bool sectionStyleIsNewsOrOpinion(unsigned style);

}
