// velmora-cli process: loads the input files into one document, applies the
// preparation steps in the order they are given on the command line, and saves
// the result alone: a spectrum file when one spectrum results, a data matrix
// when several do, a JCAMP-DX export when the output name ends in ".jdx".
// A step that is refused stops the run (exit 1) before anything is written;
// missing or malformed parameters are reported before anything is loaded (exit 2).
// With --outdir each input is processed on its own instead.
#include <CLI/CLI.hpp>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/cli_messages.h"
#include "cli/cli_numbers.h"
#include "cli/cli_batch.h"
#include "cli/cli_outputs.h"
#include "cli/cli_results.h"
#include "cli/cli_settings.h"
#include "cli/commands.h"
#include "document/document_source.h"
#include "document/spectrum_table.h"
#include "document/summarized_spectrum.h"
#include "files/file_commands.h"
#include "files/load_document.h"
#include "platform/text_util.h"
#include "prepare/result_document.h"
#include "prepare/sample_parameters.h"
#include "prepare/spectrum_ops.h"
#include "prepare/unit_checks.h"
#include "prepare/units.h"

namespace {

enum class StepKind { Subtract, Average, Zero, Smooth, HtMax, Convert };

struct Step {
  StepKind kind;
  double a = 0, b = 0;  // zero window, HT limit
  int window = 0, order = 0;
};

// A spectrum being processed; standard deviations ride along with their mean:
// they follow unit conversions and the HT cut-off, and no other step.
struct Track {
  int slot;
  bool deviation;
};

int Usage(const char* text) {
  return CliUsage(text);
}

// The spectra the inputs brought: every Spectrum slot with points; in a
// spectrum document the components, or the summarized spectrum when it has none.
std::vector<Track> InputTracks() {
  std::vector<Track> tracks;
  bool spectrumDocument = SpectrumTable.documentKind == DocumentKind::Spectrum;
  for (int i = spectrumDocument ? 1 : 0; i < SpectrumTable.slotCount; ++i) {
    const SpectrumSlot& s = SpectrumTable.slots[i];
    if (s.kind == SlotKind::Spectrum && s.pointCount > 0) tracks.push_back({i, false});
  }
  if (tracks.empty() && spectrumDocument && SpectrumTable.slots[0].pointCount > 0) tracks.push_back({0, false});
  return tracks;
}

// Loads the blank into the document and returns its slot, or -1.
int LoadBlank(const std::string& path) {
  int before = SpectrumTable.slotCount;
  if (LoadDocumentFile(path.c_str(), false) != ImportResult::Loaded) return -1;
  SortSlotPoints();
  for (int i = before; i < SpectrumTable.slotCount; ++i) {
    const SpectrumSlot& s = SpectrumTable.slots[i];
    if (s.kind == SlotKind::Spectrum && s.pointCount > 0) return i;
  }
  CliMessage(path, "the file holds no spectrum to subtract");
  return -1;
}

// The units the steps check: what the spectra are in as the steps go (known:
// stated or given), and what the blank file states.
struct StepUnits {
  bool known;
  CdUnit current;
  std::string blankNotation;
};

// A blank in another unit than the spectra it is taken from would mix two
// units: refused unless --force. The blank's header never replaces the sample's.
int SubtractedBlank(const std::string& path, StepUnits* units) {
  // Loaded before the check, which reads the unit the file stated: the blank is
  // read once. A refused run saves nothing, so the loaded blank does no harm.
  DocumentHeader sample = SpectrumTable.header;
  int blank = -1;
  {
    CliMessageFile about(path);
    blank = LoadBlank(path);
  }
  SpectrumTable.header = sample;
  if (blank < 0) return -1;
  units->blankNotation = LastLoadedFileNotation();
  CdUnit blankUnit = CdUnit::Mdeg;
  bool blankKnown = CdUnitFromNotation(units->blankNotation.c_str(), &blankUnit);
  if (units->known && blankKnown && blankUnit != units->current &&
      !ConfirmUnitMismatch(NotationMismatchText(("blank " + path).c_str(), units->blankNotation.c_str(),
                                                "spectrum it is subtracted from", CdUnitNotation(units->current)),
                           "velmora-cli process"))
    return -1;
  if (units->known != blankKnown)
    CliMessagef("", "the %s states no unit; it is taken as %s, as the %s states",
            blankKnown ? "input" : "blank", CdUnitName(blankKnown ? blankUnit : units->current),
            blankKnown ? "blank" : "input");
  return blank;
}

// Runs one step over the tracks; false when a step was refused.
bool RunStep(const Step& step, const std::string& blankPath, CdUnit from, CdUnit to, const SampleParameters& sample,
             std::vector<Track>* tracks, StepUnits* units) {
  std::vector<Track> next;
  if (step.kind == StepKind::Average) {
    std::vector<int> means;
    for (const Track& t : *tracks)
      if (!t.deviation) means.push_back(t.slot);
    int sd = -1;
    int mean = AverageSlots(means.data(), static_cast<int>(means.size()), &sd);
    if (mean < 0) return false;
    *tracks = {{mean, false}, {sd, true}};
    return true;
  }
  int blank = -1;
  if (step.kind == StepKind::Subtract && (blank = SubtractedBlank(blankPath, units)) < 0) return false;
  if (step.kind == StepKind::Convert) units->current = to;
  for (const Track& t : *tracks) {
    int result = t.slot;
    switch (step.kind) {
      case StepKind::Subtract:
        if (!t.deviation) result = SubtractBlank(t.slot, blank);
        break;
      case StepKind::Zero:
        if (!t.deviation) result = ZeroSlot(t.slot, step.a, step.b);
        break;
      case StepKind::Smooth:
        if (!t.deviation) result = SmoothSlot(t.slot, step.window, step.order);
        break;
      case StepKind::HtMax: result = CutSlotAtHt(t.slot, step.a); break;
      case StepKind::Convert: result = ConvertSlotUnits(t.slot, from, to, sample); break;
      case StepKind::Average: break;
    }
    if (result < 0) return false;
    next.push_back({result, t.deviation});
  }
  *tracks = next;
  if (step.kind == StepKind::Convert) StateSampleParameters(sample);
  return true;
}

}  // namespace

int RunProcessCommand(int argc, char** argv) {
  CLI::App app{"Prepare spectra: subtract a blank, average, zero, smooth, cut at an HT limit, convert units",
               "velmora-cli process"};
  std::vector<std::string> inputs;
  SaveRunOptions options;
  std::string blank, zero, smooth, ht, fromName, toName, conc;
  double path = 0, mrw = 0, mw = 0;
  int residues = 0;
  app.add_option("INPUT", inputs, "files to load into one document")->required();
  AddSaveRunOptions(&app, &options, "file to write (*.jdx: JCAMP-DX, *.csv or *.tsv: a table)");
  CLI::Option* subtractOption = app.add_option("--subtract", blank, "subtract the spectrum of this blank file");
  bool average = false;
  CLI::Option* averageOption = app.add_flag("--average", average, "average the spectra (their standard deviation is kept)");
  CLI::Option* zeroOption =
      app.add_option("--zero", zero, "subtract the mean between FROM and TO nm")->type_name("FROM:TO");
  CLI::Option* smoothOption = app.add_option("--smooth", smooth, "Savitzky-Golay smoothing")->type_name("WINDOW:ORDER");
  CLI::Option* htOption =
      app.add_option("--ht-max", ht, "drop the points whose HT is above this many volts")->type_name("NUMBER");
  app.add_option("--from", fromName, "unit of the input: mdeg, dA, de, mre, molar (default: the data notation)");
  CLI::Option* toOption = app.add_option("--to", toName, "convert to: mdeg, dA, de, mre, molar");
  app.add_option("--conc", conc, "concentration in mg/ml, or mol/l with a trailing M")
      ->type_name("NUMBER[M]")
      ->needs(toOption);
  app.add_option("--path", path, "path length in cm")->needs(toOption);
  app.add_option("--mrw", mrw, "mean residue weight")->needs(toOption);
  app.add_option("--mw", mw, "molecular weight")->needs(toOption);
  app.add_option("--residues", residues, "number of residues")->needs(toOption);
  for (const char* number : {"--path", "--mrw", "--mw"}) RequirePositiveNumber(&app, number);
  RequireCountIn(&app, "--residues", 1, INT_MAX);
  bool force = false;
  app.add_flag("--force", force, "combine spectra (inputs, blank) that state different units");
  app.get_option("-o")->required(false);
  BatchOptions batch;
  AddBatchOptions(&app, &batch, "extension of the files written with --outdir (default: spf or dat, as the kind)");
  bool json = false;
  app.add_flag("--json", json, "print the saved result as one JSON line");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return ParseFailure(app, e);
  }

  // The steps in the order given.
  std::vector<Step> steps;
  for (CLI::Option* o : app.parse_order()) {
    Step s;
    if (o == subtractOption) {
      s.kind = StepKind::Subtract;
    } else if (o == averageOption) {
      s.kind = StepKind::Average;
    } else if (o == zeroOption) {
      s.kind = StepKind::Zero;
      if (!ReadNumberPair(zero, &s.a, &s.b)) return Usage("--zero needs FROM:TO in nm, for example 255:265");
    } else if (o == smoothOption) {
      s.kind = StepKind::Smooth;
      std::string problem;
      if (!ReadCountPair(smooth, &s.window, &s.order, &problem))
        return Usage(("--smooth needs WINDOW:ORDER, for example 7:3 ('" + smooth + "' is " + problem + ")").c_str());
    } else if (o == htOption) {
      s.kind = StepKind::HtMax;
      if (!ReadFiniteNumber(ht, &s.a)) return Usage("--ht-max needs a number of volts");
    } else if (o == toOption) {
      s.kind = StepKind::Convert;
    } else {
      continue;
    }
    steps.push_back(s);
  }
  CdUnit from = CdUnit::Mdeg, to = CdUnit::Mdeg;
  bool fromGiven = !fromName.empty();
  if (fromGiven && !ParseCdUnit(fromName.c_str(), &from)) return Usage("--from must be one of mdeg, dA, de, mre, molar");
  if (!toName.empty() && !ParseCdUnit(toName.c_str(), &to)) return Usage("--to must be one of mdeg, dA, de, mre, molar");
  SampleParameters sample{};
  if (!conc.empty() && !ParseConcentration(conc.c_str(), &sample.concentration, &sample.concentrationMolar))
    return Usage("--conc needs a positive number in mg/ml, or in mol/l followed by M (for example 2e-5M)");
  sample.pathLength = path;
  sample.meanResidueWeight = mrw;
  sample.molecularWeight = mw;
  sample.residues = residues;
  if (!batch.outdir.empty()) {
    if (!CheckOutputExtension("." + (batch.extension.empty() ? "spf" : batch.extension))) return 2;
    return RunForEachInput(&app, argc, argv, inputs, batch, "spf", RunProcessCommand);
  }
  if (options.output.empty()) return Usage("give -o OUTPUT, or --outdir DIR to process each input on its own");
  if (!CheckOutputExtension(options.output)) return 2;
  if (!ApplyRunSettings(options)) return 2;

  UnitChecks = force ? UnitCheckMode::Force : UnitCheckMode::Refuse;
  StepUnits units{false, CdUnit::Mdeg, ""};
  CloseDocument(true);
  // Each input is read once: the units are compared on what the loads stated.
  std::vector<std::string> stated;
  for (const std::string& input : inputs) {
    CliMessageFile about(input);
    if (LoadDocumentFile(input.c_str(), false) != ImportResult::Loaded) return 1;
    stated.push_back(LastLoadedFileNotation());
  }
  std::string common;
  if (inputs.size() > 1) {
    CliMessageFile about(inputs);
    if (!CommonFileNotation(inputs, stated, "velmora-cli process", &common)) return 1;
  }
  SortSlotPoints();
  if (!SpectrumTable.header.dataNotation[0]) CopyText(SpectrumTable.header.dataNotation, kTextSize, common.c_str());
  AdoptInputGrid(options);
  if (SpectrumTable.documentKind == DocumentKind::Spectrum) ComputeSummarizedSpectrum();
  std::vector<Track> tracks = InputTracks();
  if (tracks.empty()) {
    CliMessage(inputs.size() == 1 ? inputs[0] : std::string(), "the input holds no spectrum");
    return 1;
  }
  // The unit of the input: as given, else as the file's notation says, else
  // mdeg, the unit instruments record in; that guess is said.
  units.known = fromGiven || CdUnitFromNotation(SpectrumTable.header.dataNotation, &from);
  units.current = from;
  if (!toName.empty() && !units.known) {
    CliMessagef(inputs.size() == 1 ? inputs[0] : std::string(),
                "the input states no unit (data notation \"%s\"); it is taken as mdeg (--from names another: mdeg, "
                "dA, de, mre, molar)",
                SpectrumTable.header.dataNotation);
    units.known = true;
  }
  if (!toName.empty()) {
    double factor = 0;
    char message[kTextSize];
    if (!UnitConversionFactor(from, to, sample, &factor, message, sizeof message)) return Usage(message);
  }
  // A unit given for the input is what the saved notation says, unless a conversion follows.
  CdUnit named = CdUnit::Mdeg;
  if (fromGiven && !(CdUnitFromNotation(SpectrumTable.header.dataNotation, &named) && named == from))
    CopyText(SpectrumTable.header.dataNotation, kTextSize, CdUnitNotation(from));

  // A step's refusal concerns the input when there is one; a merge of several is no one file.
  CliMessageFile aboutSteps(inputs.size() == 1 ? inputs : std::vector<std::string>{});
  for (const Step& step : steps)
    if (!RunStep(step, blank, from, to, sample, &tracks, &units)) return 1;

  std::vector<int> kept;
  for (const Track& t : tracks) kept.push_back(t.slot);
  size_t n = options.output.size();
  if (kept.size() > 1 && n >= 3 && EqualsIgnoreCase(options.output.c_str() + n - 3, "jdx")) {
    CliMessagef("", "a JCAMP-DX file holds one spectrum; the result has %d",
            static_cast<int>(kept.size()));
    return 2;
  }
  // The result is a new document: the abscissa's unit the inputs stated goes with it.
  DocumentSourceState source = DocumentSource;
  if (!KeepOnlySlots(kept.data(), static_cast<int>(kept.size()))) {
    // The result is built as a document of its own beside the table's slot 0.
    if (kept.size() > static_cast<size_t>(kMaxSlots - 1))
      CliMessagef("", "the result has %d spectra; a result holds at most %d",
              static_cast<int>(kept.size()), kMaxSlots - 1);
    else
      CliMessage("", "the result could not be built (not enough memory)");
    return 1;
  }
  CopyText(DocumentSource.xUnit, kTextSize, source.xUnit);
  std::vector<std::string> read = inputs;
  if (!blank.empty()) read.push_back(blank);
  int code = SaveCliResult(options, read);
  if (code == 0 && json) PrintSavedDocumentJson("process", inputs, LastSavedOutput());
  return code;
}
