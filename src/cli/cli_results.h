// What a command reports of its run besides its files: the warnings it told on
// standard error, and the saved document as a JSON line.
#pragma once

#include <string>
#include <vector>

// Prints the warning as a message about file (empty: none) on standard error
// and keeps "FILE: text" for the run's JSON.
void CliWarning(const std::string& file, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Starts a run's list of warnings (the messages shown before are not its own).
void ResetRunWarnings();
// The messages shown ("Caption: text") and the warnings told since the start of the run.
std::vector<std::string> RunWarnings();
// The JSON array of RunWarnings().
std::string RunWarningsJson();

// The saved document, read back from the table, as one JSON line: the inputs,
// the output, its kind, notation and abscissa unit, the grid step of the save,
// and for each spectrum its name, point count and range.
void PrintSavedDocumentJson(const char* command, const std::vector<std::string>& inputs, const std::string& output);
