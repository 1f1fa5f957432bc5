// Setting one key of a sectioned text file: replace, insert into a section,
// append a section, and the file itself.
#include <string>

#include "platform/profile_write.h"
#include "test_support.h"

namespace {

struct EditCase {
  const char* what;
  const char* before;
  const char* section;
  const char* key;
  const char* value;
  const char* after;
};

// A replacement keeps everything up to the equals sign and the line's own ending, so "  Key = 1"
// set to 2 becomes "  Key =2" and an LF file stays LF. Section and key match in any case, but a
// replaced line keeps the file's spelling. Added lines end in CR LF.
const EditCase kEdits[] = {
    {"replaces an existing key, matched without case", "[Error]\r\nstatus=old\r\nNext=1\r\n", "ERROR", "Status",
     "new", "[Error]\r\nstatus=new\r\nNext=1\r\n"},
    {"inserts after the last non-empty line of its section",
     "[Parameters]\r\nIdentifier=Output\r\n\r\n[Components]\r\nText1=a\r\n\r\n[Trace]\r\nx=1\r\n", "Components",
     "Text2", "b", "[Parameters]\r\nIdentifier=Output\r\n\r\n[Components]\r\nText1=a\r\nText2=b\r\n\r\n[Trace]\r\nx=1\r\n"},
    {"inserts right after the heading of an empty section", "[A]\r\n\r\n[B]\r\n", "a", "K", "v",
     "[A]\r\nK=v\r\n\r\n[B]\r\n"},
    {"appends a missing section with nothing before it", "[A]\r\nK=v\r\n\r\n", "Error", "Status", "done",
     "[A]\r\nK=v\r\n\r\n[Error]\r\nStatus=done\r\n"},
    {"keeps a new section off an unterminated last line", "[A]\r\nK=v", "B", "X", "1", "[A]\r\nK=v\r\n[B]\r\nX=1\r\n"},
    {"creates the file's text from nothing", "", "S", "K", "", "[S]\r\nK=\r\n"},
    {"a key of another section is not matched", "[A]\r\nK=1\r\n[B]\r\n", "B", "K", "2", "[A]\r\nK=1\r\n[B]\r\nK=2\r\n"},
    {"LF files keep their lines", "[A]\nK=1\nL=2\n", "A", "L", "3", "[A]\nK=1\nL=3\n"},
    {"blanks around the key are allowed", "[A]\r\n  Key = 1\r\n", "A", "key", "2", "[A]\r\n  Key =2\r\n"},
};

}  // namespace

TEST(ProfileText, EditsAsSettingsFilesDo) {
  for (const EditCase& c : kEdits) {
    SCOPED_TRACE(c.what);
    std::string text = c.before;
    // The text is edited in place, so it starts as a copy of the case's text.
    SetProfileStringInText(text, c.section, c.key, c.value);
    EXPECT_EQ(text, c.after);
  }
}

// Each call works on the result of the one before. Textlink3 lands below Text3 because that is by
// then the section's last non-empty line, and the blank line before the next heading stays last.
// Error gets no blank line before it, and an empty value still writes its key and equals sign.
TEST(ProfileText, SuccessiveInsertsKeepTheirOrder) {
  std::string text = "[Parameters]\r\nIdentifier=Output\r\n\r\n[Components]\r\nText1=t\r\n\r\n[Trace]\r\n";
  SetProfileStringInText(text, "Components", "Text3", "a");
  SetProfileStringInText(text, "Components", "Textlink3", "b");
  SetProfileStringInText(text, "Error", "Status", "Iteration has finished.");
  SetProfileStringInText(text, "Parameters", "Owner", "me");
  SetProfileStringInText(text, "Parameters", "Data notation", "");
  EXPECT_EQ(text,
            "[Parameters]\r\nIdentifier=Output\r\nOwner=me\r\nData notation=\r\n\r\n[Components]\r\nText1=t\r\n"
            "Text3=a\r\nTextlink3=b\r\n\r\n[Trace]\r\n[Error]\r\nStatus=Iteration has finished.\r\n");
}

class ProfileWriteTest : public VelmoraTest {};

TEST_F(ProfileWriteTest, RewritesTheFileAndCreatesAMissingOne) {
  std::string path = WriteFile("out.out", "[A]\r\nK=1\r\n");
  ASSERT_TRUE(WriteProfileString(path.c_str(), "A", "K", "2"));
  EXPECT_EQ(ReadWholeFile(path), "[A]\r\nK=2\r\n");

  // The folder exists but the file does not: writing starts from empty text and creates the file.
  std::string fresh = TempDir() + "/new.ini";
  ASSERT_TRUE(WriteProfileString(fresh.c_str(), "S", "K", "v"));
  EXPECT_EQ(ReadWholeFile(fresh), "[S]\r\nK=v\r\n");

  // Missing folders are not created, so the write fails and reports false.
  EXPECT_FALSE(WriteProfileString((TempDir() + "/missing/dir/x.ini").c_str(), "S", "K", "v"));
}
