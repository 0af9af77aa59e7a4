#pragma once

// Installs, at launch, every hook of the lower subsystems whose answer a
// subsystem of the app gives: the content model's questions to the data
// core, the text subsystem, configuration, the network monitor, the user
// defaults and the in-app browser's save button. Hooks nothing in the app answers keep their neutral answers.
void installApplicationHooks();

// Installs into the app shell's service table the real calls of the
// subsystems (accounts, push alerts, analytics, advertising, extensions,
// saved articles, comments, media, debug, the in-app browser, the HUDs).
// Tests that read the recorders leave it out.
void installServiceHooks();

// Everything the app's process installs at launch, from this one place:
// the application hooks, then the service table. The delegate adds the
// calls that need it (the front's presentation, its data hooks) when it
// launches.
void installLaunchHooks();
