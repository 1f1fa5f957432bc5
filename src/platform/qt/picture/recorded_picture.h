// Pictures for velmora-cli, which draws through the headless backend: the
// recording of a figure is replayed onto a Qt paint device (offscreen, no
// display needed) and text is measured in the font it will be drawn with.
#pragma once

// Installs the headless backend's picture writer and text measure. The Qt
// application object is made on first use, on the offscreen platform.
void InstallRecordedPictureWriter();
// Removes both and ends the Qt application object, if one was made.
void ReleaseRecordedPictureWriter();
