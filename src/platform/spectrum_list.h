// The rows of the spectrum list. Row i always shows slot i; the backend keeps
// the row texts (the owner-drawn list paints them from the slots).
#pragma once

#include <string>

void ListAddEntry(const char* text);          // at the end
void ListInsertEntryAtTop(const char* text);  // at index 0
void ListDeleteEntry(int index);
void ListReset();
int ListEntryCount();
std::string ListEntryText(int index);  // empty when index is out of range
