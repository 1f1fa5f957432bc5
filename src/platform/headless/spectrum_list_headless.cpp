#include <vector>

#include "platform/spectrum_list.h"

static std::vector<std::string> rows;

void ListAddEntry(const char* text) { rows.emplace_back(text ? text : ""); }
void ListInsertEntryAtTop(const char* text) { rows.insert(rows.begin(), text ? text : ""); }
void ListDeleteEntry(int index) {
  if (index >= 0 && index < static_cast<int>(rows.size())) rows.erase(rows.begin() + index);
}
void ListReset() { rows.clear(); }
int ListEntryCount() { return static_cast<int>(rows.size()); }
std::string ListEntryText(int index) {
  if (index < 0 || index >= static_cast<int>(rows.size())) return std::string();
  return rows[static_cast<size_t>(index)];
}
