// Standard input and output of velmora-cli.
#include "cli/cli_messages.h"
#include "cli/cli_streams.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// One command's stream state. PrepareStreams starts it afresh and FinishStreams clears it; the
// paths double as flags, empty meaning that stream is not redirected.
struct Streams {
  std::string folder;      // the temporary folder, empty when none was made
  std::string stdinPath;   // standard input's copy
  std::string stdoutPath;  // what is copied to standard output
  bool quiet = false;
  bool json = false;
};
Streams State;

bool MakeFolder() {
  // One folder serves both streams, so "-" and "-o -" together make it once.
  if (!State.folder.empty()) return true;
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/velmora-cli-XXXXXX";
  // mkdtemp replaces the X's in pattern itself, which is then the folder's real name. An empty
  // TMPDIR counts as unset.
  if (!mkdtemp(pattern.data())) {
    CliMessagef("", "can't create a temporary folder for standard input or output: %s", strerror(errno));
    return false;
  }
  State.folder = pattern;
  return true;
}

bool CopyStream(FILE* from, FILE* to) {
  char buffer[65536];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, from)) > 0)
    if (fwrite(buffer, 1, n, to) != n) return false;
  // fread returns 0 at the end and on an error alike; ferror tells them apart.
  return !ferror(from);
}

// Standard input, read once, as a file named "stdin" in the temporary folder.
bool StdinFile(std::string* path) {
  // Standard input can be read only once, so a second "-" gets the path of the copy already made.
  if (State.stdinPath.empty()) {
    if (!MakeFolder()) return false;
    std::string target = State.folder + "/stdin";
    FILE* file = fopen(target.c_str(), "wb");
    bool ok = file && CopyStream(stdin, file);
    // Buffered bytes may reach the disk only at the close, so a full disk can show up here first.
    if (file && fclose(file) != 0) ok = false;
    if (!ok) {
      CliMessagef("", "can't read standard input into %s", target.c_str());
      return false;
    }
    State.stdinPath = target;
  }
  *path = State.stdinPath;
  return true;
}

// The extension of the temporary output: what the command writes natively.
const char* OutputExtension(const char* command) {
  if (strcmp(command, "testgen") == 0) return "dat";
  if (strcmp(command, "plot") == 0) return "png";
  if (strcmp(command, "convert") == 0 || strcmp(command, "process") == 0 || strcmp(command, "assemble") == 0)
    return "spf";
  return "out";
}

}  // namespace

bool PrepareStreams(int argc, char** argv, std::vector<std::string>* storage, std::vector<char*>* args) {
  State = Streams{};
  storage->clear();
  bool afterOutput = false;
  for (int i = 0; i < argc; ++i) {
    std::string token = argv[i];
    if (token == "-q" || token == "--quiet") State.quiet = true;
    if (token == "--json") State.json = true;
    // Takes the note left by the previous token before setting it for the next one: in "-o -" the
    // dash is the output, elsewhere it is an input.
    bool outputValue = afterOutput;
    afterOutput = token == "-o" || token == "--output";
    // Split into two arguments, so that "--output=-" ends as "--output" followed by the temporary
    // path.
    if (token == "--output=-") {
      token = "--output";
      storage->push_back(token);
      outputValue = true;
      token = "-";
    }
    // The command's own name at index 0 is never taken for a stream.
    if (i > 0 && token == "-") {
      if (outputValue) {
        if (!MakeFolder()) return false;
        State.stdoutPath = State.folder + "/stdout." + OutputExtension(argv[0]);
        token = State.stdoutPath;
      } else if (!StdinFile(&token)) {
        return false;
      }
    }
    storage->push_back(token);
  }
  if (!State.stdoutPath.empty() && State.json) {
    CliMessage("", "-o - and --json both want standard output; choose one");
    // No output has been written yet, so this just clears away the folder and any copy of standard
    // input.
    FinishStreams(0);
    return false;
  }
  args->clear();
  // Pointers are taken only once storage is complete, because a growing vector moves its strings.
  // The caller must leave storage unchanged while args is in use.
  for (std::string& s : *storage) args->push_back(s.data());
  args->push_back(nullptr);
  return true;
}

int FinishStreams(int code) {
  // Opened before the name is removed: on POSIX systems an open file stays readable without it. If
  // the command wrote no file, nothing is copied and code passes through.
  FILE* file = State.stdoutPath.empty() ? nullptr : fopen(State.stdoutPath.c_str(), "rb");
  // Gone from the folder before the copy: a reader that stops early (SIGPIPE)
  // leaves nothing behind.
  if (!State.stdoutPath.empty()) remove(State.stdoutPath.c_str());
  if (!State.stdinPath.empty()) remove(State.stdinPath.c_str());
  // rmdir takes only an empty folder, so the files go first.
  if (!State.folder.empty()) rmdir(State.folder.c_str());
  if (file) {
    fflush(stdout);
    // The flush brings out write errors that buffering would hide until after the exit code is
    // chosen. An earlier failure code is kept.
    if (!CopyStream(file, stdout) || fflush(stdout) != 0) {
      CliMessage("", "can't write the result to standard output");
      if (code == 0) code = 1;
    }
    fclose(file);
  }
  // OutputGoesToStdout is false from here on, so PrintWrittenPath must be called before
  // FinishStreams.
  State = Streams{};
  return code;
}

bool OutputGoesToStdout() { return !State.stdoutPath.empty(); }

void AddQuietFlag(CLI::App* app) {
  // The flag is read by PrepareStreams before the command parses its arguments.
  static bool given = false;
  // CLI11 throws when an option name is added twice, hence the look first.
  if (!app->get_option_no_throw("--quiet")) app->add_flag("-q,--quiet", given, "print nothing but errors and warnings");
}

void PrintWrittenPath(const std::string& path) {
  if (State.quiet || State.json || OutputGoesToStdout()) return;
  printf("%s\n", path.c_str());
}
