// Validation of the deconvolution settings with the input and control dialogs'
// messages, under the job's caption.
#include "jobs/tarsk_controls.h"

#include <cstdio>

#include "document/job_parameters.h"
#include "platform/message_box.h"
#include "platform/text_util.h"

namespace {

const char kCaption[] = "Tarsk+ job control";

const char* const kControlMessages[kTarskControlCount] = {
    "Please enter valid number for the\npermitted error term in outer calculations.",
    "Please enter valid number for the\nminimal eigenvalue.",
    "Please enter valid number for the\npermitted error term in Newton iteration.",
    "Please enter valid number for the\nmaximal number of the inner circles.",
    "Please enter valid number for the\npermitted error term in calculations.",
    "Please enter valid number for the\nminimal deviation in one Bregman step.",
    "Please enter valid number for the\nminimal inner product in one Bregman step.",
};

// The inner circles (index 3) are an integer of at least 2; the others a positive number.
constexpr int kInnerCirclesIndex = 3;

void ShowJobError(const char* text) { ShowMessageBox(text, kCaption, MessageButtons::Ok, MessageIcon::Error); }

double* ControlField(TarskParametersRecord& p, int index) {
  double* fields[kTarskControlCount] = {&p.outerTolerance,        &p.minimalEigenvalue, &p.newtonTolerance, nullptr,
                                        &p.calculationTolerance, &p.minimalDeviation,  &p.minimalInnerProduct};
  return fields[index];
}

}  // namespace

void FormatTarskControlConstants(char texts[kTarskControlCount][kTextSize]) {
  for (int i = 0; i < kTarskControlCount; ++i) {
    if (i == kInnerCirclesIndex) {
      FormatText(texts[i], kTextSize, "%d", TarskParameters.innerCircles);
    } else {
      FormatText(texts[i], kTextSize, "%g", *ControlField(TarskParameters, i));
    }
  }
}

bool StoreTarskControlConstants(const char* const texts[kTarskControlCount]) {
  double values[kTarskControlCount];
  int innerCircles = -1;
  bool valid = true;
  for (int i = 0; i < kTarskControlCount; ++i) {
    char text[kTextSize];
    CopyText(text, sizeof text, texts[i]);
    bool ok;
    if (i == kInnerCirclesIndex) {
      ok = sscanf(text, "%d", &innerCircles) == 1 && innerCircles >= 2;
    } else {
      values[i] = -1;
      ok = sscanf(text, "%lf", &values[i]) == 1 && values[i] > 0;
    }
    if (!ok) {
      ShowJobError(kControlMessages[i]);
      valid = false;
    }
  }
  if (!valid) return false;
  for (int i = 0; i < kTarskControlCount; ++i) {
    if (i == kInnerCirclesIndex) {
      TarskParameters.innerCircles = innerCircles;
    } else {
      *ControlField(TarskParameters, i) = values[i];
    }
  }
  return true;
}

bool StoreTarskInputCounts(const char* componentText, const char* largeCirclesText) {
  sscanf(componentText, "%d", &TarskParameters.componentCount);
  sscanf(largeCirclesText, "%d", &TarskParameters.largeCircles);
  if (TarskParameters.largeCircles <= 0) {
    ShowJobError("Please enter valid large circle number.");
    return false;
  }
  if (TarskParameters.componentCount <= 0) {
    ShowJobError("Please enter the desired component number.");
    return false;
  }
  return true;
}
