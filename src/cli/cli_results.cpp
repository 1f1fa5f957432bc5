// Warnings and document results of the CLI's runs.
#include "cli/cli_messages.h"
#include "cli/cli_results.h"

#include <cstdarg>
#include <cstdio>

#include "cli/cli_tables.h"
#include "cli/json_writer.h"
#include "document/spectrum_table.h"
#include "platform/headless/headless.h"
#include "settings/app_settings.h"

namespace {

// firstMessage is an index into the headless backend's list of recorded messages: those from it on
// belong to the current run. The warnings are kept apart because CliWarning adds them here itself.
struct RunRecord {
  size_t firstMessage = 0;
  std::vector<std::string> warnings;
};
RunRecord Run;

const char* KindName(DocumentKind kind) {
  // No default case, so a compiler that checks enum switches can point out a kind added later.
  switch (kind) {
    case DocumentKind::Spectrum:
      return "spectrum";
    case DocumentKind::Data:
      return "matrix";
    case DocumentKind::Output:
      return "output";
    case DocumentKind::None:
      break;
  }
  return "none";
}

}  // namespace

void CliWarning(const std::string& file, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatMessageText(format, args);
  va_end(args);
  // The message takes file and text separately, while the list keeps them joined, as in "a.dat:
  // text"; without a file the text stands alone.
  CliMessage(file, text);
  Run.warnings.push_back(file.empty() ? text : file + ": " + text);
}

void ResetRunWarnings() {
  // The recorded messages are not cleared, only skipped: with three recorded so far, the run's own
  // start at index 3.
  Run.firstMessage = headless::RecordedMessages().size();
  Run.warnings.clear();
}

// Recorded messages come first and CliWarning's texts after them, so the order is not that in
// which they were told.
std::vector<std::string> RunWarnings() {
  std::vector<std::string> all;
  const auto& messages = headless::RecordedMessages();
  for (size_t i = Run.firstMessage; i < messages.size(); ++i)
    all.push_back(messages[i].caption + ": " + messages[i].text);
  all.insert(all.end(), Run.warnings.begin(), Run.warnings.end());
  return all;
}

std::string RunWarningsJson() { return JsonStrings(RunWarnings()); }

void PrintSavedDocumentJson(const char* command, const std::vector<std::string>& inputs, const std::string& output) {
  std::vector<std::string> spectra;
  bool spectrumDocument = SpectrumTable.documentKind == DocumentKind::Spectrum;
  // Slot 0 of a spectrum document is the summarized spectrum, which is not listed among the
  // components.
  for (int i = spectrumDocument ? 1 : 0; i < SpectrumTable.slotCount && i < kMaxSlots; ++i) {
    const SpectrumSlot& s = SpectrumTable.slots[i];
    // Output curves are left out as well, so a document of kind "output" can show an empty list
    // here though a table would have columns for it.
    if (s.kind != SlotKind::Spectrum || s.pointCount <= 0) continue;
    JsonObject spectrum;
    spectrum.AddString("name", s.name).AddString("label", s.label).AddInt("points", s.pointCount);
    spectrum.AddNumber("from", s.minX).AddNumber("to", s.maxX);
    spectra.push_back(spectrum.Text());
  }
  JsonObject result;
  result.AddString("command", command);
  // Add takes finished JSON text, AddString quotes its value: hence JsonString around the single
  // input, and a bare null when there are none or several.
  result.Add("file", inputs.size() == 1 ? JsonString(inputs[0]) : "null");
  result.Add("inputs", JsonStrings(inputs));
  result.AddString("output", output);
  result.AddString("kind", KindName(SpectrumTable.documentKind));
  result.AddString("dataNotation", SpectrumTable.header.dataNotation);
  result.AddString("xUnit", DocumentXUnit());
  // Read from the setting now, so this has to run before anything changes the step used for the
  // save.
  result.AddNumber("step", AppSettings.DataFileThreshold);
  result.Add("spectra", JsonArray(spectra));
  result.Add("warnings", RunWarningsJson());
  PrintJsonLine(result);
}
