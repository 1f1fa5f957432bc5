// The checks an analysis makes of its inputs' units before it runs: two inputs
// whose data notations name different units are not compared silently, and a
// spectrum whose file states no unit is never taken as delta epsilon unasked.
// The window asks whether to go on; velmora-cli stops unless --force was given.
#pragma once

#include <string>
#include <vector>

#include "prepare/units.h"

// How a mismatch is settled: the window asks (Yes goes on), velmora-cli
// refuses, or, with --force, goes on after saying so.
enum class UnitCheckMode { Ask, Refuse, Force };
extern UnitCheckMode UnitChecks;

// "The spectrum (name) is in X; the data matrix (name) is in Y." for two
// notations CompareNotations finds Different.
std::string NotationMismatchText(const char* firstWhat, const char* firstNotation, const char* secondWhat,
                                 const char* secondNotation);

// Settles a mismatch as UnitChecks says, telling the user under caption. In the
// window a No during a job also stops the job as its Cancel would. True: go on.
bool ConfirmUnitMismatch(const std::string& text, const char* caption);

// The unit a spectrum is in for an analysis that needs delta epsilon per
// residue: the one given (unitGiven), else the one its notation names. False
// with the message for the user when neither says: no unit is assumed, and hint
// ("with --from ...") tells where to name it.
bool AnalysisInputUnit(bool unitGiven, CdUnit given, const char* notation, const char* hint, CdUnit* unit,
                       std::string* message);

// The notation files loaded together take, from what each of paths stated
// (notations, "" for none): that of the first file stating a unit. Two files in
// different units are settled by ConfirmUnitMismatch (false: stop); a file
// stating none is said to be taken as the others.
bool CommonFileNotation(const std::vector<std::string>& paths, const std::vector<std::string>& notations,
                        const char* caption, std::string* notation);
