#pragma once

namespace velmora::startup {

// The application's start-up, run once each in this order by Main: early
// start-up (high-DPI declaration, file types, the application object with its
// version identity and menu bar, the application's menu handlers), then late
// start-up (the About window as the first window), then the event loop. An
// exception from any step stops start-up there: no later step runs, no window
// opens, and the runtime reports it and ends the run.
//
// Every function expects the Qt application (the runtime) to exist.

// Runs start-up and the event loop; returns the run's exit code.
int Main();

void EarlyStartup();
void SetSupportsHiDPI(bool supported);
void InitFileTypes();
void NewAppInstance();
void ApplicationAddMenuHandlers();
void LateStartup();
void MakeDefaultView();

// The process entry: creates the runtime, runs Main and returns its exit code.
int Run(int argc, char** argv);

}  // namespace velmora::startup
