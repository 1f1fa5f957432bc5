// The results of the jobs as JSON lines, for scripts: what a scientist reads in
// the output file, at full precision.
#pragma once

#include <string>

struct TestDataRequest;

// Tarsk+: the component spectra, every spectrum's percentages and the errors.
void PrintTarskJson(const std::string& input, const std::string& output, int components, bool converged);
// Mixfit: the kept combinations with their coefficients and RMSD.
void PrintMixfitJson(const std::string& spectrum, const std::string& data, const std::string& output, bool withTrace);
// Test data: the virtual spectra with the percentages they were mixed from, as
// the written file keeps them.
void PrintTestgenJson(const std::string& input, const TestDataRequest& request);
