// Fixed limits of the data model. Every reader, writer and job keeps to them on
// every path; a count that a file claims is checked against them before anything
// is allocated or written.
#pragma once

#include <cstddef>
#include <cstdint>

// The spectrum table is a static array: the list box shows slot i as entry i.
constexpr int kMaxSlots = 2000;
// Each slot owns two arrays of this many doubles, reserved whole on AllocateSlot
// (their pages are committed as points are written).
constexpr int kMaxPoints = 5000;
// A file with more points than a slot is read whole and thinned to fit; reading
// stops here so that a count a file merely claims cannot exhaust memory.
constexpr long long kMaxPointsRead = 4000000;
// No file the program reads can usefully be larger: the largest data matrix,
// 2000 spectra of 5000 points, is 10 million numbers, and 4,000,000 points of
// one spectrum are about as many; at 25 characters a number that is 250 MB.
// A larger file is refused before it is read into memory.
constexpr long long kMaxFileBytes = 256LL * 1024 * 1024;
// Every name, label, value and message buffer, terminating zero included, so a
// text holds at most 1999 characters.
constexpr int kTextSize = 2000;
constexpr int kMaxTextLength = kTextSize - 1;
// Paths built for file choosers and directory lists.
constexpr int kPathSize = 260;
// The deconvolution takes at most this many points and spectra: its work storage
// holds square matrices of the points (about 130 MB at this size), and the
// eigen-decomposition refuses anything larger.
constexpr int kMaxTarskDimension = 2000;
// The output viewer shows at most this many bytes of a text block.
constexpr int kViewerTextSize = 50000;

static_assert(kPathSize < kTextSize, "a path always fits a text buffer");
static_assert(kMaxPointsRead >= kMaxPoints, "a file is read at least as far as a slot holds");
static_assert(kMaxTarskDimension <= kMaxSlots && kMaxTarskDimension <= kMaxPoints,
              "a data matrix the deconvolution takes fits the spectrum table");
static_assert(kMaxPoints > 4999, "append mode fills a slot up to 4999 points");
static_assert(kMaxFileBytes <= INT32_MAX, "positions in a text are 32-bit");
