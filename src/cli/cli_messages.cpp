/*
 * Builds the one-line messages of the command and writes them to standard error. Direct messages,
 * formatted ones, usage errors and echoed message boxes all pass through CliMessage, which has
 * CliMessageLine put the command and file in front. The command name and the list of files in
 * scope are shared state: SetCliCommand sets the first, CliMessageFile objects swap the second,
 * and MessageFileOf reads it for echoed boxes.
 */
#include "cli/cli_messages.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <cstdarg>
#include <cstdio>

#include "platform/headless/headless.h"

namespace {

std::string Command;
std::vector<std::string> ScopeFiles;
char Interrupted[256] = "velmora-cli: interrupted; no output file was written.\n";

// The caption is left out: the command already says where the message comes from.
void EchoMessageBox(const char* /*caption*/, const char* text) {
  std::string message = text ? text : "";
  CliMessage(MessageFileOf(message), message);
}

}  // namespace

void SetCliCommand(const std::string& command) {
  // Must be stored before the line below is built, since CliMessageLine reads it.
  Command = command;
  snprintf(Interrupted, sizeof Interrupted, "%s\n",
           CliMessageLine("", "interrupted; no output file was written.").c_str());
}

const char* InterruptedLine() { return Interrupted; }

std::string OneLineMessage(const std::string& text) {
  std::string joined;
  size_t start = 0;
  // With <= an empty text still gets one pass; end + 1 then lies past the size and ends the loop.
  // Blank lines add nothing, so "a\n\n b" gives "a b".
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    while (!line.empty() && isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    size_t lead = 0;
    while (lead < line.size() && isspace(static_cast<unsigned char>(line[lead]))) ++lead;
    line.erase(0, lead);
    if (!line.empty()) {
      if (!joined.empty()) joined += ' ';
      joined += line;
    }
    start = end + 1;
  }
  return joined;
}

std::string CliMessageLine(const std::string& file, const std::string& text) {
  std::string line = "velmora-cli";
  if (!Command.empty()) line += " " + Command;
  line += ": ";
  // The name is joined too, so a line break in it cannot split the message.
  if (!file.empty()) line += OneLineMessage(file) + ": ";
  return line + OneLineMessage(text);
}

void CliMessage(const std::string& file, const std::string& text) {
  fprintf(stderr, "%s\n", CliMessageLine(file, text).c_str());
  fflush(stderr);
}

std::string FormatMessageText(const char* format, va_list args) {
  // A longer text is cut to 4095 bytes.
  char text[4096];
  vsnprintf(text, sizeof text, format, args);
  return text;
}

void CliMessagef(const std::string& file, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatMessageText(format, args);
  va_end(args);
  CliMessage(file, text);
}

int CliUsage(const std::string& text) {
  CliMessage("", text);
  return 2;
}

// The old list is saved before it is replaced and put back by the destructor, so scopes must end
// in reverse order.
CliMessageFile::CliMessageFile(const std::vector<std::string>& files) : previous_(ScopeFiles) { ScopeFiles = files; }
CliMessageFile::~CliMessageFile() { ScopeFiles = previous_; }

std::string MessageFileOf(const std::string& text) {
  if (ScopeFiles.empty()) return std::string();
  std::string named;
  size_t first = std::string::npos;
  for (const std::string& file : ScopeFiles) {
    // An empty name is skipped, as find would match it at 0.
    size_t at = file.empty() ? std::string::npos : text.find(file);
    if (at == std::string::npos) continue;
    // At the same position the longer name wins: with a.sp and a.spf in scope, "Cannot open a.spf"
    // matches both at 12 and gives a.spf.
    if (at < first || (at == first && file.size() > named.size())) {
      first = at;
      named = file;
    }
  }
  return named.empty() ? ScopeFiles[0] : named;
}

void InstallCliMessageEcho() { headless::SetMessageEcho(EchoMessageBox); }

int ParseFailure(CLI::App& app, const CLI::ParseError& error) {
  // Help and version requests arrive as parse errors with the success code; the parser prints them
  // itself.
  if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) return app.exit(error);
  return CliUsage(error.what());
}
