// Template of IDD_EXPORT_PLOT, the size of a plot saved as a picture.
#pragma once

#include "platform/dialogs.h"

extern const DialogTemplate kExportPlotDialogTemplate;
constexpr int kExportWidthEdit = 1301;
constexpr int kExportHeightEdit = 1302;
