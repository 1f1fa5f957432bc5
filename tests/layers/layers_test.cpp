// Includes point one way: a folder of src/ includes its own folder and the
// folders of lower layers, never one above. The order is written here once (and
// shown in the README's source layout); a new folder of src/ fails the check
// until it is given its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "test_support.h"

namespace fs = std::filesystem;

namespace {

struct Layer {
  const char* folder;
  int rank;
};

// Lowest first. Folders of one rank may include each other. platform/headless is
// a backend of the platform layer; the two front ends, cli and gui, stand on top
// side by side.
const Layer kLayers[] = {
    {"platform", 0}, {"resources", 0}, {"settings", 1}, {"document", 2}, {"import", 3},
    {"files", 3},    {"jobs", 4},      {"prepare", 4},  {"secstruct", 4}, {"unfold", 4},
    {"options", 5},  {"app", 6},       {"cli", 7},      {"gui", 7},
};

// A path belongs to its first folder.
std::string LayerOf(const std::string& relative) {
  size_t slash = relative.find('/');
  return slash == std::string::npos ? std::string() : relative.substr(0, slash);
}

int RankOf(const std::string& layer) {
  for (const Layer& l : kLayers)
    if (layer == l.folder) return l.rank;
  return -1;
}

// One line per offence: "folder/file:line: text (why)".
std::vector<std::string> UpwardIncludes(const fs::path& src) {
  static const std::regex kInclude(R"(^\s*#\s*include\s+"([^"]+)\")");
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const fs::path& path = entry.path();
    if (!entry.is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp")) continue;
    const std::string file = fs::relative(path, src).generic_string();
    const std::string from = LayerOf(file);
    if (from.empty()) continue;
    const int fromRank = RankOf(from);
    std::ifstream in(path);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch m;
      if (!std::regex_search(line, m, kInclude)) continue;
      const std::string to = LayerOf(m[1].str());
      // Includes of the folder's own files, and of libraries, name no folder of src/.
      if (to.empty() || (RankOf(to) < 0 && !fs::is_directory(src / to))) continue;
      const std::string where = file + ":" + std::to_string(number) + ": " + line;
      if (fromRank < 0) {
        found.push_back(where + " (" + from + " has no place in the layer order)");
      } else if (RankOf(to) < 0) {
        found.push_back(where + " (" + to + " has no place in the layer order)");
      } else if (RankOf(to) > fromRank) {
        found.push_back(where + " (" + to + " is above " + from + ")");
      }
    }
  }
  return found;
}

std::string Listed(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += "\n  " + l;
  return text;
}

TEST(Layers, NoIncludeOfTheSourcesPointsUp) {
  std::vector<std::string> upward = UpwardIncludes(VELMORA_SOURCE_DIR);
  EXPECT_TRUE(upward.empty()) << "includes that point up the layers:" << Listed(upward);
}

class PlantedInclude : public VelmoraTest {};

// The check runs on a copy of the sources with one file planted at a time: an
// upward include is listed with its file and line, and nothing besides what the
// copy lists without it (so this case holds while the first one reports).
TEST_F(PlantedInclude, IsListedExactlyWhenItPointsUp) {
  const fs::path copy = fs::path(TempDir()) / "src";
  fs::copy(VELMORA_SOURCE_DIR, copy, fs::copy_options::recursive);
  struct Case {
    const char* file;
    const char* line;
    bool upward;
  };
  const Case cases[] = {
      {"document/planted.cpp", "#include \"app/main_window.h\"", true},
      {"document/planted.h", "  #  include \"files/load_document.h\"  // spaced", true},
      {"document/planted.cpp", "// #include \"app/main_window.h\"", false},
      {"platform/planted.h", "#include \"settings/app_settings.h\"", true},
      {"platform/headless/planted.cpp", "#include \"app/main_window.h\"", true},
      {"platform/planted.cpp", "#include \"gui/qt_backend.h\"", true},
      {"app/planted.cpp", "#include \"gui/qt_backend.h\"", true},
      {"jobs/planted.h", "#include \"cli/commands.h\"", true},
      {"platform/planted.cpp", "#include \"resources/menus.h\"", false},
      {"jobs/planted.cpp", "#include \"options/solvents.h\"", true},
      {"files/planted.cpp", "#include \"jobs/tarsk_job.h\"", true},
      {"import/planted.cpp", "#include \"files/load_document.h\"", false},
      {"app/planted.cpp", "#include \"jobs/tarsk_job.h\"", false},
      {"gui/planted.cpp", "#include \"app/main_window.h\"", false},
      {"cli/planted.cpp", "#include \"gui/qt_backend.h\"", false},
      {"document/planted.cpp", "#include \"gtest/gtest.h\"", false},
      {"newfolder/planted.cpp", "#include \"platform/limits.h\"", true},
      {"jobs/planted.cpp", "#include \"newfolder/planted.h\"", true},
  };
  const std::vector<std::string> before = UpwardIncludes(copy);
  fs::create_directories(copy / "newfolder");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.line);
    const fs::path planted = copy / c.file;
    std::ofstream(planted) << "// planted\n" << c.line << "\n";
    std::vector<std::string> upward;
    for (const std::string& l : UpwardIncludes(copy))
      if (std::find(before.begin(), before.end(), l) == before.end()) upward.push_back(l);
    fs::remove(planted);
    if (c.upward) {
      ASSERT_EQ(upward.size(), 1u) << Listed(upward);
      EXPECT_EQ(upward[0].rfind(std::string(c.file) + ":2: " + c.line, 0), 0u) << upward[0];
    } else {
      EXPECT_TRUE(upward.empty()) << Listed(upward);
    }
  }
}

}  // namespace
