// The deconvolution's settings as the user types them: the component count and
// large circles of the input dialog and the seven numerical control constants,
// read from text into a request and shown from one. Shared by the dialogs and
// velmora-cli; the rules they are checked by are the request's.
#pragma once

#include "jobs/tarsk_request.h"
#include "platform/limits.h"

constexpr int kTarskControlCount = 7;

// The control constants of values as the dialog shows them ("%g", inner circles
// "%d"), in the dialog's order: outer tolerance, minimal eigenvalue, Newton
// tolerance, inner circles, calculation tolerance, minimal deviation, minimal
// inner product.
void FormatTarskControlConstants(const TarskRequest& values, char texts[kTarskControlCount][kTextSize]);
// Scans the seven texts into request, each into a value preset to -1, so that a
// text that is not a number fails its rule.
void ScanTarskControlConstants(const char* const texts[kTarskControlCount], TarskRequest* request);
// Reads the component count and the large circles with "%d"; a text that is not
// a number keeps the request's previous value.
void ScanTarskInputCounts(const char* componentText, const char* largeCirclesText, TarskRequest* request);
