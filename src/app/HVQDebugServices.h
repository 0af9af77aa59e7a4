#pragma once

// Installs the testers' tools behind the app shell's calls: the
// background-update log, the interaction session log and the memory overlay.
void installDebugServices();
// Registers the debug menu with the settings screen (outside store builds).
void installBetaSettingsMenu();
