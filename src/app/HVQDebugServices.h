#pragma once

// Installs the testers' tools behind the app shell's calls: the
// background-update log, the interaction session log, the memory overlay,
// the analytics event capture and the settings screen's debug menu.
void installDebugServices();
