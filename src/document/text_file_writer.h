// Writing a text file so that a failure never costs the previous file: the text
// goes to a temporary file beside the target, every write and the close are
// checked, and only a complete file is renamed over the target. Lines are written
// as the original wrote them in text mode: every "\n" becomes CR LF.
//
// Where the file system allows it the temporary file has no name until it is
// complete (it is linked into place after fsync), so a process killed mid-save
// leaves nothing behind. Elsewhere it is a hidden ".NAME.saving-XXXXXX" beside
// the target; a later save of the same target removes such files left by
// processes that ended before this one started.
#pragma once

#include <cstdio>
#include <string>

struct TextFileWriter {
  std::string target;  // the file replaced on success (a link's own target)
  std::string temp;    // the temporary file beside it
  FILE* stream;
  bool failed;         // a write failed; FinishTextFile will refuse
  int error;           // errno of the first failure, 0 when none was given
  int unnamed = -1;    // a descriptor of the nameless temporary file, -1 when temp names it
};

// Why the file could not be created or written, as the system says it ("No space
// left on device", "Permission denied", ...).
std::string TextFileFailure(const TextFileWriter& writer);

// Creates the temporary file. False when it cannot be created (nothing written).
bool BeginTextFile(TextFileWriter* writer, const char* path);

// The longest name of one file the file systems here take.
constexpr size_t kFileNameLimit = 255;
// Why a path cannot be created, when its length says so: a line starting with a
// line feed that names the limit, or empty.
std::string CreateFileProblem(const char* path);
// The message of a file that could not be created: the name's length when it is
// past the limit, else the path and the system's reason.
std::string CannotCreateMessage(const TextFileWriter& writer, const char* path);
// printf-style; each "\n" of the result is written as CR LF.
void WriteText(TextFileWriter* writer, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Flushes, closes and renames. False when anything failed; the temporary file is
// then removed and the target is untouched. A stream that the caller closed
// itself (stream set to null after a successful fclose) is only renamed.
bool FinishTextFile(TextFileWriter* writer);
// Removes the temporary file without touching the target.
void AbandonTextFile(TextFileWriter* writer);

// True once a save of this process replaced its target. Safe from a signal
// handler: the replacement runs with SIGINT and SIGTERM held back, so a handler
// sees it either not begun or done.
bool TextFileCommitted();
// The named temporary file being written, or "" (for a signal handler that ends
// the process: unlinking it is all the cleanup a save needs).
const char* PendingTextFile();

// The value of a "Key=value" line is read up to the end of its line, so a text
// of several lines (an annotation typed in a dialog) is written as one: its
// lines, without trailing blanks and without empty ones, joined by "; ". A text
// without a line break comes back unchanged.
std::string OneLineValue(const char* text);

namespace text_file_testing {
// Makes the file begun next fail its writes after this many bytes, as a full
// disk would; negative turns it off.
void FailNextFileAfter(long bytes);
// Named temporary files only, as on a file system that refuses nameless ones.
void UseNamedTemporaryFiles(bool named);
// Called inside FinishTextFile when the file is complete and about to take the
// target's place (and, when the target existed, once more between the link to a
// hidden name and the rename over the target); null turns it off.
void SetCommitPause(void (*pause)(const char* stage));
}  // namespace text_file_testing
