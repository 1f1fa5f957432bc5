// Standard input and output for scripts, and what every command does alike:
// "-" among the inputs names standard input (read once, into a temporary file
// the readers open like any other), "-o -" standard output (the file is written
// to a temporary file and then copied out), and the path of a written file is
// printed unless the run is quiet, prints JSON or writes to standard output.
#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
}

// Rewrites the arguments of a command (argv[0] its name) into args, whose texts
// live in storage. False after a message when they cannot be honoured.
bool PrepareStreams(int argc, char** argv, std::vector<std::string>* storage, std::vector<char*>* args);
// Copies a result written for "-o -" to standard output and removes the
// temporary files; returns the exit code (1 when the copy failed).
int FinishStreams(int code);
// True when the output goes to standard output.
bool OutputGoesToStdout();
// Adds -q/--quiet unless the command has it already.
void AddQuietFlag(CLI::App* app);
// Prints the path of a file the command wrote, as the last line of standard
// output, unless -q, --json or "-o -".
void PrintWrittenPath(const std::string& path);
