// Start-up's settings: the configuration file, the first start, reading every
// setting back, and the validation of the data file threshold.
#include <sys/stat.h>

#include <cstdlib>

#include "app/first_start.h"
#include "app/startup_settings.h"
#include "platform/limits.h"
#include "platform/settings_store.h"
#include "settings/app_settings.h"
#include "test_support.h"

namespace {

// The tests prepare a configuration file, a settings store or both, run start-up or just its
// reading step, and compare three results: the global AppSettings, the stored values and the
// recorded messages. On a first start the folders from the configuration file go into the store as
// well as into AppSettings. ResetSettingsStore comes before a check of the store wherever the
// file's content matters and not the copy in memory. Tests that change HOME put the old value back
// after the calls that depend on it.
class StartupSettingsTest : public VelmoraTest {
 protected:
  void WriteConfiguration(const std::string& text) { WriteFile("data/TarskPlus/TarskPlus.ini", text); }
};

// A missing value comes back as "<absent>" and a stored empty one as "". The test of the
// unreadable configuration file relies on that difference.
std::string StoredString(const char* name) {
  char buffer[kTextSize] = "<absent>";
  SettingsReadString(kSettingsKey, name, buffer, sizeof buffer);
  return buffer;
}

TEST_F(StartupSettingsTest, FirstStartWritesTheDefaultsInOrder) {
  // The lines end in CR LF and one folder contains a space; neither may end up cutting or
  // lengthening a value.
  WriteConfiguration(
      "[Configuration]\r\nDefaultSpectrumDirectory=/spectra\r\nDefaultDataDirectory=/data dir\r\n"
      "DefaultOutputDirectory=/out\r\nHelpFilePath=/help/tarsk.chm\r\n");
  ASSERT_EQ(LoadStartupSettings(), 0);
  EXPECT_EQ(Messages(), "");
  EXPECT_STREQ(AppSettings.HelpFilePath, "/help/tarsk.chm");
  EXPECT_STREQ(AppSettings.SpectrumDirectory, "/spectra");
  EXPECT_STREQ(AppSettings.DataDirectory, "/data dir");
  EXPECT_STREQ(AppSettings.XAxisUnit, "Wavelength (nm)");
  // CursorDisplayMode is not among the names written below, so 125 is what reading gives when
  // nothing is stored.
  EXPECT_EQ(AppSettings.CursorDisplayMode, 125);
  EXPECT_EQ(AppSettings.DataFileThresholdCommand, 129);

  ResetSettingsStore();  // what the file holds
  std::vector<std::string> names;
  for (const SettingsValue& v : SettingsValues(kSettingsKey)) names.push_back(v.name);
  // The comparison covers order as well as content. The help file path is missing here because it
  // reaches AppSettings without being stored.
  EXPECT_EQ(names, (std::vector<std::string>{"SpectrumDirectory", "DataDirectory", "OutputDirectory",
                                             "Wavelengthstep", "XAxisUnit", "XAxisDirection", "XAxisAutoUnit",
                                             "XAxisAutoScale", "XAxisScaleFrom", "XAxisScaleTo"}));
  EXPECT_EQ(StoredString("XAxisScaleFrom"), "180");
  std::vector<SettingsValue> units = SettingsValues(kXAxisUnitKey);
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(units[1].name, "Wavenumbers (cm-1)");
  EXPECT_EQ(units[1].number, 0u);
  EXPECT_EQ(SettingsValues(kDataNotationKey).size(), 7u);
  EXPECT_EQ(SettingsValues(kDataNotationKey)[6].name, "Specific rotation");
  EXPECT_FALSE(SettingsKeyExists("SOFTWARE\\Orvane\\TarskPlus\\Solvents"));
}

TEST_F(StartupSettingsTest, FirstStartWritesTheConfigurationFileWithoutAMessage) {
  // A new account: no data folder yet, documents named by the desktop's user dirs.
  std::string home = TempDir() + "/home";
  // The empty file is there only to make the Papers folder exist.
  WriteFile("home/Papers/.keep", "");
  WriteFile("config/user-dirs.dirs", "# written by the desktop\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
  // Neither "new" nor "share" exists yet, so start-up has to create the whole path before it can
  // write the file.
  setenv("XDG_DATA_HOME", (TempDir() + "/new/share").c_str(), 1);
  std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
  setenv("HOME", home.c_str(), 1);
  ASSERT_EQ(LoadStartupSettings(), 0);
  setenv("HOME", savedHome.c_str(), 1);
  EXPECT_EQ(Messages(), "");
  // The comparison is exact: CR LF line ends, a slash after each folder, $HOME replaced by its
  // value, and a help entry that is present but empty.
  EXPECT_EQ(ReadWholeFile(TempDir() + "/new/share/TarskPlus/TarskPlus.ini"),
            "[Configuration]\r\nDefaultSpectrumDirectory=" + home + "/Papers/\r\nDefaultDataDirectory=" + home +
                "/Papers/\r\nDefaultOutputDirectory=" + home + "/Papers/\r\nHelpFilePath=\r\n");
  EXPECT_STREQ(AppSettings.HelpFilePath, "");
  // The defaults just written to the configuration file are used in the same start, both in the
  // store and in AppSettings.
  EXPECT_EQ(StoredString("OutputDirectory"), home + "/Papers/");
  EXPECT_STREQ(AppSettings.DataDirectory, (home + "/Papers/").c_str());
}

TEST_F(StartupSettingsTest, DocumentsFolderFallsBackToHome) {
  std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
  WriteFile("home/.keep", "");
  setenv("HOME", (TempDir() + "/home").c_str(), 1);
  // This call must come before Documents is created. The second call then has to see the new
  // folder, so the answer may not be remembered from the first.
  std::string withoutDocuments = UserDocumentsFolder();
  WriteFile("home/Documents/.keep", "");
  std::string withDocuments = UserDocumentsFolder();
  setenv("HOME", savedHome.c_str(), 1);
  EXPECT_EQ(withoutDocuments, TempDir() + "/home/");
  EXPECT_EQ(withDocuments, TempDir() + "/home/Documents/");
}

TEST_F(StartupSettingsTest, UnreadableConfigurationFileIsReportedAndLeavesEmptyDefaults) {
  // It exists, but is no file that can be read: the message, and nothing is written over it.
  std::string path = TempDir() + "/data/TarskPlus/TarskPlus.ini";
  // mkdir makes one level at a time, so the program's folder comes first and then a directory in
  // the place of the file.
  ASSERT_EQ(mkdir((TempDir() + "/data/TarskPlus").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
  // Start-up still returns 0: the failure is reported but does not stop the program.
  ASSERT_EQ(LoadStartupSettings(), 0);
  EXPECT_EQ(Messages(), "Open: Can't open file: " + path + ".|");
  EXPECT_STREQ(AppSettings.HelpFilePath, "");
  // The value is there and empty, not absent, so the first start wrote its defaults even without a
  // configuration.
  EXPECT_EQ(StoredString("SpectrumDirectory"), "");
  struct stat st;
  EXPECT_TRUE(stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}

TEST_F(StartupSettingsTest, StoredValuesAreReadBack) {
  SettingsWriteString(kSettingsKey, "XAxisUnit", "Angstrom");
  SettingsWriteString(kSettingsKey, "XAxisScaleFrom", "250");
  SettingsWriteString(kSettingsKey, "XAxisScaleTo", "not a number");
  SettingsWriteDword(kSettingsKey, "XAxisAutoScale", 0);
  SettingsWriteDword(kSettingsKey, "CursorDisplayMode", 126);
  ResetSettingsStore();
  ReadRegistrySettings();
  EXPECT_STREQ(AppSettings.XAxisUnit, "Angstrom");
  EXPECT_EQ(AppSettings.XAxisScaleFrom, 250);
  // Text that is no number gives 240, not the 0 a plain conversion would return.
  EXPECT_EQ(AppSettings.XAxisScaleTo, 240);
  EXPECT_EQ(AppSettings.XAxisAutoScale, 0);
  EXPECT_EQ(AppSettings.XAxisDirection, 1);  // missing flags read as 1
  EXPECT_EQ(AppSettings.XAxisAutoUnit, 1);
  EXPECT_EQ(AppSettings.CursorDisplayMode, 126);
  EXPECT_FALSE(SettingsKeyExists(kXAxisUnitKey));  // not a first start

  // A number is not enough for this setting: 126 was accepted above, while 7 falls back to 125.
  SettingsWriteDword(kSettingsKey, "CursorDisplayMode", 7);
  ReadRegistrySettings();
  EXPECT_EQ(AppSettings.CursorDisplayMode, 125);
}

TEST_F(StartupSettingsTest, ThresholdValidation) {
  // Three outcomes are covered. "0.25" becomes 0.2 silently and the store keeps the text; "0.05",
  // "2.99" and "nan" warn and store "1.0"; "abc" gives 1.0 without a warning and stays stored. The
  // commands do not rise with the value (0.1 is 127, 0.2 is 130, 0.5 is 128), so they cannot be
  // computed from its rank.
  struct Case {
    const char* stored;
    double value;
    int command;
    bool warned;
    const char* storedAfter;
  } cases[] = {
      {"0.25", 0.2, 130, false, "0.25"}, {"0.05", 1.0, 129, true, "1.0"}, {"abc", 1.0, 129, false, "abc"},
      {"5", 5.0, 132, false, "5"},      {"0.1", 0.1, 127, false, "0.1"}, {"2.99", 1.0, 129, true, "1.0"},
      {"nan", 1.0, 129, true, "1.0"},   {"0.5", 0.5, 128, false, "0.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    ResetSettingsStore();
    // Without this, the threshold of the previous case could pass for the result of this one.
    ResetAppSettings();
    headless::ResetMessages();
    SettingsWriteString(kSettingsKey, "Wavelengthstep", c.stored);
    ReadRegistrySettings();
    ValidateDataFileThreshold();
    // The comparison has no tolerance, so 0.25 must end as exactly the double written 0.2.
    EXPECT_EQ(AppSettings.DataFileThreshold, c.value);
    EXPECT_EQ(AppSettings.DataFileThresholdCommand, c.command);
    EXPECT_EQ(Messages(), c.warned ? "Data treshold value: Invalid data treshold value found in the registry file. "
                                     "Resetting it to 1.0 nm.|"
                                   : "");
    // The stored text is read from the file again, which shows that a reset to "1.0" was saved and
    // not just held in memory.
    ResetSettingsStore();
    EXPECT_EQ(StoredString("Wavelengthstep"), c.storedAfter);
  }
}

TEST_F(StartupSettingsTest, DamagedStoreStartsFromDefaults) {
  WriteFile("config/Orvane/TarskPlus.reg", "[HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\TarskPlus]\n\"XAxisUnit\"=\"open\n");
  WriteConfiguration("[Configuration]\r\nDefaultDataDirectory=/d\r\n");
  ASSERT_EQ(LoadStartupSettings(), 0);
  // Start-up reads and writes many values, but the damaged file is reported once.
  ASSERT_EQ(headless::RecordedMessages().size(), 1u);
  EXPECT_EQ(headless::RecordedMessages()[0].caption, "Settings");
  // With the damaged file set aside, start-up proceeds as a first start: the unit is the default
  // and the data folder comes from the configuration file.
  EXPECT_STREQ(AppSettings.XAxisUnit, "Wavelength (nm)");
  EXPECT_STREQ(AppSettings.DataDirectory, "/d");
  EXPECT_EQ(ReadWholeFile(SettingsStoreFile() + ".damaged"),
            "[HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\TarskPlus]\n\"XAxisUnit\"=\"open\n");
}

}  // namespace
