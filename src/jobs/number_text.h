// Numbers of the job outputs as text, exactly as printf writes them in the C
// locale, but without printf's per-call cost (a large output holds many).
#pragma once

#include <cstdint>
#include <string>

// "%.3lf", "%.2lf", "%lf" and friends.
void AppendFixed(std::string& out, double value, int decimals);
// "%e": one digit, the point, six decimals, and an exponent of at least two digits.
void AppendExponent(std::string& out, double value);

// A count with its thousands grouped, "86,600,000,000": a run's size read at a glance.
std::string GroupedDigits(uint64_t n);
// "1 core", "2 cores".
std::string CoresText(int cores);
