// Pictures for velmora-cli, which draws through the headless backend: the
// recording of a figure is replayed onto a Qt paint device (offscreen, no
// display needed) and text is measured in the font it will be drawn with.
//
// Built as a module that velmora-cli loads the first time it draws or measures
// text, so that the commands that never draw do not pay for loading Qt. The
// entry points have C names for dlsym.
#pragma once

#include "platform/canvas.h"

extern "C" {
// Replays recording onto a picture of format (the order of PictureFormat) and
// writes it to path; false when it could not.
bool VelmoraWriteRecordedPicture(const Canvas* recording, int format, int width, int height, const char* path);
// The size of utf8 in font (a CanvasFont) as the picture will draw it. The Qt
// application object is made on first use, on the offscreen platform.
CanvasTextSize VelmoraMeasureRecordedText(int font, const char* utf8);
// Ends the Qt application object, if one was made.
void VelmoraReleaseRecordedPictures();
}
