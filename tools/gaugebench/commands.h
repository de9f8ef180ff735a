// The three subcommands of gaugebench; each returns the program's exit status.
#pragma once

#include "options.h"

namespace bench {

int RunCommand(const cOptions& options);
int CheckCommand(const cOptions& options);
int ShellCommand(const cOptions& options);
// run --watch: the scenario run again after every change of the files it read; never returns
// but for a scenario or module that cannot be loaded.
int WatchCommand(const cOptions& options);
// gaugebench --version [--gauge FILE]: the bench's version and the module's file version.
int VersionCommand(int argc, char** argv);
// gaugebench scenario-header FILE: the header settings a run of the scenario takes (sim-root made
// absolute, the defaults where the file gives none), one "NAME VALUE" line each.
int ScenarioHeaderCommand(int argc, char** argv);
// "gaugebench A.B.C" and "FILE (file version A.B.C.D)" for the headers of run and check.
std::string BenchVersionText();
std::string ModuleText(const std::string& gauge);

// Output paths made absolute before the run moves into the simulator's folder.
std::string AbsolutePath(const std::string& path);

}  // namespace bench
