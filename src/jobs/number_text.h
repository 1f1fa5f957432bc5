// Numbers of the job outputs as text, exactly as printf writes them in the C
// locale, but without printf's per-call cost (a large output holds many).
#pragma once

#include <string>

// "%.3lf", "%.2lf", "%lf" and friends.
void AppendFixed(std::string& out, double value, int decimals);
// "%e": one digit, the point, six decimals, and an exponent of at least two digits.
void AppendExponent(std::string& out, double value);
