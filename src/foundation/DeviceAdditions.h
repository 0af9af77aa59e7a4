#pragma once

#include <string>

// The device and screen queries every layout decision asks (UIDevice's,
// UIScreen's and the OS version's additions), over the platform's Device
// and Screen.

// The interface idiom; an unspecified idiom answers no to both.
bool isiPadUserInterface();
bool isiPhoneUserInterface();
// Main-screen scale of 2 or more.
bool isRetina();
// One device pixel in points (0.5 at scale 2), worked out once per process.
float pixelHeight();

// The model as a number from the hardware identifier (see the table in the
// source); 0 for an identifier the table does not know.
int typeOfDevice();
// The marketing name ("iPad Air 2"); the model name when unknown.
std::string typeOfDeviceString();
bool isiPadMini();
// By model name, whatever the idiom.
bool isPhone();
bool isiPad();
bool isPod();

// The large phone screen (scale 3), and screens taller than the 4-inch phone's.
bool isiPhone6PlusSize();
bool isiPhone6OrAboveSize();
// The same tests for a given screen, for callers that are handed one.
bool isiPhone6PlusSize(double scale);
bool isiPhone6OrAboveSize(double boundsHeight, double scale);

// The OS version is 9.0.0 or later.
bool isiOS9OrGreater();
