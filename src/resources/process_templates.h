// The templates of the Process menu's dialogs, one per preparation step, with
// the control ids their procedures use.
#pragma once

#include "platform/dialogs.h"
#include "resources/dialog_templates.h"

constexpr int kProcessOk = 1;
constexpr int kProcessCancel = 2;
// Every dialog has a Help button (kDialogHelpButton) that opens its topic.

// IDD_PROCESS_BLANK: the blank to subtract from the chosen spectra.
extern const DialogTemplate kProcessBlankTemplate;
constexpr int kProcessBlankList = 1001;
// IDD_PROCESS_AVERAGE: average the chosen spectra.
extern const DialogTemplate kProcessAverageTemplate;
constexpr int kProcessKeepDeviation = 1001;
// IDD_PROCESS_ZERO: the window whose mean is subtracted.
extern const DialogTemplate kProcessZeroTemplate;
constexpr int kProcessZeroHighest = 1001;
constexpr int kProcessZeroFrom = 1002;
constexpr int kProcessZeroTo = 1003;
// IDD_PROCESS_SMOOTH: Savitzky-Golay window and order.
extern const DialogTemplate kProcessSmoothTemplate;
constexpr int kProcessSmoothWindow = 1001;
constexpr int kProcessSmoothOrder = 1002;
// IDD_PROCESS_HT: the HT limit.
extern const DialogTemplate kProcessHtTemplate;
constexpr int kProcessHtLimit = 1001;
// IDD_PROCESS_UNITS: units and the sample.
extern const DialogTemplate kProcessUnitsTemplate;
constexpr int kProcessUnitsFrom = 1001;
constexpr int kProcessUnitsTo = 1002;
constexpr int kProcessUnitsConcentration = 1003;
constexpr int kProcessUnitsMolar = 1004;
constexpr int kProcessUnitsPath = 1005;
constexpr int kProcessUnitsMrw = 1006;
constexpr int kProcessUnitsMw = 1007;
constexpr int kProcessUnitsResidues = 1008;
