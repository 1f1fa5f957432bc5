// The summarized spectrum: slot 0 of a spectrum document, the sum of its
// components on the regular grid of the data file threshold.
#pragma once

// Recomputes slot 0 from slots 1.. (nothing when fewer than two slots are in use).
// A grid cut at the slot size is announced once per document, with the range the
// summarized spectrum covers.
void ComputeSummarizedSpectrum();
// A new document may be told about its cut grid again (CloseDocument).
void ResetSummarizedSpectrumNotice();
