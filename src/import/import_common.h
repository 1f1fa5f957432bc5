// What every instrument reader shares: the bounds-checked view of the file's
// bytes, the one rejection point for hostile or undecodable files, the record a
// single-spectrum reader fills before anything in the table changes, and the
// label search and value readers of the text formats.
#pragma once

#include <cstdint>
#include <vector>

#include "document/import_result.h"
#include "platform/limits.h"

// A read-only window on bytes. Every read checks its length against what is
// present first; a failed read yields false and leaves the result untouched.
struct ByteView {
  const unsigned char* data;
  size_t size;

  bool Has(size_t offset, size_t length) const { return offset <= size && length <= size - offset; }
  bool U16(size_t offset, uint16_t* v) const;
  bool I16(size_t offset, int16_t* v) const;
  bool U32(size_t offset, uint32_t* v) const;
  bool I32(size_t offset, int32_t* v) const;
  bool F32(size_t offset, float* v) const;
  bool F64(size_t offset, double* v) const;
};

ByteView CurrentBytes();

// Every reader turns a file down through this one function: return RejectImport(__LINE__).
// The line of the check that fired is kept for tests and debugging.
ImportResult RejectImport(int line);
int LastImportRejection();
void ResetImportRejection();

// Which DocumentHeader fields a reader sets; a field not flagged keeps its value.
enum HeaderFieldBits : unsigned {
  kSetCellLength = 1u << 0,
  kSetSubstance = 1u << 1,
  kSetOwner = 1u << 2,
  kSetSolvent = 1u << 3,
  kSetConcentration = 1u << 4,
  kSetAnnotation = 1u << 5,
  kSetDataNotation = 1u << 6,
  // The protein's weights, which only some files state (no reader sets them "Unknown").
  kSetMeanResidueWeight = 1u << 7,
  kSetMolecularWeight = 1u << 8,
  kSetResidues = 1u << 9,
  // What the instrument's text exports state of the cell and the concentration:
  // their header fields stay "Unknown" as the format's files always read, so a
  // saved file keeps its bytes; the conversions still take the stated values.
  kSetStatedCellLength = 1u << 10,
  kSetStatedConcentration = 1u << 11,
};

struct HeaderFields {
  unsigned set;  // HeaderFieldBits
  char cellLength[kTextSize];
  char substance[kTextSize];
  char owner[kTextSize];
  char solvent[kTextSize];
  char concentration[kTextSize];
  char annotation[kTextSize];
  char dataNotation[kTextSize];
  char meanResidueWeight[kTextSize];
  char molecularWeight[kTextSize];
  char residues[kTextSize];
  char statedCellLength[kTextSize];
  char statedConcentration[kTextSize];
};

// One spectrum as a reader decoded it. x and y hold pointCount values: every
// point of the file up to kMaxPointsRead, thinned to a slot's kMaxPoints by
// FitPointsToSlot; pointsInFile is what the file claims, so the dispatcher can
// tell the user about points that did not fit.
struct ImportedSpectrum {
  char name[kTextSize];
  bool titled;  // name is a title the file states, not a path: it is shown whole
  // The reader named the spectrum itself (column files, by heading or by column
  // number): name and columnTitle are stored as they are.
  bool named;
  char columnTitle[kTextSize];
  bool reversed;  // the file's first point is stored last (x laid ascending)
  int pointCount;
  long long pointsInFile;
  int keptEvery;  // 1, or the step FitPointsToSlot thinned the points with
  std::vector<double> x;
  std::vector<double> y;
  std::vector<double> ht;  // the detector's HT at each point; empty when the file has none
  // The first fault the reader met in data whose length or end the file states
  // (where it is and what was expected); empty when the data were whole. A
  // damaged file still loads what was read, and the user is told.
  char damage[kTextSize];
  long long pointsStated;  // the points the file states, -1 when it states none
  HeaderFields header;
  char xUnit[kTextSize];  // the abscissa's unit as the file states it (see StateXUnit); empty when it does not
};

void InitImportedSpectrum(ImportedSpectrum* s);
// Records a fault in the data; only the first one is kept, as the later ones
// usually follow from it.
void NoteDamage(ImportedSpectrum* s, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Sets the point count (cut to what the file can hold, at most kMaxPointsRead)
// and zero-fills the arrays.
void SetPointCount(ImportedSpectrum* s, long long claimed);
// The smallest step k whose every k-th point of n fits a slot (1 when n fits).
int ThinningStep(long long n);
// Keeps every k-th point, starting with the file's first, when there are more
// than a slot holds, so that the whole range survives at a coarser step.
void FitPointsToSlot(ImportedSpectrum* s);
// Header helpers: set one field and flag it.
void SetHeaderText(HeaderFields* h, unsigned bit, const char* text);
// The four "Unknown" fields and the empty annotation that several text formats set.
void SetUnknownHeader(HeaderFields* h, unsigned bits);

// Records the X unit a file states, in the names the plot uses for the units it
// knows ("Wavelength (nm)", "Wavenumbers (cm-1)", "Temperature (°C)"), otherwise
// as written; an empty text states nothing.
void StateXUnit(ImportedSpectrum* s, const char* stated);
// The unit a compound file's "DataInfo" records for its abscissa; nullptr for a
// code it does not know.
const char* CompoundXUnit(uint32_t code);

// Text helpers over the current text.
bool IsLabelChar(char c);  // ASCII letter, digit or '-'
// Position just after the first occurrence of label (the plain scan of the
// format: a mismatch restarts the count at the next byte); -1 when absent.
int FindLabelEnd(const char* label);
// Position just after the first occurrence of label, advanced past every
// character that is not a letter, digit or '-'; -1 when absent.
int FindLabel(const char* label);
// Like FindLabel, but the skip stops at the end of the label's line, so a label
// whose value is empty yields the position of its line end. When keepSign is set
// the skip also stops at '+' and '.', which begin a number.
int FindLabelValue(const char* label, bool keepSign);
bool IsLineEnd(int position);
// Position of the first byte of the next line (after one CR LF, LF or CR).
int SkipToNextLine(int position);
// Reads the rest of the line from position (cut to fit); empty at a line end.
void ReadLineAt(int position, char* dest, int destSize);
// The text value of a labelled record: the rest of its line without trailing
// blanks, so a value of several words comes back whole.
void ReadTextValueAt(int position, char* dest, int destSize);
// A token from position that stays on its line: empty when the line has none.
int ReadTokenOnLine(int position, char* dest, int destSize);
// ParseNumber, with a decimal comma turned into a point first when decimalComma is set.
bool ParseImportNumber(const char* token, bool decimalComma, double* value);
// The leading decimal integer or double of a token ("%d" / "%lf" scanning).
bool ScanInteger(const char* token, long long* value);
bool ScanDouble(const char* token, double* value);
// strtod in the C locale, whatever the process locale is.
double StrtodC(const char* text, char** end);
