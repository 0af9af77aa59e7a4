#pragma once

// Installs, at launch, every hook of the lower subsystems whose answer a
// subsystem of the app gives: the content model's questions to the data
// core, the text subsystem, configuration, the network monitor and the user
// defaults. Hooks nothing in the app answers keep their neutral answers.
void installApplicationHooks();

// Installs into the app shell's service table the real calls of the
// subsystems that exist (analytics, advertising, media, the in-app
// browser); the rest keep their recorders. The app's process calls it at
// launch; tests leave it out to read the recorders.
void installServiceHooks();
