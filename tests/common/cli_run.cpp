/*
 * Runs a shell line with std::system and returns its exit status and both output streams as
 * strings. RunCli puts the quoted program path in front of its arguments and goes through
 * RunShell, which makes two capture files, redirects into them, then reads and deletes them.
 * CliMessageLine runs nothing: it builds the text a test can compare with the captured error
 * stream.
 */
#include "cli_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// A new empty file for one stream; empty when none could be made.
std::string NewCaptureFile() {
  std::string pattern = (std::filesystem::temp_directory_path() / "velmora-cli-XXXXXX").string();
  // mkstemp writes the chosen name over the X's in the string's own buffer, so pattern is the real
  // path afterwards.
  int fd = mkstemp(pattern.data());
  if (fd < 0) return std::string();
  close(fd);
  return pattern;
}

// Reads and removes a capture file.
std::string TakeCaptured(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  in.close();
  std::remove(path.c_str());
  return ss.str();
}

}  // namespace

std::string CliCommand() { return std::string("'") + VELMORA_CLI_PATH + "'"; }

CliRun RunShell(const std::string& line, const std::string& workDir) {
  const std::string outFile = NewCaptureFile();
  const std::string errFile = NewCaptureFile();
  CliRun run{-1, std::string(), std::string()};
  if (outFile.empty() || errFile.empty()) {
    if (!outFile.empty()) std::remove(outFile.c_str());
    if (!errFile.empty()) std::remove(errFile.c_str());
    run.err = "no temporary file for the output";
    return run;
  }
  // The braces make the redirection cover a line of several commands, not just its last one. A
  // failing cd skips the line, and its nonzero status is returned.
  std::string command = "{ " + line + "; } >'" + outFile + "' 2>'" + errFile + "'";
  if (!workDir.empty()) command = "cd '" + workDir + "' && " + command;
  const int status = std::system(command.c_str());
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = TakeCaptured(outFile);
  run.err = TakeCaptured(errFile);
  return run;
}

CliRun RunCli(const std::string& args, const std::string& workDir) {
  return RunShell(CliCommand() + " " + args, workDir);
}

std::string CliMessageLine(const std::string& command, const std::string& file, const std::string& text) {
  std::string joined;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) continue;
    size_t last = line.find_last_not_of(" \t\r");
    if (!joined.empty()) joined += ' ';
    joined += line.substr(first, last - first + 1);
  }
  return "velmora-cli " + command + ": " + (file.empty() ? "" : file + ": ") + joined + "\n";
}
