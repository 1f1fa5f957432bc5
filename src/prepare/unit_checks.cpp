// Unit checks before an analysis, in one place for the window and velmora-cli.
#include "prepare/unit_checks.h"

#include "document/spectrum_table.h"
#include "platform/job_progress.h"
#include "platform/message_box.h"

// Read by ConfirmUnitMismatch each time a mismatch is settled, so it must be set before the checks
// run; unless changed, the user is asked.
UnitCheckMode UnitChecks = UnitCheckMode::Ask;

// Only builds the text; whether the units differ is decided by the caller. None of the four
// strings may be null, as they are appended to a std::string.
std::string NotationMismatchText(const char* firstWhat, const char* firstNotation, const char* secondWhat,
                                 const char* secondNotation) {
  return std::string("The ") + firstWhat + " is in \"" + firstNotation + "\", the " + secondWhat + " in \"" +
         secondNotation + "\": the results would compare values in two different units.";
}

bool ConfirmUnitMismatch(const std::string& text, const char* caption) {
  switch (UnitChecks) {
    case UnitCheckMode::Force:
      ShowMessageBox((text + "\nGoing on as --force asks.").c_str(), caption, MessageButtons::Ok, MessageIcon::Warning);
      return true;
    case UnitCheckMode::Refuse:
      ShowMessageBox((text + "\nConvert one of them first, or run with --force to go on anyway.").c_str(), caption,
                     MessageButtons::Ok, MessageIcon::Error);
      return false;
    // The one mode that leaves the switch, to reach the question below.
    case UnitCheckMode::Ask:
      break;
  }
  // Only an explicit Yes goes on; every other result counts as a refusal.
  if (ShowMessageBox((text + "\n\nGo on anyway?").c_str(), caption, MessageButtons::YesNo, MessageIcon::Warning) ==
      MessageResult::Yes)
    return true;
  // The window then puts the document back as after a Cancel.
  if (JobRunning()) RequestJobCancel();
  return false;
}

// A unit given by the user wins even over a notation that names another. The message is written
// only on failure, and notation may be null.
bool AnalysisInputUnit(bool unitGiven, CdUnit given, const char* notation, const char* hint, CdUnit* unit,
                       std::string* message) {
  if (unitGiven) {
    *unit = given;
    return true;
  }
  if (notation && CdUnitFromNotation(notation, unit)) return true;
  *message = notation && notation[0]
                 ? std::string("The data notation \"") + notation + "\" names no unit of circular dichroism."
                 : std::string("The spectrum states no unit.");
  *message += std::string(" No unit is assumed: name the one it is in ") + hint + ".";
  return false;
}

bool CommonFileNotation(const std::vector<std::string>& paths, const std::vector<std::string>& notations,
                        const char* caption, std::string* notation) {
  std::string first, firstFile, unstated;
  // The first stated notation is the reference for all later files. An accepted mismatch does not
  // change it, so a third file is again compared with the first.
  for (size_t i = 0; i < paths.size() && i < notations.size(); ++i) {
    const std::string& path = paths[i];
    const std::string& n = notations[i];
    CdUnit unit = CdUnit::Mdeg;
    if (!CdUnitFromNotation(n.c_str(), &unit)) {
      // Files without a unit are collected and reported once after the loop, because the notation
      // they will take may come from a later file.
      unstated += (unstated.empty() ? "" : ", ") + path;
      continue;
    }
    if (first.empty()) {
      first = n;
      firstFile = path;
    } else if (CompareNotations(first.c_str(), n.c_str()) == NotationMatch::Different &&
               !ConfirmUnitMismatch(NotationMismatchText(("spectrum of " + firstFile).c_str(), first.c_str(),
                                                         ("spectrum of " + path).c_str(), n.c_str()),
                                    caption)) {
      // The caller's notation is left untouched when the load is stopped.
      return false;
    }
  }
  if (!first.empty() && !unstated.empty())
    ShowMessageBox((unstated + " states no unit: taken as \"" + first + "\", as " + firstFile + " states.").c_str(),
                   caption, MessageButtons::Ok, MessageIcon::Information);
  *notation = first;
  // When no file states a unit, this is still success: the notation is empty and no message is
  // shown.
  return true;
}
