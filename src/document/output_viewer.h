// The output text viewer: the text block of the open document's file that an
// output entry links to, shown read-only, with Copy to the clipboard.
#pragma once

#include <string>

// The viewer shows at most this many bytes of a block: a whole Mixfit trace runs
// to many megabytes, and the edit box holds it all. (The older cap of
// kViewerTextSize bytes cut traces short.)
constexpr long kViewerTextLimit = 64L * 1024 * 1024;

// Shows the block headed "[" + linkName + "]" of the document's file, then
// repaints the main window.
void OutputTextViewer(const char* linkName);

// The text the viewer shows for that block of the file at path: the lines after
// the heading line up to the line before the next "[" (or the end of the file),
// without the last line break; or a one-line notice when the file or the
// heading is missing. A block longer than kViewerTextLimit bytes is cut at a
// line end with a line saying so.
std::string ReadOutputBlock(const char* path, const char* linkName, long limit = kViewerTextLimit);
