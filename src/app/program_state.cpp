#include "app/program_state.h"

#include "app/main_window.h"
#include "app/startup_settings.h"
#include "document/job_parameters.h"
#include "document/menu_sets.h"
#include "document/native_reader.h"
#include "files/data_matrix_dialogs.h"
#include "document/recent_files.h"
#include "document/spectrum_table.h"
#include "document/undo_history.h"
#include "files/file_commands.h"
#include "jobs/mixfit_numerics.h"
#include "jobs/tarsk_workspace.h"
#include "jobs/testgen.h"
#include "platform/menus.h"
#include "platform/settings_store.h"
#include "platform/spectrum_list.h"
#include "secstruct/secstruct_dialog.h"
#include "unfold/unfold_dialogs.h"
#include "settings/app_settings.h"

void ResetProgramState() {
  // Free what a previous run left in the table before clearing it, so the reset
  // can run any number of times.
  SpectrumTable.slotCount = kMaxSlots;
  CloseDocument(false);
  ClearSpectrumTable();
  ResetUndoHistory();
  ListReset();
  LoadMenus();
  ApplyMenuSet(DocumentKind::None);
  ResetMainWindowState();
  ResetFileCommandsState();
  ResetAppSettings();
  ResetSettingsStore();
  ResetStartupSettings();
  ResetTarskParameters();
  ResetMixfitParameters();
  JobStatus = true;
  TarskWorkspaceByteLimit = 0;
  // Tuning knobs a test may turn: a failed assertion must not carry them into
  // the next case.
  MixfitThreadCount = kMixfitDefaultThreadCount;
  MixfitChunkSubsets = kMixfitDefaultChunkSubsets;
  ParallelBlockNumbers = kDefaultParallelBlockNumbers;
  ResetTestgenSettings();
  ResetSpectrumSelectionState();
  ResetSecstructDialogState();
  ResetUnfoldDialogStates();
  DisableRecentFiles();
}
