// The reference sets compiled into the program: the bytes of their files under
// src/resources/refsets, generated at build time.
#pragma once

#include <cstddef>

extern const unsigned char kBuiltinSp175Spectra[];
extern const size_t kBuiltinSp175SpectraSize;
extern const unsigned char kBuiltinSp175Fractions[];
extern const size_t kBuiltinSp175FractionsSize;
