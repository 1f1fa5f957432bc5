// The rules of a deconvolution request, with the dialogs' messages.
#include "jobs/tarsk_request.h"

#include "platform/message_box.h"

// Checks a request's numbers without opening the data file; the counts are looked at only once the
// constants pass. The checks just gather messages and showing them is a separate step, so callers
// share one set of rules.
const char kTarskCaption[] = "Tarsk+ job control";

namespace {

// A value read from text starts at -1, so a field that held no number fails its
// rule as any bad number does.
bool Positive(double value) { return value > 0; }

}  // namespace

std::vector<const char*> TarskConstantErrors(const TarskRequest& r) {
  // Holds bare pointers to string literals, which outlive the call; text built in a local buffer
  // would dangle.
  std::vector<const char*> messages;
  // A NaN fails this test too, while infinity passes.
  if (!Positive(r.outerTolerance))
    messages.push_back("Please enter valid number for the\npermitted error term in outer calculations.");
  if (!Positive(r.minimalEigenvalue)) messages.push_back("Please enter valid number for the\nminimal eigenvalue.");
  if (!Positive(r.newtonTolerance))
    messages.push_back("Please enter valid number for the\npermitted error term in Newton iteration.");
  // 1 is refused like 0 and -1; 2 is the least that passes.
  if (r.innerCircles < 2)
    messages.push_back("Please enter valid number for the\nmaximal number of the inner circles.");
  if (!Positive(r.calculationTolerance))
    messages.push_back("Please enter valid number for the\npermitted error term in calculations.");
  if (!Positive(r.minimalDeviation))
    messages.push_back("Please enter valid number for the\nminimal deviation in one Bregman step.");
  if (!Positive(r.minimalInnerProduct))
    messages.push_back("Please enter valid number for the\nminimal inner product in one Bregman step.");
  return messages;
}

std::vector<const char*> TarskRequestErrors(const TarskRequest& r) {
  std::vector<const char*> messages = TarskConstantErrors(r);
  if (!messages.empty()) return messages;
  // With both counts 0, only the large circle message is given. The component count's upper limit
  // depends on the data, so PrepareTarskData checks it after the reload.
  if (r.largeCircles <= 0)
    messages.push_back("Please enter valid large circle number.");
  else if (r.componentCount <= 0)
    messages.push_back("Please enter the desired component number.");
  return messages;
}

bool ShowTarskErrors(const std::vector<const char*>& messages) {
  for (const char* text : messages) ShowMessageBox(text, kTarskCaption, MessageButtons::Ok, MessageIcon::Error);
  return messages.empty();
}
