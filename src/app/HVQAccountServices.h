#pragma once

// Installs the account facade's answers wherever the app and the lower
// subsystems ask who is logged in (the app shell's service table, the data
// manager's and analytics' hooks), and the user-change coordinator's
// reactions, and the log-in screen's presentation.
void installAccountServices();
