#pragma once

// Installs, at launch, every hook of the lower subsystems whose answer a
// subsystem of the app gives: the content model's questions to the data
// core, the text subsystem, configuration, the network monitor and the user
// defaults. Hooks whose owners are not built yet keep their neutral answers.
void installApplicationHooks();
