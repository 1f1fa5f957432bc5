// Reference sets for secondary-structure estimation: spectra of proteins of
// known structure (delta epsilon per residue, one common wavelength grid) with
// their fractions per structure class. A set is a folder holding spectra.dat (a
// native data matrix, one column per protein) and fractions.tsv (a header line
// "name<TAB>CLASS<TAB>CLASS..." and one line per column in the same order). The
// built-in sets are the same two files compiled into the program.
#pragma once

#include <string>
#include <vector>

struct ReferenceSet {
  std::string name;                      // built-in name or the folder given
  std::vector<std::string> classNames;   // as the fractions header names them
  std::vector<std::string> proteinNames; // column titles of the matrix
  std::vector<double> wavelengths;       // ascending, nm
  std::vector<double> spectra;           // protein-major: spectra[i * wavelengths.size() + k]
  std::vector<double> fractions;         // protein-major: fractions[i * classNames.size() + c]
  int ProteinCount() const { return static_cast<int>(proteinNames.size()); }
  int ClassCount() const { return static_cast<int>(classNames.size()); }
  int PointCount() const { return static_cast<int>(wavelengths.size()); }
};

// The set named "sp175" (any case) or the folder at nameOrDir. On failure
// returns false with a message for the user in *error.
bool LoadReferenceSet(const std::string& nameOrDir, ReferenceSet* set, std::string* error);
// Reads a set from the bytes of its two files; sourceName names it in messages.
bool ParseReferenceSet(const std::string& matrixBytes, const std::string& fractionsBytes,
                       const std::string& sourceName, ReferenceSet* set, std::string* error);
// Names of the sets compiled into the program.
std::vector<std::string> BuiltinReferenceSetNames();
// Citation lines of the built-in sets, for the About box and the output file.
extern const char kBuiltinReferenceSetCitation[];
