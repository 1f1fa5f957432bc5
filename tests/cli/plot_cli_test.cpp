// velmora-cli plot as a program: PNG, SVG and PDF files that are valid, of the
// asked size and hold the curves; the refusals. PDF pages are checked with the
// poppler tools when they are installed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/help_menu.h"
#include "velmora_version.h"
#include "test_support.h"

namespace {

std::string Q(const std::string& path) { return "'" + path + "'"; }

bool HaveTool(const char* name) { return system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0; }

uint32_t BigEndian32(const std::string& bytes, size_t at) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// Pixels of exactly this colour in a binary PPM (P6, maxval 255).
int CountColour(const std::string& ppm, unsigned char r, unsigned char g, unsigned char b) {
  int width = 0, height = 0, maxval = 0, consumed = 0;
  if (sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &maxval, &consumed) != 3 || maxval != 255) return -1;
  size_t at = static_cast<size_t>(consumed) + 1;
  if (ppm.size() < at + static_cast<size_t>(width) * height * 3) return -1;
  int count = 0;
  for (size_t p = at; p + 2 < ppm.size(); p += 3)
    if (static_cast<unsigned char>(ppm[p]) == r && static_cast<unsigned char>(ppm[p + 1]) == g &&
        static_cast<unsigned char>(ppm[p + 2]) == b)
      count++;
  return count;
}

class PlotCliTest : public VelmoraTest {
 protected:
  void SetUp() override {
    VelmoraTest::SetUp();
    // Reference spectra at 1 nm steps: dense enough for joined curves at any width.
    matrix_ = TestDataPath("../../examples/references.dat");
    CliRun probe = RunCli("plot " + Q(matrix_) + " -o " + Q(TempDir() + "/probe.png"));
    if (probe.err.find("cannot draw pictures") != std::string::npos) GTEST_SKIP() << "built without Qt";
  }
  std::string matrix_;
};

TEST_F(PlotCliTest, WritesEachFormatAtTheAskedSize) {
  std::string png = TempDir() + "/plot.png", svg = TempDir() + "/plot.svg", pdf = TempDir() + "/plot.PDF";
  for (const std::string& out : {png, svg, pdf}) {
    CliRun r = RunCli("plot " + Q(matrix_) + " -o " + Q(out) + " --width 960 --height 480 --all");
    EXPECT_EQ(r.status, 0) << out << ": " << r.err;
  }
  std::string bytes = ReadWholeFile(png);
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  EXPECT_EQ(BigEndian32(bytes, 16), 960u);
  EXPECT_EQ(BigEndian32(bytes, 20), 480u);

  std::string drawing = ReadWholeFile(svg);
  EXPECT_NE(drawing.find("<svg"), std::string::npos);
  EXPECT_NE(drawing.find("viewBox=\"0 0 960 480\""), std::string::npos);
  EXPECT_NE(drawing.find("#ff0000"), std::string::npos);  // the second curve
  EXPECT_NE(drawing.find("<text"), std::string::npos);  // the axis labels and the legend

  std::string document = ReadWholeFile(pdf);
  EXPECT_EQ(document.compare(0, 5, "%PDF-"), 0);
  if (!HaveTool("pdfinfo") || !HaveTool("pdftoppm")) GTEST_SKIP() << "poppler-utils not installed";
  // 96 pixels to the inch: 960 x 480 pixels are 720 x 360 points.
  ASSERT_EQ(system(("pdfinfo " + Q(pdf) + " > " + Q(TempDir() + "/info")).c_str()), 0);
  EXPECT_NE(ReadWholeFile(TempDir() + "/info").find(" 720 x 360 pts"), std::string::npos)
      << ReadWholeFile(TempDir() + "/info");
  ASSERT_EQ(system(("pdftoppm -r 96 " + Q(pdf) + " > " + Q(TempDir() + "/page.ppm")).c_str()), 0);
  std::string page = ReadWholeFile(TempDir() + "/page.ppm");
  EXPECT_GT(CountColour(page, 255, 0, 0), 200);  // red and green curves and legend strokes
  EXPECT_GT(CountColour(page, 0, 255, 0), 200);
}

TEST_F(PlotCliTest, RefusesWhatItCannotDo) {
  struct Case {
    std::string args;
    int status;
    std::string message;
  } cases[] = {
      {"plot " + Q(matrix_) + " -o " + Q(TempDir() + "/x.jpg"), 2, "must end in .png, .svg or .pdf"},
      {"plot " + Q(matrix_) + " -o " + Q(TempDir() + "/x.png") + " --width 50", 2, "--width"},
      {"plot " + Q(TempDir() + "/missing.dat") + " -o " + Q(TempDir() + "/x.png"), 1, "missing.dat"},
      {"plot " + Q(matrix_) + " -o " + Q(TempDir() + "/no/such/dir/x.png"), 1, "Can't write file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    CliRun r = RunCli(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

// One version from the build: --version, the --help header and the About box.
TEST_F(PlotCliTest, VersionIsTheOneTheAboutBoxShows) {
  CliRun r = RunCli("--version");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::string("velmora-cli ") + VELMORA_VERSION + "\n");
  CliRun help = RunCli("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.compare(0, r.out.size() + 1, r.out + "\n"), 0) << help.out;
  std::string banner = std::string("Velmora System 32\t bit V") + VELMORA_VERSION + "\n";
  EXPECT_EQ(AboutText().compare(0, banner.size(), banner), 0) << AboutText();
}

// Loading Qt and its libraries costs more than a small job: only a command that
// draws may load them.
TEST_F(PlotCliTest, QtIsLoadedOnlyByACommandThatDraws) {
  const std::string loadTrace = "LD_DEBUG=files " + CliCommand();
  CliRun run = RunShell(loadTrace + " info " + Q(matrix_));
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.err.find("libQt6"), std::string::npos);
  run = RunShell(loadTrace + " plot " + Q(matrix_) + " -o " + Q(TempDir() + "/p.png"));
  ASSERT_EQ(run.status, 0);
  EXPECT_NE(run.err.find("libQt6Gui"), std::string::npos);
}

}  // namespace
