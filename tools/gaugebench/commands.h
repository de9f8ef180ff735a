// The three subcommands of gaugebench; each returns the program's exit status.
#pragma once

#include "options.h"

namespace bench {

int RunCommand(const cOptions& options);
int CheckCommand(const cOptions& options);
int ShellCommand(const cOptions& options);

// Output paths made absolute before the run moves into the simulator's folder.
std::string AbsolutePath(const std::string& path);

}  // namespace bench
