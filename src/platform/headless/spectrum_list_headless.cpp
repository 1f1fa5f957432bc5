// The spectrum list without a window: the row texts, the current row and the top
// row, kept as a real list box keeps them (deleting or resetting rows moves or
// clears the current row).
#include <vector>

#include "platform/headless/headless_window.h"
#include "platform/spectrum_list.h"

static std::vector<std::string> rows;
static int currentRow = -1;
static int topIndex = 0;

void ListAddEntry(const char* text) { rows.emplace_back(text ? text : ""); }
void ListInsertEntryAtTop(const char* text) {
  rows.insert(rows.begin(), text ? text : "");
  if (currentRow >= 0) currentRow++;
}
void ListDeleteEntry(int index) {
  if (index < 0 || index >= static_cast<int>(rows.size())) return;
  rows.erase(rows.begin() + index);
  if (currentRow == index) currentRow = -1;
  else if (currentRow > index) currentRow--;
  if (topIndex >= static_cast<int>(rows.size())) topIndex = 0;
}
void ListSetEntryText(int index, const char* text) {
  if (index >= 0 && index < static_cast<int>(rows.size())) rows[static_cast<size_t>(index)] = text ? text : "";
}
void ListReset() {
  rows.clear();
  currentRow = -1;
  topIndex = 0;
}
int ListEntryCount() { return static_cast<int>(rows.size()); }
std::string ListEntryText(int index) {
  if (index < 0 || index >= static_cast<int>(rows.size())) return std::string();
  return rows[static_cast<size_t>(index)];
}
int ListCurrentRow() { return currentRow; }
void ListSetCurrentRow(int index) {
  currentRow = (index >= 0 && index < static_cast<int>(rows.size())) ? index : -1;
}
int ListTopIndex() { return topIndex; }

void headless::SetListTopIndex(int index) { topIndex = index; }
