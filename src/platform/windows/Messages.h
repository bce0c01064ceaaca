#pragma once

namespace tessary::platform {

// The game is a Windows GUI program, which has no console of its own. Its messages go to the
// files or pipes it was started with, else to the console of the shell it was started from.
// Started from the desktop, it keeps them, and when it ends with an error (a fatal start-up
// problem) shows them in a message box, unless the application showed one of its own.
// Returns run's status.
int runWithMessages(int (*run)(int, char**), int argc, char** argv);

}  // namespace tessary::platform
