// The rows of the spectrum list. Row i always shows slot i; the backend keeps
// the row texts (the owner-drawn list paints them from the slots).
#pragma once

#include <string>

void ListAddEntry(const char* text);          // at the end
void ListInsertEntryAtTop(const char* text);  // at index 0
void ListDeleteEntry(int index);
// Replaces the text of row index in place; the current row stays.
void ListSetEntryText(int index, const char* text);
void ListReset();
int ListEntryCount();
std::string ListEntryText(int index);  // empty when index is out of range

// The current row (the focus caret), -1 when there is none. Setting -1 clears it.
int ListCurrentRow();
void ListSetCurrentRow(int index);
// The row shown at the top of the list (scrolling).
int ListTopIndex();
