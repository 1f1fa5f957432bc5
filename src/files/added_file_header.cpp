/*
 * Joins a further file to the open document while the document keeps its own header. Loading
 * writes into the shared SpectrumTable, so AddFileToDocument first copies the header and the slot
 * count; after the load it either takes the new slots out again or merges the two headers field by
 * field. The unit check runs before the merge, and both read the notation of the last loaded file,
 * so no other load may come between. What the user must know gathers in one AddedFileNotes over a
 * whole batch, and ShowAddedFileNotes turns it into messages at the end.
 */
#include "files/added_file_header.h"

#include <cstring>

#include "document/cd_notation.h"
#include "files/load_document.h"
#include "platform/message_box.h"
#include "platform/text_util.h"

namespace {

using TextField = char (DocumentHeader::*)[kTextSize];

struct HeaderField {
  TextField field;
  const char* name;  // in the message
};

// The file name is the document's own and never comes from an added file.
const HeaderField kFields[] = {
    {&DocumentHeader::substance, "substance"},
    {&DocumentHeader::owner, "owner"},
    {&DocumentHeader::solvent, "solvent"},
    {&DocumentHeader::concentration, "concentration"},
    {&DocumentHeader::cellLength, "cell length"},
    {&DocumentHeader::dataNotation, "data notation"},
    {&DocumentHeader::annotation, "annotation"},
    {&DocumentHeader::meanResidueWeight, "mean residue weight"},
    {&DocumentHeader::molecularWeight, "molecular weight"},
    {&DocumentHeader::residues, "number of residues"},
};

char* Field(DocumentHeader& h, TextField field) { return h.*field; }
const char* Field(const DocumentHeader& h, TextField field) { return h.*field; }

// "-", "Unknown" and the empty text say nothing, whatever the field.
bool States(const char* text) { return !AnnotationSaysNothing(text); }

// Returns a pointer into path, not a copy: "/data/b.pcd" gives "b.pcd", and a path without a slash
// comes back whole.
const char* BaseName(const char* path) {
  const char* slash = strrchr(path, '/');
  return slash ? slash + 1 : path;
}

}  // namespace

void KeepHeaderAfterAdd(const DocumentHeader& before, const char* path, AddedFileNotes* notes) {
  DocumentHeader& h = SpectrumTable.header;
  const char* base = BaseName(path);
  std::string filled;
  for (const HeaderField& f : kFields) {
    const char* old = Field(before, f.field);
    char* now = Field(h, f.field);
    // Two wordings of one unit are the same data; a notation that names no
    // unit cannot be compared, so the user is told.
    if (f.field == &DocumentHeader::dataNotation && States(old) && States(now) && !EqualsIgnoreCase(old, now) &&
        CompareNotations(old, now) == NotationMatch::Unknown)
      notes->notations += std::string("\"") + base + "\" states its data as \"" + now + "\".\n";
    // Nothing tells its unit: it joins as if in the document's, which the user must know.
    CdUnit unit = CdUnit::Mdeg;
    if (f.field == &DocumentHeader::dataNotation && CdUnitFromNotation(old, &unit) && !States(LastLoadedFileNotation()))
      notes->notations += std::string("\"") + base + "\" states no unit: it was added as if in the document's.\n";
    // The document's text also wins when neither side says anything, so a "-" from the file cannot
    // replace it. With old "" and now "0.1 cm" the loaded value is already in the header, and only
    // the field's name is noted.
    if (States(old) || !States(now)) {
      CopyText(now, kTextSize, old);
    } else if (strcmp(old, now) != 0) {
      filled += (filled.empty() ? "" : ", ") + std::string(f.name);
    }
  }
  // The name is not in kFields, so it is put back here even when the document had none.
  CopyText(h.fileName, kTextSize, before.fileName);
  if (!filled.empty())
    notes->filled += (notes->filled.empty() ? "" : ";\n") + filled + " (from \"" + base + "\")";
}

// Only a proven difference takes the file out; a notation that cannot be compared passes and is
// noted by KeepHeaderAfterAdd.
bool TakeOutFileInOtherUnit(const DocumentHeader& before, int slotsBefore, const char* path, AddedFileNotes* notes) {
  const char* stated = LastLoadedFileNotation();
  if (CompareNotations(before.dataNotation, stated) != NotationMatch::Different) return false;
  while (SpectrumTable.slotCount > slotsBefore) DeleteSlot(SpectrumTable.slotCount - 1);
  SpectrumTable.header = before;
  // Runs after the loop, so that it sees only the slots that stay.
  UpdateExtremes();
  notes->refused += std::string("\"") + BaseName(path) + "\" (\"" + stated + "\")\n";
  return true;
}

bool AddFileToDocument(const char* path, AddedFileNotes* notes) {
  DocumentHeader before = SpectrumTable.header;
  int slotsBefore = SpectrumTable.slotCount;
  if (LoadDocumentFile(path, false) != ImportResult::Loaded) {
    // The reader may have filled some fields before it failed.
    SpectrumTable.header = before;
    return false;
  }
  if (TakeOutFileInOtherUnit(before, slotsBefore, path, notes)) return false;
  KeepHeaderAfterAdd(before, path, notes);
  SpectrumTable.modified = 1;
  return true;
}

void ShowAddedFileNotes(const AddedFileNotes& notes) {
  if (!notes.refused.empty()) {
    std::string text = "Not added, as its data are in another unit than the document's \"" +
                       std::string(SpectrumTable.header.dataNotation) + "\":\n" + notes.refused +
                       "Convert it to the document's unit first (open it, Process, Convert units, save it), then add it.";
    ShowMessageBox(text.c_str(), "Spectrum selection", MessageButtons::Ok, MessageIcon::Warning);
  }
  // The refused files had a message of their own above; this one appears only when the header or
  // the notation needs explaining.
  if (notes.filled.empty() && notes.notations.empty()) return;
  std::string text = "The document keeps its header.";
  if (!notes.filled.empty()) text += "\nFields it did not state were taken from the added files:\n" + notes.filled + ".";
  if (!notes.notations.empty())
    text += "\n\nThe data notation stays \"" + std::string(SpectrumTable.header.dataNotation) + "\", but\n" +
            notes.notations + "Convert a spectrum in another unit before you combine it with the others.";
  ShowMessageBox(text.c_str(), "Spectrum selection", MessageButtons::Ok, MessageIcon::Information);
}
