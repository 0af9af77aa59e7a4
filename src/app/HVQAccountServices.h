#pragma once

// Installs the account facade's answers wherever the app and the lower
// subsystems ask who is logged in (the app shell's service table, the data
// manager's and analytics' hooks), and the user-change coordinator's
// reactions. The log-in screen itself is not built yet: presenting it stays
// a recorder.
void installAccountServices();
