// The base name of a path under each of its origins: what separates folders
// and what is cut differs with where the path came from.
#include <gtest/gtest.h>

#include <string>

#include "platform/text_util.h"

namespace {

// A backslash separates folders for AnySystem but belongs to the name for ThisSystem. A drive
// colon ends the folder part only for InstrumentFile, so C:abc.txt gives C:abc or abc. Only the
// last dot and what follows it are cut, which leaves nothing of .hidden.
TEST(BaseName, EachOriginSplitsByItsOwnRule) {
  // Longer than 255 characters, where InstrumentFile cuts the base; AnySystem keeps all 300.
  const std::string longName(300, 'n');
  struct Case {
    std::string path;
    PathOrigin origin;
    std::string base;
  } cases[] = {
      {"/a/b.c/name.part.dat", PathOrigin::AnySystem, "name.part"},
      {"dir\\col.1", PathOrigin::AnySystem, "col"},
      {"C:abc.txt", PathOrigin::AnySystem, "C:abc"},
      {"", PathOrigin::AnySystem, ""},
      {"/data/.hidden", PathOrigin::AnySystem, ""},
      {"run\\1.dat", PathOrigin::ThisSystem, "run\\1"},
      {"/x/run\\1.dat", PathOrigin::ThisSystem, "run\\1"},
      {"plain", PathOrigin::ThisSystem, "plain"},
      {"C:abc.txt", PathOrigin::InstrumentFile, "abc"},
      {"C:\\data\\abc.def.spc", PathOrigin::InstrumentFile, "abc.def"},
      {"/data/run 1/abc.txt", PathOrigin::InstrumentFile, "abc"},
      {"/d/" + longName + ".csv", PathOrigin::InstrumentFile, longName.substr(0, 255)},
      {"/d/" + longName + ".csv", PathOrigin::AnySystem, longName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(BaseNameOf(c.path.c_str(), c.origin), c.base);
    // Room for three characters and the terminator, so name.part must arrive as nam and an empty
    // base as an empty string.
    char cut[4];
    BaseNameOf(c.path.c_str(), cut, sizeof cut, c.origin);
    EXPECT_EQ(std::string(cut), c.base.substr(0, 3));
  }
  EXPECT_EQ(BaseNameOf(nullptr), "");
}

}  // namespace
