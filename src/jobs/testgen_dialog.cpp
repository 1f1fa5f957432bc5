// The test data generator's dialog: where the generated matrix goes, how many
// mixtures, which distribution (remembered in the settings store) and whether to
// open the result; OK generates behind the progress dialog.
#include <cstdio>
#include <ctime>
#include <string>

#include "document/spectrum_table.h"
#include "files/file_commands.h"
#include "jobs/dialog_memory.h"
#include "jobs/job_dialogs.h"
#include "jobs/mixfit_job.h"
#include "jobs/testgen.h"
#include "platform/message_box.h"
#include "platform/text_util.h"
#include "resources/dialog_templates.h"
#include "settings/app_settings.h"

namespace {

const char kCaption[] = "Test data generator";
const char kEvenly[] = "Evenly distributed";
// What the last OK left in the fields, for this and the next sessions.
const char kRememberedCount[] = "TestgenCount";
const char kRememberedMode[] = "TestgenMode";

std::string ControlText(Dialog* dialog, int id) {
  char text[kTextSize];
  GetControlText(dialog, id, text, sizeof text);
  return text;
}

bool OpenTestgen(Dialog* dialog) {
  int modified = SpectrumTable.modified;
  int answer = AskToSaveChanges("Save data file");
  if (answer == 2 || answer == 7) {
    SpectrumTable.modified = modified;
    EndDialog(dialog, 1);
    return true;
  }
  const char* document = SpectrumTable.header.fileName;
  if (document[0] == '\0') {
    // The generator reloads the matrix from its file: an unsaved one has none.
    ShowMessageBox("Please save the data matrix first.", kCaption, MessageButtons::Ok, MessageIcon::Error);
    EndDialog(dialog, 0);
    return true;
  }
  if (TestgenOutputPath[0] == '\0') {
    char base[kPathSize];
    BaseNameOf(document, base, sizeof base);
    FormatText(TestgenOutputPath, kPathSize, "%s.dat", base);
  }
  // The folder of the last run, or beside the source before the first.
  std::string fallback = RememberedFolder(kTestgenFolderValue, document);
  std::string directory, name;
  SplitFilePath(TestgenOutputPath, fallback.c_str(), &directory, &name);
  SetControlText(dialog, kTestgenFileName, name.c_str());
  SetControlText(dialog, kTestgenDirectory, directory.c_str());
  TestgenSpectrumCount = RememberedCount(kRememberedCount, TestgenSpectrumCount);
  if (TestgenSpectrumCount > 0) {
    char count[32];
    FormatText(count, sizeof count, "%d", TestgenSpectrumCount);
    SetControlText(dialog, kTestgenCount, count);
  }
  SetControlChecked(dialog, kTestgenLoadAfter, true);
  AddControlItem(dialog, kTestgenDistribution, kEvenly);
  AddControlItem(dialog, kTestgenDistribution, "More populated edges");
  const std::string mode = RememberedText(kRememberedMode, kEvenly);
  int item = FindControlItem(dialog, kTestgenDistribution, mode.c_str());
  if (item >= 0) {
    SetControlSelection(dialog, kTestgenDistribution, item);
  } else {
    SetControlText(dialog, kTestgenDistribution, mode.c_str());
  }
  return true;
}

void GenerateFromDialog(Dialog* dialog) {
  // The combo's text is the chosen item, or what the user typed over it.
  char distribution[kTextSize];
  GetControlText(dialog, kTestgenDistribution, distribution, sizeof distribution);
  RememberText(kRememberedMode, distribution);
  std::string directory = ControlText(dialog, kTestgenDirectory);
  CopyText(AppSettings.DataDirectory, kPathSize, directory.c_str());
  CopyText(TestgenOutputPath, kPathSize, JoinDirectory(directory, ControlText(dialog, kTestgenFileName)).c_str());
  sscanf(ControlText(dialog, kTestgenCount).c_str(), "%d", &TestgenSpectrumCount);
  RememberCount(kRememberedCount, TestgenSpectrumCount);
  RememberText(kTestgenFolderValue, directory.c_str());
  TestDataRequest request;
  CopyText(request.outputPath, sizeof request.outputPath, TestgenOutputPath);
  request.spectrumCount = TestgenSpectrumCount;
  if (!CheckTestDataRequest(request)) return;
  TestgenLoadAfter = IsControlChecked(dialog, kTestgenLoadAfter);
  request.loadAfter = TestgenLoadAfter;
  if (!ConfirmOverwrite(request.outputPath, "Test generator")) return;
  CopyText(request.distribution, sizeof request.distribution, distribution);
  request.seed = static_cast<uint32_t>(time(nullptr));
  RunJobFromWindow(kCaption, [request] { GenerateTestData(request); });
  EndDialog(dialog, 1);
}

void SelectTestgenDirectory(Dialog* dialog) {
  std::string directory = ControlText(dialog, kTestgenDirectory);
  if (PickDirectory(&directory)) SetControlText(dialog, kTestgenDirectory, directory.c_str());
}

}  // namespace

bool TestGeneratorDialog(Dialog* dialog, const DialogEvent& event) {
  switch (event.kind) {
    case DialogEventKind::Open:
      return OpenTestgen(dialog);
    case DialogEventKind::Command:
      if (event.notification != ControlNotification::Clicked) return false;
      switch (event.controlId) {
        case kTestgenOk:
          GenerateFromDialog(dialog);
          return true;
        case kTestgenSelectDirectory:
          SelectTestgenDirectory(dialog);
          return true;
        case kTestgenCancel:
          EndDialog(dialog, 0);
          return true;
        default:
          return false;
      }
    case DialogEventKind::Help:
      return true;  // this dialog has no help topic
    case DialogEventKind::Close:
      EndDialog(dialog, 0);
      return true;
  }
  return false;
}
