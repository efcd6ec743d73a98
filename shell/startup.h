#pragma once

namespace velmora::startup {

// The application's start-up, run in this order by Main: early start-up (the
// application object with its identity and menu bar), then late start-up (the
// About window as the first window), then the event loop. An exception from
// any step stops start-up there: no later step runs, no window opens, and the
// runtime reports it and ends the run.
//
// Every function expects the Qt application (the runtime) to exist.

// Runs start-up and the event loop; returns the run's exit code.
int Main();

void EarlyStartup();
void NewAppInstance();
void LateStartup();

// The process entry: creates the runtime, runs Main and returns its exit code.
int Run(int argc, char** argv);

}  // namespace velmora::startup
