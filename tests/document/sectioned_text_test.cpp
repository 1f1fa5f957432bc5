// The lookup and scanning rules of the in-memory text: they are part of the native
// file formats, so each rule is pinned with the text that shows it.
#include <cstdio>
#include <cstring>
#include <string>

#include "document/sectioned_text.h"
#include "platform/limits.h"
#include "test_support.h"

namespace {

class SectionedTextTest : public VelmoraTest {
 protected:
  void Use(const std::string& text) {
    text_ = text;
    previous_ = UseText(text_.data(), static_cast<int32_t>(text_.size()));
  }
  void TearDown() override {
    UseText(previous_.data, previous_.size);
    VelmoraTest::TearDown();
  }
  std::string text_;
  SectionedText previous_ = {nullptr, 0};
};

TEST_F(SectionedTextTest, LookupRules) {
  struct Case {
    const char* text;
    const char* section;
    const char* key;
    int result;
    const char* dest;  // destination afterwards; it starts as "before"
  } cases[] = {
      // Lower-case heading, blanks on both sides of "=": found, blanks before the value dropped.
      {"[parameters]\r\nIdentifier  =  Spectrum\r\n", "Parameters", "Identifier", 8, "Spectrum"},
      // Trailing blanks belong to the value; the value ends at CR or LF.
      {"[P]\nKey=a b \nNext=1", "P", "Key", 4, "a b "},
      // Present but empty: 0 and the destination emptied.
      {"[P]\r\nKey=\r\n", "P", "Key", 0, ""},
      // Absent key: 0 and the destination untouched.
      {"[P]\r\nOther=1\r\n", "P", "Key", 0, "before"},
      // No heading: the default and its length.
      {"[Q]\r\nKey=1\r\n", "P", "Key", 7, "default"},
      // The key's scan runs past its section into later ones.
      {"[Components]\r\nInline1=\"a\" 2 1\r\n[a]\r\n1 2\r\nData=1 3\r\n", "Components", "Data", 3, "1 3"},
      // Key followed by blanks then "=" matches; followed by a letter or digit does not.
      {"[C]\r\nDatax=9\r\nData  = 1 2\r\n", "C", "Data", 3, "1 2"},
      {"[C]\r\nTextdata1=blk 3\r\n", "C", "Data", 0, "before"},
      // A longer key that ends in the key matches.
      {"[C]\r\nUserdata=7\r\n", "C", "Data", 1, "7"},
      // The heading need not begin a line; the key need not either.
      {"x[C] Key=v", "C", "key", 1, "v"},
      // Only the first heading counts: the key before a second heading is still after the first.
      {"[C]\r\n[D]\r\nKey=1\r\n[C]\r\n", "C", "Key", 1, "1"},
      // A key before its heading is not found.
      {"Key=1\r\n[C]\r\n", "C", "Key", 0, "before"},
      // Value at the end of the text without a line end.
      {"[C]\nKey=\t12", "C", "Key", 2, "12"},
      // A key with a blank inside, any case, blanks before "=".
      {"[P]\r\nCell lenght \t= 1 cm\r\n", "P", "Cell Lenght", 4, "1 cm"},
      // An occurrence not followed by "=" is passed over for a later one.
      {"[C]\r\nKey Key=2\r\n", "C", "Key", 1, "2"},
      // The key right after the heading; an "=" before any key is ignored.
      {"[C]Key=1", "C", "Key", 1, "1"},
      {"[C]=\r\n=Key = 3", "C", "Key", 1, "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Use(c.text);
    char dest[kTextSize] = "before";
    EXPECT_EQ(GetSectionValue(c.section, c.key, "default", dest, sizeof dest), c.result);
    EXPECT_STREQ(dest, c.dest);
  }
}

TEST_F(SectionedTextTest, LookupCutsLongValuesToTheDestination) {
  Use("[C]\r\nKey=" + std::string(3000, 'v') + "\r\n");
  char small[8] = "";
  EXPECT_EQ(GetSectionValue("C", "Key", "", small, sizeof small), 7);
  EXPECT_STREQ(small, "vvvvvvv");
  char dest[kTextSize];
  EXPECT_EQ(GetSectionValue("C", "Key", "", dest, sizeof dest), kMaxTextLength);
  // A default longer than the destination is cut as well.
  char tiny[4];
  EXPECT_EQ(GetSectionValue("Absent", "Key", "Unknown", tiny, sizeof tiny), 3);
  EXPECT_STREQ(tiny, "Unk");
}

TEST_F(SectionedTextTest, TokensAndRestOfLine) {
  Use("  \"A quoted title\" 12.5\r\n\tword\tnext line rest  \r\nlast");
  char t[kTextSize];
  int p = ReadToken(0, t, sizeof t);
  EXPECT_STREQ(t, "A quoted title");
  EXPECT_EQ(text_[static_cast<size_t>(p)], '"');  // the closing quote is left for the next call
  p = ReadToken(p, t, sizeof t);
  EXPECT_STREQ(t, "12.5");
  p = ReadToken(p, t, sizeof t);
  EXPECT_STREQ(t, "word");
  p = ReadRestOfLine(p, t, sizeof t);
  EXPECT_STREQ(t, "next line rest  ");
  EXPECT_EQ(text_[static_cast<size_t>(p)], '\r');
  p = ReadToken(p, t, sizeof t);
  EXPECT_STREQ(t, "last");
  EXPECT_EQ(p, static_cast<int>(text_.size()));
  p = ReadToken(p, t, sizeof t);
  EXPECT_STREQ(t, "");
  EXPECT_EQ(p, static_cast<int>(text_.size()));
  // Two quotes in a row are skipped as separators: the next token is read instead.
  Use("\"\" next");
  ReadToken(0, t, sizeof t);
  EXPECT_STREQ(t, "next");
  // An unclosed quote runs to the line end.
  Use("\"open title\r\n5");
  p = ReadToken(0, t, sizeof t);
  EXPECT_STREQ(t, "open title");
  ReadToken(p, t, sizeof t);
  EXPECT_STREQ(t, "5");
}

TEST_F(SectionedTextTest, LongTokensAreCutButFullyConsumed) {
  std::string big(5000, 'x');
  Use(big + " 7");
  char t[16];
  int p = ReadToken(0, t, sizeof t);
  EXPECT_EQ(std::string(t), std::string(15, 'x'));
  EXPECT_EQ(p, 5000);
  ReadToken(p, t, sizeof t);
  EXPECT_STREQ(t, "7");
  p = ReadRestOfLine(0, t, sizeof t);
  EXPECT_EQ(p, static_cast<int>(text_.size()));
  EXPECT_EQ(strlen(t), 15u);
  // Positions outside the text are clamped, never read.
  EXPECT_EQ(ReadToken(-5, t, sizeof t), 5000);
  EXPECT_EQ(ReadToken(1 << 30, t, sizeof t), static_cast<int>(text_.size()));
}

TEST_F(SectionedTextTest, ParseNumberFollowsTheScanConversion) {
  struct Case {
    const char* text;
    int ok;
    double value;
  } cases[] = {
      {"-1.25e+2", 1, -125},
      {"+3.", 1, 3},
      {".5", 1, 0.5},
      {"1E3", 1, 1000},
      {"1e", 1, 1},  // the longest valid prefix counts
      {"1e+", 1, 1},
      {"1.5.3", 1, 1.5},
      {"2-3", 1, 2},
      {"1,5", 0, 0},  // decimal comma
      {"12a", 0, 0},
      {"nan", 0, 0},
      {"0x10", 0, 0},
      {" 1", 0, 0},
      {"", 0, 0},
      {"-", 0, 0},
      {".", 0, 0},
      {"e5", 0, 0},
      {"+-1", 0, 0},
      {"-.e", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double v = -99;
    EXPECT_EQ(ParseNumber(c.text, &v), c.ok);
    EXPECT_EQ(v, c.ok ? c.value : -99);
  }
}

// Every short text over the number alphabet converts as the C library's scan does.
TEST_F(SectionedTextTest, ParseNumberAgreesWithTheScanOnShortTexts) {
  const char alphabet[] = "10+-.eE";
  char text[6];
  int tried = 0;
  for (int length = 1; length <= 5; ++length) {
    int combinations = 1;
    for (int k = 0; k < length; ++k) combinations *= 7;
    for (int code = 0; code < combinations; ++code) {
      int rest = code;
      for (int k = 0; k < length; ++k, rest /= 7) text[k] = alphabet[rest % 7];
      text[length] = '\0';
      double expected = 0, got = 0;
      int scanned = sscanf(text, "%lf", &expected) == 1 ? 1 : 0;
      ASSERT_EQ(ParseNumber(text, &got), scanned) << text;
      if (scanned) {
        ASSERT_EQ(got, expected) << text;
      }
      ++tried;
    }
  }
  EXPECT_GT(tried, 19000);
}

TEST_F(SectionedTextTest, ReadTextLineKeepsLineFeedsAndStopsAtEnd) {
  std::string path = WriteFile("lines.txt", "first\r\nsecond");
  FILE* f = fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char buffer[kTextSize + 1];
  EXPECT_EQ(ReadTextLine(f, buffer), 7);
  EXPECT_STREQ(buffer, "first\r\n");
  EXPECT_EQ(ReadTextLine(f, buffer), 6);
  EXPECT_STREQ(buffer, "second");
  EXPECT_EQ(ReadTextLine(f, buffer), 0);
  fclose(f);

  // A byte 255 ends the text; a line beyond the buffer comes back in pieces.
  path = WriteFile("long.txt", std::string(2500, 'a') + "\nb\xff" "c");
  f = fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ReadTextLine(f, buffer), kMaxTextLength);
  EXPECT_EQ(ReadTextLine(f, buffer), 2500 - kMaxTextLength + 1);
  EXPECT_EQ(ReadTextLine(f, buffer), 1);
  EXPECT_STREQ(buffer, "b");
  fclose(f);
}

TEST_F(SectionedTextTest, FindTextIsExactAndBounded) {
  Use("[data] [Data]\r\n[Data]");
  EXPECT_EQ(FindText("[Data]"), 7);
  EXPECT_EQ(FindText("[Data]", 8), 15);
  EXPECT_EQ(FindText("[Data]", 16), -1);
  EXPECT_EQ(FindText("[Data]x"), -1);
  EXPECT_EQ(FindText(""), -1);
  EXPECT_EQ(FindText("Data]"), 8);
  // A heading cut by the end of the text, and a new text of the same size.
  Use("[Dat");
  EXPECT_EQ(FindText("[Data]"), -1);
  Use("xx[Data]xxxx[Data]x");
  EXPECT_EQ(FindText("[Data]"), 2);
  Use("xx[Dat]xxxxx[Data]x");
  EXPECT_EQ(FindText("[Data]"), 12);
}

TEST_F(SectionedTextTest, LoadTextFileSavesAndRestoresTheCurrentText) {
  Use("[C]\r\nKey=outer\r\n");
  std::string path = WriteFile("inner.ini", "[C]\r\nKey=inner\r\n");
  SectionedText saved;
  ASSERT_TRUE(LoadTextFile(path.c_str(), false, &saved));
  char v[kTextSize];
  GetSectionValue("C", "Key", "", v, sizeof v);
  EXPECT_STREQ(v, "inner");
  RestoreText(&saved);
  GetSectionValue("C", "Key", "", v, sizeof v);
  EXPECT_STREQ(v, "outer");

  std::string empty = WriteFile("empty", "");
  ASSERT_TRUE(LoadTextFile(empty.c_str(), true, &saved));
  EXPECT_EQ(CurrentText.size, 0);
  EXPECT_EQ(GetSectionValue("C", "Key", "dflt", v, sizeof v), 4);
  RestoreText(&saved);
  EXPECT_TRUE(headless::RecordedMessages().empty());
}

TEST_F(SectionedTextTest, LoadTextFileRefusals) {
  std::string missing = TempDir() + "/missing.spf";
  SectionedText saved;
  for (const std::string& path : {missing, TempDir()}) {
    SCOPED_TRACE(path);
    headless::ResetMessages();
    EXPECT_FALSE(LoadTextFile(path.c_str(), false, &saved));
    ASSERT_EQ(headless::RecordedMessages().size(), 1u);
    const auto& m = headless::RecordedMessages()[0];
    EXPECT_EQ(m.caption, "Open");
    EXPECT_EQ(m.text, "Can't open file: " + path + ".");
    EXPECT_EQ(m.icon, MessageIcon::Error);
  }
  headless::ResetMessages();
  EXPECT_FALSE(LoadTextFile(missing.c_str(), true, &saved));
  EXPECT_TRUE(headless::RecordedMessages().empty());
}

}  // namespace
