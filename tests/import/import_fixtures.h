// Builders for import test fixtures: little-endian byte layouts and compound
// files made in code, and a helper that runs the importer on bytes the way
// LoadDocumentFile does (current text, import, extremes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/import_result.h"

// A growing byte buffer written at fixed offsets.
struct Bytes {
  std::string data;
  Bytes& Size(size_t n);
  Bytes& Text(size_t offset, const std::string& text);
  Bytes& U16(size_t offset, uint16_t v);
  Bytes& U32(size_t offset, uint32_t v);
  Bytes& F32(size_t offset, float v);
  Bytes& F64(size_t offset, double v);
};

struct CompoundStream {
  std::string name;
  std::string data;
};

struct CompoundOptions {
  int sectorShift = 9;
  int paddingEntries = 0;  // extra directory entries placed before the streams
};

std::string BuildCompoundFile(const std::vector<CompoundStream>& streams, const CompoundOptions& options = {});
// "DataInfo" with n, first, last and step at offsets 20, 24, 32, 40.
std::string DataInfoStream(int32_t n, double first, double last, double step);
std::string FloatStream(const std::vector<float>& values);
// The five streams a spectrum needs, with the given ordinates.
std::vector<CompoundStream> SpectrumStreams(const std::vector<float>& y, double first, double step);

// Runs the importer on bytes as the current text; restores the previous text and
// recomputes the extremes afterwards, as a load does.
ImportResult ImportBytes(const std::string& bytes, const char* path = "/data/sample.txt", bool preview = false);
