// Where the results of convert, assemble and process go, and what they keep on
// the way: the output's kind by its extension (native, JCAMP-DX, CSV, TSV),
// no output over an input, the inputs' own grid where they share one, and a
// word whenever points, digits or units would be lost.
#pragma once

#include <string>
#include <vector>

struct SaveRunOptions;

// The extensions an output may have, as the refusal lists them.
extern const char kKnownOutputExtensions[];
// True when the output's extension is one the commands write; else a message
// (a usage error: nothing was loaded).
bool CheckOutputExtension(const std::string& output);
// True when output names one of inputs (the same file, however it is spelt),
// after a message: a command never writes over what it reads.
bool OutputNamesAnInput(const std::string& output, const std::vector<std::string>& inputs);
// After loading: without --step, the saved grid is the inputs' own step when
// they share one (else the data file threshold setting, which the message at
// saving names).
void AdoptInputGrid(const SaveRunOptions& options);
// Set for the runs of --outdir without --ext: a native output's extension then
// follows the saved document's kind (.spf for a spectrum, .dat for a matrix).
extern bool NativeExtensionByKind;
// Saves the open document as the output's extension says, with the messages
// about resampling, small values and units; an output that names one of inputs
// is refused (exit code 1). Returns the exit code.
int SaveCliResult(const SaveRunOptions& options, const std::vector<std::string>& inputs);
// The path SaveCliResult wrote last (its extension may follow the kind).
const std::string& LastSavedOutput();
