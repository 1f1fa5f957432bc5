// velmora-cli info: loads files into one document the way every open does (the
// first file starts the document, later ones add their curves) and prints the
// document: its kind and header, one row per slot, the spectrum list and the
// messages shown. The JSON form prints doubles so that they read back exactly and
// is what the golden-file tests compare.
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/cli_batch.h"
#include "cli/cli_messages.h"
#include "cli/cli_results.h"
#include "cli/cli_streams.h"
#include "cli/cli_tables.h"
#include "cli/commands.h"
#include "cli/json_writer.h"
#include "document/spectrum_table.h"
#include "files/load_document.h"
#include "platform/headless/headless.h"
#include "platform/limits.h"
#include "platform/spectrum_list.h"

namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators can point at a
// kind added later; until it gets a case here it prints as "?".
const char* KindName(DocumentKind kind) {
  switch (kind) {
    case DocumentKind::None:
      return "None";
    case DocumentKind::Spectrum:
      return "Spectrum";
    case DocumentKind::Data:
      return "Data";
    case DocumentKind::Output:
      return "Output";
  }
  return "?";
}

const char* SlotKindName(SlotKind kind) {
  switch (kind) {
    case SlotKind::Empty:
      return "Empty";
    case SlotKind::Spectrum:
      return "Spectrum";
    case SlotKind::OutputText:
      return "OutputText";
    case SlotKind::OutputCurve:
      return "OutputCurve";
    case SlotKind::Gaussian:
      return "Gaussian";
  }
  return "?";
}

// A slot without points has no extremes: its empty range is no value.
std::string Extreme(const SpectrumSlot& s, double value) { return s.pointCount > 0 ? JsonNumber(value) : "null"; }

// A header quantity as its number (null when the text starts with none), its
// unit, and the text as the file has it.
std::string QuantityMembers(const char* key, const char* text) {
  // strtod leaves end at text when no number can be read, and that comparison, not the value,
  // decides between number and null: "0" gives 0, while an empty text gives null.
  char* end = nullptr;
  double value = strtod(text, &end);
  std::string unit;
  if (end != text) {
    while (*end == ' ' || *end == '\t') ++end;
    // What follows the number is the unit, without blanks at either end: "0.5 mg/ml " yields 0.5
    // and "mg/ml". A bare "0.5" leaves the unit empty, which is written as null.
    unit = end;
    while (!unit.empty() && (unit.back() == ' ' || unit.back() == '\t')) unit.pop_back();
  }
  std::string name = key;
  // One call adds three members, so the key "concentration" also produces "concentrationUnit" and
  // "concentrationText". They come without a leading or trailing comma; the caller places those.
  return JsonString(name) + ":" + (end != text ? JsonNumber(value) : "null") + "," + JsonString(name + "Unit") + ":" +
         (end != text && !unit.empty() ? JsonString(unit) : "null") + "," + JsonString(name + "Text") + ":" +
         JsonString(text);
}

// Number of points that may be read from the slot's arrays: 0 when x or y is missing, and no more
// than kMaxPoints. The pointCount printed with the slot is the stored number, so it can differ
// from the length of the printed arrays.
int PointsOf(const SpectrumSlot& s) {
  if (!s.x || !s.y || s.pointCount <= 0) return 0;
  return s.pointCount > kMaxPoints ? kMaxPoints : s.pointCount;
}

// Collects the whole object in one string and writes it at the end. The document comes from the
// global SpectrumTable, so the loads must be done before; files only supplies the "inputs" list,
// which also names files that were refused.
void PrintJson(bool withPoints, const std::vector<std::string>& files) {
  const DocumentHeader& h = SpectrumTable.header;
  std::string out = "{";
  // Kinds go out as their enumerator values, here and for the slots, so reordering either enum
  // changes the JSON.
  out += "\"documentKind\":" + std::to_string(static_cast<int>(SpectrumTable.documentKind));
  out += ",\"fileName\":" + JsonString(h.fileName);
  out += ",\"inputs\":" + JsonStrings(files);
  out += ",\"header\":{\"substance\":" + JsonString(h.substance) + ",\"owner\":" + JsonString(h.owner) +
         ",\"solvent\":" + JsonString(h.solvent) + "," + QuantityMembers("concentration", h.concentration) + "," +
         QuantityMembers("cellLength", h.cellLength) + ",\"dataNotation\":" + JsonString(h.dataNotation) +
         ",\"annotation\":" + JsonString(h.annotation) + "}";
  out += ",\"slots\":[";
  // Empty slots are printed too, which keeps "index" equal to the position in SpectrumTable.slots.
  for (int i = 0; i < SpectrumTable.slotCount; ++i) {
    const SpectrumSlot& s = SpectrumTable.slots[i];
    if (i) out += ",";
    out += "{\"index\":" + std::to_string(i) + ",\"kind\":" + std::to_string(static_cast<int>(s.kind)) +
           ",\"shown\":" + std::to_string(s.shown) + ",\"label\":" + JsonString(s.label) +
           ",\"name\":" + JsonString(s.name) + ",\"columnTitle\":" + JsonString(s.columnTitle) +
           ",\"pointCount\":" + std::to_string(s.pointCount) + ",\"multiplier\":" + JsonNumber(s.multiplier) +
           ",\"minX\":" + Extreme(s, s.minX) + ",\"maxX\":" + Extreme(s, s.maxX) + ",\"minY\":" + Extreme(s, s.minY) +
           ",\"maxY\":" + Extreme(s, s.maxY) + ",\"peakPosition\":" + JsonNumber(s.peakPosition) +
           ",\"halfWidth\":" + JsonNumber(s.halfWidth);
    if (withPoints) {
      int n = PointsOf(s);
      out += ",\"x\":" + JsonNumbers(s.x, n) + ",\"y\":" + JsonNumbers(s.y, n);
      // The "ht" member is left out when the slot has no HT channel or no readable points, whereas
      // "x" and "y" are present for every slot once points are asked for.
      if (s.ht && n) out += ",\"ht\":" + JsonNumbers(s.ht, n);
    }
    out += "}";
  }
  out += "],\"list\":[";
  for (int i = 0; i < ListEntryCount(); ++i) {
    if (i) out += ",";
    out += JsonString(ListEntryText(i));
  }
  out += "],\"messages\":[";
  const auto& messages = headless::RecordedMessages();
  for (size_t i = 0; i < messages.size(); ++i) {
    if (i) out += ",";
    out += "{\"caption\":" + JsonString(messages[i].caption) + ",\"text\":" + JsonString(messages[i].text) + "}";
  }
  // The only line break written here is the final one, so each run adds a single line and the
  // output of --each can be read line by line.
  out += "],\"warnings\":" + RunWarningsJson() + "}\n";
  fputs(out.c_str(), stdout);
}

// Tab-separated counterpart of PrintJson, without the spectrum list, messages and warnings.
void PrintText(bool withPoints) {
  const DocumentHeader& h = SpectrumTable.header;
  printf("documentKind\t%d (%s)\n", static_cast<int>(SpectrumTable.documentKind), KindName(SpectrumTable.documentKind));
  printf("fileName\t%s\n", h.fileName);
  printf("substance\t%s\nowner\t%s\nsolvent\t%s\nconcentration\t%s\ncellLength\t%s\ndataNotation\t%s\nannotation\t%s\n",
         h.substance, h.owner, h.solvent, h.concentration, h.cellLength, h.dataNotation, h.annotation);
  printf("slots\t%d\n", SpectrumTable.slotCount);
  printf("index\tkind\tshown\tlabel\tname\tcolumnTitle\tpointCount\tmultiplier\tminX\tmaxX\tminY\tmaxY\tpeakPosition\t"
         "halfWidth\n");
  for (int i = 0; i < SpectrumTable.slotCount; ++i) {
    const SpectrumSlot& s = SpectrumTable.slots[i];
    // %g keeps six significant digits, so 0.1234567 shows as 0.123457. The extremes are printed as
    // stored, even for a slot without points, where the JSON has null.
    printf("%d\t%s\t%d\t%s\t%s\t%s\t%d\t%g\t%g\t%g\t%g\t%g\t%g\t%g\n", i, SlotKindName(s.kind), s.shown, s.label, s.name,
           s.columnTitle, s.pointCount, s.multiplier, s.minX, s.maxX, s.minY, s.maxY, s.peakPosition, s.halfWidth);
    if (withPoints) {
      int n = PointsOf(s);
      // Seventeen significant digits bring a double back exactly. The leading tab leaves the first
      // column empty, which tells point rows from slot rows.
      for (int k = 0; k < n; ++k) printf("\t%.17g\t%.17g\n", s.x[k], s.y[k]);
    }
  }
}

}  // namespace

int RunInfoCommand(int argc, char** argv) {
  CLI::App app{"Load files into one document, as opening them does, and print the document.", "velmora-cli info"};
  std::vector<std::string> files;
  bool json = false;
  bool points = false;
  bool csv = false, each = false;
  app.add_option("FILE", files, "native or instrument files, loaded in this order")->required();
  app.add_flag("--json", json, "print one JSON object");
  AddQuietFlag(&app);
  app.add_flag("--each", each, "print each file loaded on its own (one JSON line each with --json)");
  app.add_flag("--csv", csv, "print the spectra as a table with a header row (comma-separated)");
  app.add_flag("--points", points, "also print every slot's points (and its HT channel in JSON, when it has one)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help answers 0; every other argument error is a usage error.
    return ParseFailure(app, e);
  }

  // Must come before the loads below, which all add to one shared document. A call with a single
  // file passes this branch, so handing over RunInfoCommand itself does not recurse without end.
  if (each && files.size() > 1) return RunEachInputAlone(&app, argc, argv, files, "--each", RunInfoCommand);
  // A refused file does not stop the loop. If the first of two files loads and the second is
  // refused, the document is still printed, but the exit code is 1.
  bool refused = false;
  for (const std::string& file : files) {
    CliMessageFile about(file);
    if (LoadDocumentFile(file.c_str(), false) != ImportResult::Loaded) refused = true;
  }
  // Nothing was loaded: an empty document printed would read as a file that holds nothing.
  if (refused && SpectrumTable.documentKind == DocumentKind::None) return 1;
  // With both flags given, --csv wins over --json; --points has no effect on the table.
  if (csv) {
    if (!PrintSpectraTable(stdout, TableKind::Csv)) return 1;
  } else if (json) {
    PrintJson(points, files);
  } else {
    PrintText(points);
  }
  return refused ? 1 : 0;
}
