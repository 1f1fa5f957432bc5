// Running velmora-cli from a test, as a script would: the exit code and both
// output streams come back whole. Plain C++ only, so the window tests (which
// link the Qt backend instead of the headless one) use the same helper.
#pragma once

#include <string>

struct CliRun {
  int status;  // exit code; -1 when the program did not exit by itself
  std::string out;
  std::string err;
};

// velmora-cli's path, quoted for the shell.
std::string CliCommand();
// Runs a shell command line in workDir (the current folder when empty); its
// standard output and error are caught in temporary files outside workDir, so
// that a test which lists its folder sees only what the program wrote.
CliRun RunShell(const std::string& line, const std::string& workDir = std::string());
// Runs velmora-cli with the arguments, already quoted for the shell.
CliRun RunCli(const std::string& args, const std::string& workDir = std::string());
// The line (with its newline) velmora-cli gives on standard error for a message
// of the program: "velmora-cli COMMAND: FILE: text", without "FILE: " when file
// is empty, the lines of the text joined by one space.
std::string CliMessageLine(const std::string& command, const std::string& file, const std::string& text);
