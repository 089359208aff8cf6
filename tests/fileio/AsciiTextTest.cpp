// The locale-free text helpers: only A-Z change case, only the blanks asked for are trimmed,
// and Latin-1 bytes become their two-byte UTF-8 forms.
#include <gtest/gtest.h>

#include <string>

#include "fileio/AsciiText.h"

namespace {

TEST(AsciiText, CaseChangesOnlyAsciiLetters) {
  // UTF-8 "É" (C3 89) and the byte after 'Z' stay as they are.
  const std::string mixed = "Vorn.NCT [Z]@ \xC3\x89t\xC3\xA9";
  EXPECT_EQ(ascii::lower(mixed), "vorn.nct [z]@ \xC3\x89t\xC3\xA9");
  EXPECT_EQ(ascii::upper(mixed), "VORN.NCT [Z]@ \xC3\x89T\xC3\xA9");
  EXPECT_TRUE(ascii::equalsNoCase("InprocServer32", "INPROCSERVER32"));
  EXPECT_FALSE(ascii::equalsNoCase("\xC3\x89", "\xC3\xA9")) << "no folding beyond ASCII";
  EXPECT_FALSE(ascii::equalsNoCase("[", "{")) << "'[' is not an upper-case '{'";
  EXPECT_FALSE(ascii::equalsNoCase("abc", "ab"));
  static_assert(ascii::lower('Q') == 'q' && ascii::upper('q') == 'Q' && ascii::lower('@') == '@');
}

TEST(AsciiText, TrimRemovesOnlyTheBlanksAskedFor) {
  const struct {
    const char* text;
    const char* blanks;
    const char* trimmed;
  } cases[] = {
      {" \t key = v \t", " \t", "key = v"},
      {"\t\t", " \t", ""},
      {"", " \t", ""},
      {" x\r", " \t", "x\r"},
      {" x\r", " \t\r", "x"},
      {"\tCs \t", " ", "\tCs \t"},
      {"  Cs  ", " ", "Cs"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ascii::trim(c.text, c.blanks), c.trimmed) << "[" << c.text << "]";
}

TEST(AsciiText, Latin1BecomesUtf8) {
  EXPECT_EQ(ascii::latin1ToUtf8("Cs"), "Cs");
  EXPECT_EQ(ascii::latin1ToUtf8("\xE9"), "\xC3\xA9");
  EXPECT_EQ(ascii::latin1ToUtf8("\x80\xFF"), "\xC2\x80\xC3\xBF");
  EXPECT_EQ(ascii::latin1ToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

}  // namespace
