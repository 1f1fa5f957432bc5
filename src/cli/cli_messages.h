// Every message velmora-cli gives on standard error is one line a script can
// split: "velmora-cli COMMAND: FILE: message", or "velmora-cli COMMAND: message"
// when it concerns no file. The message keeps the program's own words; the
// lines of a message, which a dialog wraps where it likes, are joined by a
// space.
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

namespace CLI {
class App;
class ParseError;
}  // namespace CLI

// The command the messages of this run come from ("info", "tarsk", ...).
void SetCliCommand(const std::string& command);
// The message of an interrupt outside a job, made beforehand for a signal
// handler, which may not build it: the whole line with its newline.
const char* InterruptedLine();

// The text of a message on one line, as described above.
std::string OneLineMessage(const std::string& text);
// The whole line, without its newline.
std::string CliMessageLine(const std::string& file, const std::string& text);

// The text a printf format and its arguments make, for the message functions below.
std::string FormatMessageText(const char* format, va_list args);
// Prints one message line on standard error; file may be empty.
void CliMessage(const std::string& file, const std::string& text);
void CliMessagef(const std::string& file, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A usage error (no file): prints it and returns 2.
int CliUsage(const std::string& text);

// While one lives, the messages of the program's own dialogs are said to
// concern one of these files: the one their text names first, else the first
// of them. Scopes nest.
class CliMessageFile {
 public:
  explicit CliMessageFile(const std::string& file) : CliMessageFile(std::vector<std::string>{file}) {}
  explicit CliMessageFile(const std::vector<std::string>& files);
  ~CliMessageFile();
  CliMessageFile(const CliMessageFile&) = delete;
  CliMessageFile& operator=(const CliMessageFile&) = delete;

 private:
  std::vector<std::string> previous_;
};
// The file of the innermost scope that a message of this text concerns ("" outside any).
std::string MessageFileOf(const std::string& text);

// Makes the program's message boxes and job notices reach standard error as
// message lines (their captions left out: the command says where they come from).
void InstallCliMessageEcho();

// The exit code of a failed parse: help and version print as the parser has
// them (0); a usage error becomes one message line (2).
int ParseFailure(CLI::App& app, const CLI::ParseError& error);
