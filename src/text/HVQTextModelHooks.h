#pragma once

// Answers the content model's questions to the text subsystem: the date
// strings of an article's update time and the caption and credit fonts.
// Installed by the app at launch.
void installTextModelHooks();
