// What the job dialogs remember between openings and between sessions: the
// values of their fields and the folder their output went to, kept in the
// settings store under the program's key, one value per field, each named for
// its dialog ("TarskComponents", "MixfitOutputDirectory", ...).
#pragma once

#include <string>

// The text stored under name, or fallback when none is stored.
std::string RememberedText(const char* name, const char* fallback);
void RememberText(const char* name, const char* text);

// The number stored under name, or fallback when none is stored.
int RememberedCount(const char* name, int fallback);
void RememberCount(const char* name, int value);

// The folder a dialog's output went to last time; when none is stored (or it
// is no folder any more), the folder of the input file (empty when that has
// none either).
std::string RememberedFolder(const char* name, const char* inputFile);

// The values that hold each dialog's output folder.
constexpr char kTarskFolderValue[] = "TarskOutputDirectory";
constexpr char kMixfitFolderValue[] = "MixfitOutputDirectory";
constexpr char kTestgenFolderValue[] = "TestgenDirectory";
constexpr char kUnfoldFolderValue[] = "UnfoldOutputDirectory";
constexpr char kSvdFolderValue[] = "SvdOutputDirectory";

// A folder chosen under Options > Directory is where the next runs go: the
// output directory for the analyses, the data matrix directory for the test
// data generator. Each is remembered as that dialog's last folder.
void RememberChosenProgramFolders(const char* outputFolder, const char* dataFolder);
