#pragma once

// Installs the comments manager behind the app shell's calls (set up with
// the shared network client and account facade, the environment, then the
// metadata refresh) and the comment screens' log-in, which goes through
// the app shell's log-in entry.
void installCommentServices();
