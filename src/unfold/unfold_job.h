// The unfolding fit and the singular values as jobs: each takes a request that
// holds everything it reads, loads its input file, computes, writes a job output
// (curves and a text block) and opens that output as the document. Shared by the
// window's dialogs and velmora-cli.
#pragma once

#include <string>
#include <vector>

#include "unfold/singular_values.h"
#include "unfold/unfold_fit.h"

// Message boxes of the jobs carry these captions.
extern const char kUnfoldCaption[];
extern const char kSvdCaption[];

// The X unit of a ramp: as its file states it, or as the user says (a native
// file states none and is taken as degrees Celsius).
enum class UnfoldAxisUnit { FromFile, Celsius, Kelvin, Molar };

struct UnfoldRequest {
  std::string inputFile;  // a ramp (X: temperature or concentration) or a series of spectra
  UnfoldAxisUnit axisUnit = UnfoldAxisUnit::FromFile;
  UnfoldModelSettings settings;
  bool wavelengthGiven = false;  // series: fit the one row nearest this wavelength
  double wavelength = 0;
  bool rangeGiven = false;       // series: fit the rows of this wavelength range together;
  double from = 0, to = 0;       //   ramp: only the points of this X range
  std::vector<double> values;    // series: the temperature or concentration of each spectrum
  std::string outputFile;        // empty: fit only, nothing written or opened
};

// Empty when the request can run, otherwise the message for the user.
std::string ValidateUnfoldRequest(const UnfoldRequest& request);

struct UnfoldResult {
  UnfoldModelSettings settings;
  UnfoldFit fit;
  std::string name;                   // the curve or the series
  bool series = false;
  std::vector<double> x;              // °C or M, rising
  std::vector<std::vector<double>> y; // one row per fitted curve
  std::vector<double> wavelengths;    // series: the wavelength of each row
};

// Loads the input, fits and (with an output file) writes and opens the output.
// Problems are told in message boxes with kUnfoldCaption; a cancel says nothing.
// True when the fit was made.
bool RunUnfoldJob(const UnfoldRequest& request, UnfoldResult* result);

// The text block of the output, also what velmora-cli prints.
std::string UnfoldReport(const UnfoldResult& result);

struct SvdRequest {
  std::string inputFile;      // a data matrix or any file of several spectra
  bool rangeGiven = false;    // only the points of this wavelength range
  double from = 0, to = 0;
  int basisCount = 3;         // basis spectra written to the output
  std::string outputFile;     // empty: compute only
};

std::string ValidateSvdRequest(const SvdRequest& request);

struct SvdJobResult {
  SingularValueResult svd;
  std::vector<double> wavelengths;  // the rows
  std::vector<std::string> names;   // the columns
};

bool RunSvdJob(const SvdRequest& request, SvdJobResult* result);
std::string SvdReport(const SvdJobResult& result);

// "20, 25.5,30": numbers separated by commas. False for anything else or an empty text.
bool ParseValueList(const std::string& text, std::vector<double>* values);

// The suggested number of components of the open document's spectra taken as a
// data matrix; 0 when it holds fewer than three spectra, shares too few points
// or is too large to decompose while a dialog opens.
int SuggestedComponentsOfDocument();

// The number a spectrum's title gives for its temperature or concentration:
// "25C", "T=25.0", "3.5 M", "310 K" (as °C). False when it names none.
bool ValueFromTitle(const char* title, double* value);
