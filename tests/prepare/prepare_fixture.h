// Slots for the preparation tests: a data matrix whose columns the cases fill.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "test_support.h"

class PrepareTest : public VelmoraTest {
 protected:
  // Appends a Spectrum slot with the points and returns its index.
  int AddSlot(const char* title, const std::vector<double>& x, const std::vector<double>& y, double multiplier = 1.0);
  std::vector<double> Ys(int slot) const;
  std::vector<double> Xs(int slot) const;
  // The text of the last message shown, empty when none.
  std::string LastMessage() const;
};

// start, start + step, ... (count values)
std::vector<double> Grid(double start, double step, int count);
