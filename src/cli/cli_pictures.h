// The pictures of velmora-cli (plot) come from a module built with Qt, loaded
// the first time a command draws or measures text: the commands that never draw
// start without loading Qt and its libraries.
#pragma once

// Installs the headless backend's picture writer and text measure, both of
// which load the module when first called. Without the module (a build without
// Qt) nothing is installed and pictures are refused as before.
void InstallPictureModule();
// Removes both and lets the module end what it started.
void ReleasePictureModule();
