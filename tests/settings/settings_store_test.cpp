// The file-backed settings store: values, order, persistence, and what a
// damaged file or an interrupted save leaves behind.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/limits.h"
#include "platform/settings_store.h"
#include "test_support.h"

namespace {

// The tests write values through the Settings calls, call ResetSettingsStore to drop what is held
// in memory, and read again, so the second read shows what reached the file. Each failed read is
// recognised by a buffer or number that still holds its starting value. The save tests break a
// write part way, by a test hook or by killing a child process, and then check which state
// survived. The last two put hand-written text where the store file belongs and check whether it
// is refused or accepted.
constexpr const char* kKey = "SOFTWARE\\Orvane\\TarskPlus";
constexpr const char* kUnits = "SOFTWARE\\Orvane\\TarskPlus\\X-axis unit";

class SettingsStoreTest : public VelmoraTest {};

// The result of the read is dropped; a refused read shows as "<unchanged>", which differs from a
// stored empty string.
std::string ReadString(const char* key, const char* name) {
  char buffer[kTextSize] = "<unchanged>";
  SettingsReadString(key, name, buffer, sizeof buffer);
  return buffer;
}

TEST_F(SettingsStoreTest, ValuesPersistInInsertionOrderAndIgnoreCase) {
  bool created = false;
  ASSERT_TRUE(SettingsCreateKey(kKey, &created));
  EXPECT_TRUE(created);
  ASSERT_TRUE(SettingsWriteString(kUnits, "Wavenumbers (cm-1)", "x"));
  ASSERT_TRUE(SettingsWriteDword(kUnits, "Wavenumbers (cm-1)", 0));  // replaces, keeps its place
  ASSERT_TRUE(SettingsWriteDword(kUnits, "Wavelength (nm)", 1));
  ASSERT_TRUE(SettingsWriteDword(kUnits, "Angstrom", 1));
  // Quote, backslash, carriage return and line feed would each break a quoted one-line value if
  // written raw, so this value must survive being escaped and read back.
  ASSERT_TRUE(SettingsWriteString(kKey, "XAxisUnit", "Quote \" back\\slash\r\nnext line"));

  ResetSettingsStore();  // read the file again
  // Four writes give three values because the second replaced the first. The replacement also
  // changed the kind from string to dword.
  std::vector<SettingsValue> values = SettingsValues("software\\orvane\\tarskplus\\X-AXIS UNIT");
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0].name, "Wavenumbers (cm-1)");
  EXPECT_EQ(values[0].kind, SettingKind::Dword);
  EXPECT_EQ(values[1].name, "Wavelength (nm)");
  EXPECT_EQ(values[2].name, "Angstrom");
  EXPECT_EQ(ReadString(kKey, "xaxisunit"), "Quote \" back\\slash\r\nnext line");
  EXPECT_EQ(SettingsSubkeys(kKey), std::vector<std::string>{"X-axis unit"});

  ASSERT_TRUE(SettingsDeleteValue(kUnits, "wavelength (nm)"));
  EXPECT_EQ(SettingsValues(kUnits).size(), 2u);
  // Deleting a key takes its subkeys along, so kUnits goes with it, while the parent stays
  // although no call created it by name.
  ASSERT_TRUE(SettingsDeleteKey(kKey));
  EXPECT_FALSE(SettingsKeyExists(kUnits));
  EXPECT_TRUE(SettingsKeyExists("SOFTWARE\\Orvane"));
  EXPECT_TRUE(headless::RecordedMessages().empty());
}

TEST_F(SettingsStoreTest, ReadsRefuseWrongKindAndStringsThatDoNotFit) {
  ASSERT_TRUE(SettingsWriteString(kKey, "Text", "12345"));
  ASSERT_TRUE(SettingsWriteDword(kKey, "Flag", 7));
  uint32_t number = 99;
  EXPECT_FALSE(SettingsReadDword(kKey, "Text", &number));
  EXPECT_EQ(number, 99u);
  EXPECT_EQ(ReadString(kKey, "Flag"), "<unchanged>");
  EXPECT_EQ(ReadString(kKey, "Missing"), "<unchanged>");
  // The text has five characters plus the terminator, so five bytes are one short. The read must
  // fail without storing a truncated text.
  char small[5] = "abc";
  EXPECT_FALSE(SettingsReadString(kKey, "Text", small, sizeof small));  // needs 6 bytes
  EXPECT_STREQ(small, "abc");
  char exact[6];
  EXPECT_TRUE(SettingsReadString(kKey, "Text", exact, sizeof exact));
  EXPECT_STREQ(exact, "12345");
}

TEST_F(SettingsStoreTest, InterruptedSaveLeavesThePreviousFile) {
  ASSERT_TRUE(SettingsWriteString(kKey, "DataDirectory", "/old"));
  std::string before = ReadWholeFile(SettingsStoreFile());
  // The interruption covers a single save: the next write fails, and the write further down goes
  // through again.
  settings_testing::InterruptNextSave(20);
  EXPECT_FALSE(SettingsWriteString(kKey, "DataDirectory", "/new"));
  EXPECT_EQ(ReadString(kKey, "DataDirectory"), "/old");  // memory keeps what the file holds
  EXPECT_EQ(ReadWholeFile(SettingsStoreFile()), before);

  ResetSettingsStore();  // as a new process would
  EXPECT_EQ(ReadString(kKey, "DataDirectory"), "/old");
  EXPECT_TRUE(headless::RecordedMessages().empty());
  ASSERT_TRUE(SettingsWriteString(kKey, "DataDirectory", "/new"));  // the stale temporary file is overwritten
  ResetSettingsStore();
  EXPECT_EQ(ReadString(kKey, "DataDirectory"), "/new");
}

// A process killed while it rewrites the store leaves the previous or the next
// whole file, never a torn one.
TEST_F(SettingsStoreTest, KilledWriterLeavesAWholeFile) {
  ASSERT_TRUE(SettingsWriteString(kKey, "Counter", "0"));
  for (int round = 0; round < 6; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child never leaves this loop, so it cannot return into the test framework; only the kill
    // ends it.
    if (child == 0) {
      char text[32];
      for (int i = 1;; ++i) {
        snprintf(text, sizeof text, "%d", i);
        // The counter is written before the unit of the same number. A kill between the two with
        // counter 5 leaves units 1 to 4, and 4 + 1 >= 5 still holds. Later rounds start with units
        // from earlier ones, so there may be more.
        SettingsWriteString(kKey, "Counter", text);
        SettingsWriteString(kUnits, text, std::string(500, 'x').c_str());  // grows the file
      }
    }
    // The wait grows from 2 ms to 37 ms, so the kills fall at different points and file sizes.
    usleep(2000 + round * 7000);
    kill(child, SIGKILL);
    // The child must be gone before the file is read, or it could still be writing.
    waitpid(child, nullptr, 0);
    ResetSettingsStore();
    headless::ResetMessages();
    std::string counter = ReadString(kKey, "Counter");
    EXPECT_NE(counter, "<unchanged>") << round;
    EXPECT_TRUE(headless::RecordedMessages().empty()) << round;
    // Every unit written before the counter's value is there.
    EXPECT_GE(SettingsValues(kUnits).size() + 1, static_cast<size_t>(atoi(counter.c_str()))) << round;
  }
}

TEST_F(SettingsStoreTest, DamagedFileIsRefusedOnceAndKeptAside) {
  // The sixth text counts as a duplicate because names are compared without case.
  const char* damaged[] = {
      "\"Name\"=\"value\"\n",                                           // value before any key
      "[HKEY_LOCAL_MACHINE\\SOFTWARE]\n",                               // another root
      "[HKEY_CURRENT_USER\\A]\n\"N\"=dword:123\n",                      // short number
      "[HKEY_CURRENT_USER\\A]\n\"N\"=\"open\n",                         // unterminated
      "[HKEY_CURRENT_USER\\A]\n\"N\"=\"\\q\"\n",                        // unknown escape
      "[HKEY_CURRENT_USER\\A]\n\"N\"=\"1\"\n\"n\"=\"2\"\n",             // name given twice
      "[HKEY_CURRENT_USER\\A\\\\B]\n",                                  // empty key part
      "[HKEY_CURRENT_USER\\A]\n\"N\\0\"=\"1\"\n\"N\"=\"x\"trailing\n",  // junk after value
  };
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    // A copy left from the previous text would otherwise hide a failure to set this one aside.
    std::filesystem::remove(SettingsStoreFile() + ".damaged");
    std::filesystem::create_directories(std::filesystem::path(SettingsStoreFile()).parent_path());
    WriteFile("config/Orvane/TarskPlus.reg", text);
    ResetSettingsStore();
    headless::ResetMessages();
    // Several texts have a well-formed header for A before the fault, yet A must not exist:
    // nothing is taken from a damaged file. The second call checks that the message is not
    // repeated.
    EXPECT_FALSE(SettingsKeyExists("A"));
    EXPECT_FALSE(SettingsKeyExists("A"));
    ASSERT_EQ(headless::RecordedMessages().size(), 1u);
    EXPECT_EQ(headless::RecordedMessages()[0].caption, "Settings");
    ASSERT_TRUE(SettingsWriteDword(kKey, "XAxisDirection", 1));
    EXPECT_EQ(ReadWholeFile(SettingsStoreFile() + ".damaged"), text);
  }
}

TEST_F(SettingsStoreTest, AcceptsCrLfAndComments) {
  WriteFile("config/Orvane/TarskPlus.reg",
            "; comment\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\TarskPlus]\r\n\"XAxisDirection\"=dword:0000000A\r\n");
  uint32_t value = 0;
  EXPECT_TRUE(SettingsReadDword(kKey, "XAxisDirection", &value));
  // The eight digits are hexadecimal: 0000000A is 10.
  EXPECT_EQ(value, 10u);
  EXPECT_TRUE(headless::RecordedMessages().empty());
}

}  // namespace
