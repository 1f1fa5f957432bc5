// The output text viewer. The block is read from the file on disk, not from the
// table: a heading line found with the line reader, then every byte up to the
// next "[" (the start of the next heading) or the end of the file. Only the
// block's final line break is left out, whether the file ends its lines with
// CR LF or LF and whether or not another block follows.
#include "document/output_viewer.h"

#include <cstdio>
#include <cstring>

#include "document/sectioned_text.h"
#include "document/spectrum_table.h"
#include "platform/text_util.h"
#include "platform/clipboard.h"
#include "platform/dialogs.h"
#include "platform/main_window.h"
#include "resources/editor_dialogs.h"

namespace {

// Reads from the stream's position up to (not including) the next "[" or the
// end, keeping at most limit bytes; *cut tells whether more followed.
std::string ReadUntilBracket(FILE* file, long limit, bool* cut) {
  std::string text;
  char chunk[65536];
  *cut = false;
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) {
    const char* bracket = static_cast<const char*>(memchr(chunk, '[', got));
    size_t take = bracket ? static_cast<size_t>(bracket - chunk) : got;
    if (static_cast<long>(text.size() + take) > limit) {
      text.append(chunk, static_cast<size_t>(limit) - text.size());
      *cut = true;
      return text;
    }
    text.append(chunk, take);
    if (bracket) break;
  }
  return text;
}

void DropLastLineBreak(std::string* text) {
  if (!text->empty() && text->back() == '\n') text->pop_back();
  if (!text->empty() && text->back() == '\r') text->pop_back();
}

struct ViewerState {
  std::string text;
};

bool ViewerProcedure(Dialog* dialog, const DialogEvent& event) {
  ViewerState* state = static_cast<ViewerState*>(DialogContext(dialog));
  switch (event.kind) {
    case DialogEventKind::Open:
      SetControlText(dialog, kViewerText, state->text.c_str());
      SetControlTabStops(dialog, kViewerText, 10);
      return true;
    case DialogEventKind::Command:
      if (event.notification != ControlNotification::Clicked) return true;  // a button left, a text typed
      if (event.controlId == kViewerCopy) {
        SetClipboardText(state->text.c_str());
        EndDialog(dialog, 1);
      } else if (event.controlId == kViewerClose) {
        EndDialog(dialog, 0);
      }
      return true;
    case DialogEventKind::Help:
    case DialogEventKind::Close:
      EndDialog(dialog, 0);
      return true;
  }
  return false;
}

}  // namespace

std::string ReadOutputBlock(const char* path, const char* linkName, long limit) {
  char heading[kTextSize];
  FormatText(heading, sizeof heading, "[%s]", linkName ? linkName : "");
  FILE* file = path && *path ? fopen(path, "rb") : nullptr;
  if (!file) return "Data not found.";
  size_t headingLength = strlen(heading);
  char line[kTextSize + 1];
  bool found = false;
  while (!found && !feof(file) && !ferror(file)) {
    ReadTextLine(file, line);
    found = strncmp(line, heading, headingLength) == 0;
  }
  std::string text;
  if (found) {
    bool cut = false;
    text = ReadUntilBracket(file, limit, &cut);
    if (cut) {
      // End at a line break, so that no character is split, and say so.
      size_t end = text.rfind('\n');
      text.resize(end == std::string::npos ? 0 : end + 1);
      char notice[128];
      snprintf(notice, sizeof notice, "(The block is longer than %ld bytes; the rest is not shown.)", limit);
      text += notice;
    } else {
      DropLastLineBreak(&text);
    }
  } else {
    char notice[2 * kTextSize + 64];
    snprintf(notice, sizeof notice, "Block %s not found in %s.", heading, path);
    text = notice;
  }
  fclose(file);
  return text;
}

void OutputTextViewer(const char* linkName) {
  ViewerState state;
  state.text = ReadOutputBlock(SpectrumTable.header.fileName, linkName);
  RunDialog(kViewerDialogTemplate, ViewerProcedure, &state);
  RepaintMainWindow();
}
