// The rules and messages of the deconvolution's settings as the user enters them:
// the component count and large circles of the input dialog, and the seven
// numerical control constants. Shared by the dialogs and velmora-cli.
#pragma once

#include "platform/limits.h"

constexpr int kTarskControlCount = 7;

// The control constants as the dialog shows them ("%g", inner circles "%d"), in
// the dialog's order: outer tolerance, minimal eigenvalue, Newton tolerance, inner
// circles, calculation tolerance, minimal deviation, minimal inner product.
void FormatTarskControlConstants(char texts[kTarskControlCount][kTextSize]);
// Scans the seven texts (each into a value preset to -1), shows one message for
// every invalid field in order, and stores all seven into TarskParameters only when
// every one is valid. Returns true when stored.
bool StoreTarskControlConstants(const char* const texts[kTarskControlCount]);
// Reads the component count and the large circles with "%d" (a text that is not a
// number keeps the previous value) and checks them as Start does. Returns true
// when the job may run.
bool StoreTarskInputCounts(const char* componentText, const char* largeCirclesText);
