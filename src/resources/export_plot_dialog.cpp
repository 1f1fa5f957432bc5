/*
 * Defines the constant template of a small dialog that asks for a picture's width and height in
 * pixels.
 */
#include "resources/export_plot_dialog.h"

// Both edits are marked numeric. By the note's 96 pixels to the inch, a width of 960 gives a 10
// inch page.
static const ControlTemplate kExportPlotControls[] = {
    {-1, ControlKind::Static, "&Width (pixels):", 0, 7, 9, 60, 8},
    {kExportWidthEdit, ControlKind::Edit, "", kControlNumber, 70, 7, 40, 12},
    {-1, ControlKind::Static, "H&eight (pixels):", 0, 7, 26, 60, 8},
    {kExportHeightEdit, ControlKind::Edit, "", kControlNumber, 70, 24, 40, 12},
    {-1, ControlKind::Static, "PDF and SVG pages take 96 pixels to the inch.", 0, 7, 44, 170, 8},
    {1, ControlKind::DefaultButton, "OK", 0, 129, 7, 50, 14},
    {2, ControlKind::Button, "Cancel", 0, 129, 24, 50, 14},
};

const DialogTemplate kExportPlotDialogTemplate = {
    "IDD_EXPORT_PLOT", "Export plot", 186, 60, kExportPlotControls,
    static_cast<int>(sizeof kExportPlotControls / sizeof kExportPlotControls[0])};
