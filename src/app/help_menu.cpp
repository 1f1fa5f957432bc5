// The texts of the Help menu's message boxes. The About box's credit lines live
// in kAboutCredits below, the one place to add a line to.
#include "app/help_menu.h"

#include "platform/main_window.h"
#include "platform/message_box.h"

namespace {

// The About box names the program as the window caption does.
constexpr const char* kProgramBanner = kProgramCaption;

// One line each; they are shown between two empty lines.
constexpr const char* kAboutCredits[] = {
    "Velmora: a workbench for circular dichroism spectra of proteins.",
    "Built with the C++ standard library, Qt 6, CLI11 and nlohmann/json.",
    "Reference set SP175: Lees et al., Bioinformatics 22 (2006) 1955; spectra from the PCDDB (MIT licence).",
};

constexpr const char* kKeyboardGuide =
    "Cursor keys\t- Selects a file from the list\n"
    "DEL\t\t- Deletes the selected spectrum\n"
    "SPACE\t\t- Selects the spectrum for display and/or print\n"
    "\n"
    "Mouse double click or ENTER - \n"
    "\t\tGives extra functionality on spectrum, like:\n"
    "\t\tDisplays textual data in output files\n"
    "\t\tSets spectrum or Gaussian component parameters\n"
    "\n"
    "See the documentation for more details.";

}  // namespace

std::string AboutText() {
  std::string text = kProgramBanner;
  text += "\n\n";
  for (const char* line : kAboutCredits) {
    text += line;
    text += "\n";
  }
  // __DATE__ is "Mmm dd yyyy" with the day padded by a blank, as the box shows it.
  text += "\nCompilation time: " __DATE__;
  return text;
}

void ShowKeyboardGuide() {
  ShowMessageBox(kKeyboardGuide, "Tarsk+ Brief Keyboard Guide", MessageButtons::Ok, MessageIcon::None,
                 MessageOwner::MainWindow);
}

void ShowAboutBox() {
  ShowMessageBox(AboutText().c_str(), "About the program", MessageButtons::Ok, MessageIcon::None,
                 MessageOwner::MainWindow);
}
