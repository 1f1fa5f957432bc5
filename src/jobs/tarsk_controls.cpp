// The deconvolution's settings between their texts and a request.
#include "jobs/tarsk_controls.h"

#include <cstdio>

#include "platform/text_util.h"

namespace {

// The inner circles (index 3) are an integer; the others a number.
constexpr int kInnerCirclesIndex = 3;

// The result points into r, so writing through it changes the request. The entry for index 3 is
// null because that setting is an int, so callers must branch on kInnerCirclesIndex before
// dereferencing.
double* ControlField(TarskRequest& r, int index) {
  double* fields[kTarskControlCount] = {&r.outerTolerance,        &r.minimalEigenvalue, &r.newtonTolerance, nullptr,
                                        &r.calculationTolerance, &r.minimalDeviation,  &r.minimalInnerProduct};
  return fields[index];
}

}  // namespace

void FormatTarskControlConstants(const TarskRequest& values, char texts[kTarskControlCount][kTextSize]) {
  // ControlField takes a non-const reference, hence the copy.
  TarskRequest shown = values;
  for (int i = 0; i < kTarskControlCount; ++i) {
    if (i == kInnerCirclesIndex) {
      FormatText(texts[i], kTextSize, "%d", shown.innerCircles);
    } else {
      FormatText(texts[i], kTextSize, "%g", *ControlField(shown, i));
    }
  }
}

void ScanTarskControlConstants(const char* const texts[kTarskControlCount], TarskRequest* request) {
  for (int i = 0; i < kTarskControlCount; ++i) {
    char text[kTextSize];
    CopyText(text, sizeof text, texts[i]);
    if (i == kInnerCirclesIndex) {
      // sscanf leaves its target alone when nothing matches, so without the preset a bad text
      // would keep the old setting. It reads a leading number only: "2.7" gives 2 here.
      request->innerCircles = -1;
      sscanf(text, "%d", &request->innerCircles);
    } else {
      double* field = ControlField(*request, i);
      *field = -1;
      sscanf(text, "%lf", field);
    }
  }
}

void ScanTarskInputCounts(const char* componentText, const char* largeCirclesText, TarskRequest* request) {
  // Nothing is preset here, so the caller must pass a request already filled. Each text is scanned
  // separately, and one failing does not stop the other.
  sscanf(componentText, "%d", &request->componentCount);
  sscanf(largeCirclesText, "%d", &request->largeCircles);
}
