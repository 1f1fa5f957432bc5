// velmora-cli info: loads files into one document the way every open does (the
// first file starts the document, later ones add their curves) and prints the
// document: its kind and header, one row per slot, the spectrum list and the
// messages shown. The JSON form prints doubles so that they read back exactly and
// is what the golden-file tests compare.
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "document/spectrum_table.h"
#include "files/load_document.h"
#include "platform/headless/headless.h"
#include "platform/limits.h"
#include "platform/spectrum_list.h"

namespace {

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

// The texts are single-byte; bytes above 127 are taken as Latin-1 so that the
// output is always valid UTF-8.
std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char escape[8];
          snprintf(escape, sizeof escape, "\\u%04x", c);
          out += escape;
        } else if (c >= 0x80) {
          out += static_cast<char>(0xC0 | (c >> 6));
          out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string JsonNumber(double value) {
  if (!std::isfinite(value)) return "null";
  char text[40];
  snprintf(text, sizeof text, "%.17g", value);
  return text;
}

int PointsOf(const SpectrumSlot& s) {
  if (!s.x || !s.y || s.pointCount <= 0) return 0;
  return s.pointCount > kMaxPoints ? kMaxPoints : s.pointCount;
}

std::string JsonArray(const double* values, int count) {
  std::string out = "[";
  for (int k = 0; k < count; ++k) {
    if (k) out += ",";
    out += JsonNumber(values[k]);
  }
  return out + "]";
}

void PrintJson(bool withPoints) {
  const DocumentHeader& h = SpectrumTable.header;
  std::string out = "{";
  out += "\"documentKind\":" + std::to_string(static_cast<int>(SpectrumTable.documentKind));
  out += ",\"fileName\":" + JsonString(h.fileName);
  out += ",\"header\":{\"substance\":" + JsonString(h.substance) + ",\"owner\":" + JsonString(h.owner) +
         ",\"solvent\":" + JsonString(h.solvent) + ",\"concentration\":" + JsonString(h.concentration) +
         ",\"cellLength\":" + JsonString(h.cellLength) + ",\"dataNotation\":" + JsonString(h.dataNotation) +
         ",\"annotation\":" + JsonString(h.annotation) + "}";
  out += ",\"slots\":[";
  for (int i = 0; i < SpectrumTable.slotCount; ++i) {
    const SpectrumSlot& s = SpectrumTable.slots[i];
    if (i) out += ",";
    out += "{\"index\":" + std::to_string(i) + ",\"kind\":" + std::to_string(static_cast<int>(s.kind)) +
           ",\"shown\":" + std::to_string(s.shown) + ",\"label\":" + JsonString(s.label) +
           ",\"name\":" + JsonString(s.name) + ",\"columnTitle\":" + JsonString(s.columnTitle) +
           ",\"pointCount\":" + std::to_string(s.pointCount) + ",\"multiplier\":" + JsonNumber(s.multiplier) +
           ",\"minX\":" + JsonNumber(s.minX) + ",\"maxX\":" + JsonNumber(s.maxX) + ",\"minY\":" + JsonNumber(s.minY) +
           ",\"maxY\":" + JsonNumber(s.maxY) + ",\"peakPosition\":" + JsonNumber(s.peakPosition) +
           ",\"halfWidth\":" + JsonNumber(s.halfWidth);
    if (withPoints) {
      int n = PointsOf(s);
      out += ",\"x\":" + (n ? JsonArray(s.x, n) : "[]") + ",\"y\":" + (n ? JsonArray(s.y, n) : "[]");
      if (s.ht && n) out += ",\"ht\":" + JsonArray(s.ht, n);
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
  out += "]}\n";
  fputs(out.c_str(), stdout);
}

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
    printf("%d\t%s\t%d\t%s\t%s\t%s\t%d\t%g\t%g\t%g\t%g\t%g\t%g\t%g\n", i, SlotKindName(s.kind), s.shown, s.label, s.name,
           s.columnTitle, s.pointCount, s.multiplier, s.minX, s.maxX, s.minY, s.maxY, s.peakPosition, s.halfWidth);
    if (withPoints) {
      int n = PointsOf(s);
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
  app.add_option("FILE", files, "native or instrument files, loaded in this order")->required();
  app.add_flag("--json", json, "print one JSON object");
  app.add_flag("--points", points, "also print every slot's points (and its HT channel in JSON, when it has one)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help answers 0; every other argument error is a usage error.
    return app.exit(e) == 0 ? 0 : 2;
  }

  bool refused = false;
  for (const std::string& file : files) {
    if (LoadDocumentFile(file.c_str(), false) != ImportResult::Loaded) refused = true;
  }
  if (json) {
    PrintJson(points);
  } else {
    PrintText(points);
  }
  return refused ? 1 : 0;
}
