// velmora-cli info as a program: exit codes, the JSON document and its numbers,
// the messages it collects and echoes.
#include <nlohmann/json.hpp>
#include <string>

#include "test_support.h"

namespace {

std::string Quote(const std::string& path) { return "'" + path + "'"; }

using InfoCommandTest = VelmoraTest;

TEST_F(InfoCommandTest, JsonOfAnOutputFile) {
  CliRun run = RunCli("info --json " + Quote(TestDataPath("document/output.out")));
  ASSERT_EQ(run.status, 0) << run.err;
  nlohmann::json doc = nlohmann::json::parse(run.out);
  EXPECT_EQ(doc["documentKind"], 3);
  EXPECT_EQ(doc["fileName"], TestDataPath("document/output.out"));
  EXPECT_EQ(doc["header"]["owner"], "Lab 3");
  EXPECT_EQ(doc["header"]["dataNotation"], "Delta epsilon");
  ASSERT_EQ(doc["slots"].size(), 6u);
  const auto& curve = doc["slots"][1];
  EXPECT_EQ(curve["index"], 1);
  EXPECT_EQ(curve["kind"], 3);
  EXPECT_EQ(curve["shown"], 1);
  EXPECT_EQ(curve["label"], "Calculated pure spectrum: Comp.1");
  EXPECT_EQ(curve["name"], "Component1");
  EXPECT_EQ(curve["pointCount"], 3);
  EXPECT_EQ(curve["maxY"], 3.0);
  EXPECT_FALSE(curve.contains("x"));
  // A slot without points has no range.
  EXPECT_TRUE(doc["slots"][4]["minX"].is_null());
  EXPECT_TRUE(doc["slots"][4]["maxY"].is_null());
  EXPECT_EQ(doc["list"].size(), 6u);
  EXPECT_EQ(doc["list"][2], "Iteration trace");
  // The fixture's deliberately broken block is announced, and so is the one it
  // lacks; so are its entries beyond the gap and the one that shows nothing.
  ASSERT_EQ(doc["messages"].size(), 2u);
  EXPECT_NE(doc["messages"][0]["text"].get<std::string>().find("the entries Text6, Text8, Textlink8 of [Components]"),
            std::string::npos);
  EXPECT_NE(doc["messages"][1]["text"].get<std::string>().find("the blocks [Missing1], [Broken] are cut short"),
            std::string::npos);
}

TEST_F(InfoCommandTest, FilesLoadIntoOneDocumentAndRefusalsGiveExitCode1) {
  std::string matrix = WriteFile("m.dat", "[Parameters]\r\nIdentifier=Data\r\n[Components]\r\nData=1 2\r\n[Data]\r\n"
                                          "\"col\xe9\"\r\n190 0.1\r\n191 1e400\r\n");
  std::string gauss = WriteFile("g.spf", "[Parameters]\r\nIdentifier=Spectrum\r\n[Components]\r\nGaussian1=220 1 0\r\n");
  std::string missing = TempDir() + "/missing.spf";
  CliRun run = RunCli("info --json --points " + Quote(gauss) + " " + Quote(missing) + " " + Quote(matrix));
  EXPECT_EQ(run.status, 1);
  // A Gaussian of half width 0 has no curve: refused with the invalid-entry warning.
  EXPECT_EQ(run.err, CliMessageLine("info", gauss, "1. Gaussian component is invalid \nin file " + gauss + ".") +
                         CliMessageLine("info", missing, "Can't open file: " + missing + "."));
  // Doubles read back exactly; non-finite ones are null; Latin-1 texts become UTF-8.
  EXPECT_NE(run.out.find("\"x\":[190,191],\"y\":[0.10000000000000001,null]"), std::string::npos) << run.out;
  nlohmann::json doc = nlohmann::json::parse(run.out);
  // The first file starts the document; the matrix only adds its column.
  EXPECT_EQ(doc["documentKind"], 1);
  EXPECT_EQ(doc["fileName"], gauss);
  ASSERT_EQ(doc["slots"].size(), 2u);
  EXPECT_EQ(doc["slots"][1]["name"], "col\xc3\xa9");
  EXPECT_EQ(doc["slots"][1]["y"][0].get<double>(), 0.1);
  ASSERT_EQ(doc["messages"].size(), 2u);
  EXPECT_EQ(doc["messages"][0]["caption"], "Open");
}

TEST_F(InfoCommandTest, TextFormAndUsage) {
  CliRun run = RunCli("info " + Quote(TestDataPath("document/data_only.spf")));
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("documentKind\t1 (Spectrum)\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\n1\tSpectrum\t0\tSpectrum: lysozyme run, Intensity: 1.000000.\tlysozyme run\t"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(RunCli("info").status, 2);
  EXPECT_EQ(RunCli("info --help").status, 0);
}

}  // namespace
