// velmora-cli mixfit: the Mixfit fit of one spectrum by combinations of a data
// matrix's spectra, with the limits the job dialog checks, writing the same
// output file as the program.
#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "document/job_parameters.h"
#include "jobs/mixfit_job.h"
#include "platform/message_box.h"
#include "platform/text_util.h"
#include "settings/app_settings.h"

namespace {

void InputError(const char* text) {
  ShowMessageBox(text, "Mixfit input parameters", MessageButtons::Ok, MessageIcon::Error);
}

bool FitsPath(const std::string& path, const char* what) {
  if (path.size() < static_cast<size_t>(kPathSize)) return true;
  fprintf(stderr, "velmora-cli mixfit: the %s path is longer than %d characters\n", what, kPathSize - 1);
  return false;
}

}  // namespace

int RunMixfitCommand(int argc, char** argv) {
  CLI::App app{"Fit a spectrum by combinations of up to K spectra of a data matrix", "velmora-cli mixfit"};
  std::string spectrum, data, output;
  int K = 0, L = 0;
  double step = AppSettings.DataFileThreshold;
  app.add_option("--spectrum", spectrum, "spectrum file holding the target spectrum")->required();
  app.add_option("--data", data, "data matrix holding the reference spectra")->required();
  app.add_option("--max-spectra", K, "maximal number of spectra involved (2..9)")->required();
  app.add_option("--max-combinations", L, "maximal number of outputted combinations (1..100)")->required();
  app.add_option("-o,--output", output, "output file (default: the spectrum's base name with .out)");
  app.add_option("--step", step, "wavelength grid step (default: the data file threshold setting)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 1;
  }
  if (K < 2 || K > 9) {
    InputError("Maximal component number should be\nin the 2..9 range.");
    return 1;
  }
  if (L < 1 || L > 100) {
    InputError("Maximal outputted component number\n should be in the 1..100 range.");
    return 1;
  }
  if (!(step > 0) || !std::isfinite(step)) {
    fprintf(stderr, "velmora-cli mixfit: the grid step must be a positive number\n");
    return 1;
  }
  if (output.empty()) {
    // As the dialog proposes it: the base name with ".out" in the output
    // directory (the current directory when none is set).
    std::string directory, name;
    SplitFilePath((BaseNameOf(spectrum.c_str()) + ".out").c_str(), AppSettings.OutputDirectory, &directory, &name);
    output = directory.empty() ? name : directory + "/" + name;
  }
  if (!FitsPath(spectrum, "spectrum") || !FitsPath(data, "data") || !FitsPath(output, "output")) return 1;
  AppSettings.DataFileThreshold = step;
  CopyText(MixfitParameters.spectrumFile, sizeof MixfitParameters.spectrumFile, spectrum.c_str());
  CopyText(MixfitParameters.dataFile, sizeof MixfitParameters.dataFile, data.c_str());
  CopyText(MixfitParameters.outputFile, sizeof MixfitParameters.outputFile, output.c_str());
  MixfitParameters.maxSubsetSize = K;
  MixfitParameters.keptLimit = L;
  return RunMixfitJob() ? 0 : 1;
}
