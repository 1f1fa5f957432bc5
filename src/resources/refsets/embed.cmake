# Writes OUT, a C++ source holding the bytes of the built-in reference sets, so
# that the program finds them wherever it is installed. Run by the build with
# -DSRC=<this folder> -DOUT=<generated file>.
function(velmora_embed symbol path)
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){24})" "\\1\n" bytes "${bytes}")
  string(APPEND body "extern const unsigned char ${symbol}[] = {\n${bytes}0};\n")
  string(APPEND body "extern const size_t ${symbol}Size = ${size};\n")
  set(body "${body}" PARENT_SCOPE)
endfunction()

set(body "// Generated from src/resources/refsets by embed.cmake; do not edit.\n#include \"secstruct/builtin_sets.h\"\n\n")
velmora_embed(kBuiltinSp175Spectra "${SRC}/sp175/spectra.dat")
velmora_embed(kBuiltinSp175Fractions "${SRC}/sp175/fractions.tsv")
file(WRITE "${OUT}.tmp" "${body}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
