// Units for the cursor read-out, read from the captions the plot draws, so the
// read-out always speaks of what the axes show.
#include "app/readout_units.h"

#include <cstring>

#include "prepare/units.h"

namespace {

// The text in the last parentheses of caption, empty when there is none.
std::string UnitInParentheses(const char* caption) {
  const char* open = strrchr(caption, '(');
  const char* close = open ? strchr(open, ')') : nullptr;
  if (open && close && close > open + 1) return std::string(open + 1, close);
  return std::string();
}

}  // namespace

std::string ReadoutUnit(const char* caption) {
  if (!caption) return std::string();
  std::string unit = UnitInParentheses(caption);
  if (!unit.empty()) return unit;
  // A CD notation written without its unit names the one its converted form
  // would carry (an absorbance difference has none).
  CdUnit cd;
  if (caption[0] && CdUnitFromNotation(caption, &cd)) return UnitInParentheses(CdUnitNotation(cd));
  return std::string();
}
