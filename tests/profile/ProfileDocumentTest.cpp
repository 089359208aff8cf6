// Lookups and edits of the INI core on small texts.
#include <gtest/gtest.h>

#include "profile/ProfileDocument.h"

using profile::ProfileDocument;
using profile::Status;

namespace {

// One text holds the awkward cases together: a key line before any header, padded names and
// values, a comment containing an equals sign, a line without one, keys that differ only in case,
// and a second [main] after the first.
const char* const kSample =
    "; banner line\r\n"
    "loose=before any section\r\n"
    "[Main]\r\n"
    "  Name = Vorn Spectrum  \r\n"
    "; comment=not a key\r\n"
    "Empty=\r\n"
    "Blank= \r\n"
    "NoEquals\r\n"
    "dup=first\r\n"
    "DUP=second\r\n"
    "\r\n"
    "[ Other Section ]\r\n"
    "a=1\r\n"
    "b=x=y\r\n"
    "[main]\r\n"
    "late=hidden by the first [Main]\r\n";

struct LookupCase {
  const char* name;
  const char* section;
  const char* key;
  const char* expected;  // nullptr: not found
};

// GoogleTest finds this overload by argument type and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class ProfileLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(ProfileLookup, FindsFirstMatchTrimmedAndCaseBlind) {
  auto doc = ProfileDocument::parse(kSample);
  auto v = doc.value(GetParam().section, GetParam().key);
  if (GetParam().expected == nullptr) {
    // The streamed *v is evaluated only when the check fails, which is when v holds a value, so an
    // empty optional is not dereferenced.
    EXPECT_FALSE(v.has_value()) << *v;
  } else {
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(*v, GetParam().expected);
  }
}

// A key that is present without a value gives an empty string, while an absent one gives no value
// at all; callers can tell "Empty" from "Missing". Only the first equals sign splits a line, so
// "b=x=y" yields "x=y".
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileLookup,
    ::testing::Values(LookupCase{"AsWritten", "Main", "Name", "Vorn Spectrum"},
                      LookupCase{"OtherCase", "MAIN", "name", "Vorn Spectrum"},
                      LookupCase{"BlanksAroundNames", " main ", " NAME ", "Vorn Spectrum"},
                      LookupCase{"EmptyValue", "Main", "Empty", ""},
                      LookupCase{"BlankValue", "Main", "Blank", ""},
                      LookupCase{"KeyWithoutEquals", "Main", "NoEquals", ""},
                      LookupCase{"FirstOfDuplicateKeys", "Main", "dup", "first"},
                      LookupCase{"CommentIsNoKey", "Main", "; comment", nullptr},
                      LookupCase{"LaterSectionOfTheSameName", "Main", "late", nullptr},
                      LookupCase{"MissingKey", "Main", "Missing", nullptr},
                      LookupCase{"MissingSection", "Missing", "Name", nullptr},
                      LookupCase{"EqualsInValue", "Other Section", "b", "x=y"},
                      LookupCase{"TrimmedSectionName", "other section", "A", "1"},
                      LookupCase{"LineBeforeAnySection", "", "loose", nullptr}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ProfileDocument, ListsNamesOnceInFileOrder) {
  auto doc = ProfileDocument::parse(kSample);
  // The later [main] is folded into the first one, whose spelling is kept.
  EXPECT_EQ(doc.sectionNames(), (std::vector<std::string>{"Main", "Other Section"}));
  EXPECT_EQ(doc.keyNames("main"),
            (std::vector<std::string>{"Name", "Empty", "Blank", "NoEquals", "dup"}));
  EXPECT_EQ(doc.sectionLines("Other Section"), (std::vector<std::string>{"a=1", "b=x=y"}));
  // Unlike keyNames(), this keeps both dup lines. Comments and blank lines are left out, and the
  // blanks around name and value are gone, so "  Name = Vorn Spectrum  " comes back as "Name=Vorn
  // Spectrum".
  EXPECT_EQ(doc.sectionLines("Main"),
            (std::vector<std::string>{"Name=Vorn Spectrum", "Empty=", "Blank=", "NoEquals",
                                      "dup=first", "DUP=second"}));
  EXPECT_TRUE(doc.keyNames("Missing").empty());
  EXPECT_TRUE(ProfileDocument::parse("").sectionNames().empty());
}

TEST(ProfileDocument, ReadsLfOnlyAndByteOrderMark) {
  // The mark sits directly before the first header, which must still be recognised as [A]. The
  // last line has no line end.
  auto doc = ProfileDocument::parse("\xEF\xBB\xBF[A]\nk=v\n[B]\nk=w");
  EXPECT_EQ(doc.value("A", "k").value_or("?"), "v");
  EXPECT_EQ(doc.value("B", "k").value_or("?"), "w");
  // Writing out keeps the byte order mark, turns each LF into CRLF and ends the last line too.
  EXPECT_EQ(doc.text(), "\xEF\xBB\xBF[A]\r\nk=v\r\n[B]\r\nk=w\r\n");
}

TEST(ProfileDocument, ReplaceInPlaceKeepsEveryOtherLine) {
  auto doc = ProfileDocument::parse(kSample);
  ASSERT_EQ(doc.setValue("MAIN", "name", "New"), Status::Ok);
  std::string expected = kSample;
  // 24 is the length of the old line without its CRLF: 2 blanks, "Name", " = ", 13 characters of
  // value and 2 blanks. The new line takes the key spelling of the caller and loses the padding,
  // while the header stays [Main].
  expected.replace(expected.find("  Name = Vorn Spectrum  "), 24, "name=New");
  EXPECT_EQ(doc.text(), expected);
}

struct EditCase {
  const char* name;
  const char* before;
  const char* section;
  const char* key;
  const char* value;
  const char* after;
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class ProfileSetValue : public ::testing::TestWithParam<EditCase> {};

TEST_P(ProfileSetValue, PlacesTheLine) {
  const auto& c = GetParam();
  auto doc = ProfileDocument::parse(c.before);
  ASSERT_EQ(doc.setValue(c.section, c.key, c.value), Status::Ok);
  EXPECT_EQ(doc.text(), c.after);
}

// A new key goes after the last key of its section, not before the next header, so the blank line
// and "; next" stay in front of [T]. Without keys it goes right below the header, and a missing
// section is added at the end. Blanks in a new section name or value are written as given, which
// is why " " produces "[ ]" and "key= ".
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileSetValue,
    ::testing::Values(EditCase{"NewFile", "", "S", "k", "v", "[S]\r\nk=v\r\n"},
                      EditCase{"AfterLastKey", "[S]\r\na=1\r\n\r\n; next\r\n[T]\r\n", "S", "b", "2",
                               "[S]\r\na=1\r\nb=2\r\n\r\n; next\r\n[T]\r\n"},
                      EditCase{"EmptySection", "[S]\r\n[T]\r\nx=1\r\n", "s", "k", "v",
                               "[S]\r\nk=v\r\n[T]\r\nx=1\r\n"},
                      EditCase{"NewSectionAppended", "[S]\r\na=1\r\n", "T", "k", "v",
                               "[S]\r\na=1\r\n[T]\r\nk=v\r\n"},
                      EditCase{"BlankSectionAndValue", "", " ", "key", " ", "[ ]\r\nkey= \r\n"},
                      EditCase{"SameValueUnchanged", "[S]\nk=v\n", "S", "k", "v", "[S]\r\nk=v\r\n"},
                      EditCase{"OnlyFirstDuplicate", "[S]\r\nk=1\r\nk=2\r\n", "S", "K", "3",
                               "[S]\r\nK=3\r\nk=2\r\n"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ProfileDocument, DeletesKeysAndSections) {
  auto doc = ProfileDocument::parse("[A]\r\nk=1\r\nj=2\r\nK=3\r\n[B]\r\nk=1\r\n[a]\r\nz=9\r\n");
  // Deleting reaches further than lookup: both k=1 and K=3 go from the first [A], so that a hidden
  // duplicate does not surface as the new value.
  ASSERT_EQ(doc.removeKey("a", "k"), Status::Ok);
  EXPECT_EQ(doc.text(), "[A]\r\nj=2\r\n[B]\r\nk=1\r\n[a]\r\nz=9\r\n");
  // Both [A] and the later [a] are removed, for the same reason.
  ASSERT_EQ(doc.removeSection("A"), Status::Ok);
  EXPECT_EQ(doc.text(), "[B]\r\nk=1\r\n");
  auto same = ProfileDocument::parse("[B]\r\nk=1\r\n");
  // Deleting something absent counts as success but must not mark the document as changed.
  EXPECT_EQ(same.removeKey("B", "missing"), Status::Ok);
  EXPECT_EQ(same.removeSection("missing"), Status::Ok);
  EXPECT_FALSE(same.changed());
}

TEST(ProfileDocument, ReplacesWholeSection) {
  auto doc = ProfileDocument::parse("[A]\r\nk=1\r\n; c\r\n[B]\r\nx=1\r\n");
  // The comment "; c" goes with the old content, while the header keeps its own spelling although
  // the caller wrote "a". A line without an equals sign is accepted.
  ASSERT_EQ(doc.replaceSection("a", {"p=1", "q=x=y", "bare"}), Status::Ok);
  EXPECT_EQ(doc.text(), "[A]\r\np=1\r\nq=x=y\r\nbare\r\n[B]\r\nx=1\r\n");
  // An empty list empties the section but leaves its header; removing the header takes
  // removeSection().
  ASSERT_EQ(doc.replaceSection("B", {}), Status::Ok);
  EXPECT_EQ(doc.text(), "[A]\r\np=1\r\nq=x=y\r\nbare\r\n[B]\r\n");
  ASSERT_EQ(doc.replaceSection("C", {"n=1"}), Status::Ok);
  EXPECT_EQ(doc.value("C", "n").value_or("?"), "1");
}

struct RefusedCase {
  const char* name;
  // These are std::string because one case carries a NUL in the middle, where a C string would
  // end.
  std::string section, key, value;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class ProfileRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(ProfileRefused, LeavesTheTextAlone) {
  const auto& c = GetParam();
  auto doc = ProfileDocument::parse("[S]\r\nk=v\r\n");
  // A refusal has to come before any edit, since the document must still report no change
  // afterwards.
  EXPECT_EQ(doc.setValue(c.section, c.key, c.value), Status::InvalidArgument);
  EXPECT_FALSE(doc.changed());
  EXPECT_EQ(doc.text(), "[S]\r\nk=v\r\n");
}

// Each of these would read back as something else if written. A line break starts a new line that
// could be a header, "a]b" closes the header early, "a=b" would become key "a", and " [x" is a
// header once its leading blank is trimmed.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileRefused,
                         ::testing::Values(RefusedCase{"CrInSection", "a\rb", "k", "v"},
                                           RefusedCase{"LfInKey", "S", "k\n[x]", "v"},
                                           RefusedCase{"NulInValue", "S", "k",
                                                       std::string("a\0b", 3)},
                                           RefusedCase{"LfInValue", "S", "k", "1\n[Evil]"},
                                           RefusedCase{"BracketInSection", "a]b", "k", "v"},
                                           RefusedCase{"EqualsInKey", "S", "a=b", "v"},
                                           RefusedCase{"KeyLooksLikeHeader", "S", " [x", "v"},
                                           RefusedCase{"KeyLooksLikeComment", "S", ";x", "v"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ProfileDocument, RefusesDamagingSectionLines) {
  auto doc = ProfileDocument::parse("[S]\r\nk=v\r\n");
  // The first line is acceptable and the second is not, so the whole list has to be checked before
  // any of it is stored.
  EXPECT_EQ(doc.replaceSection("S", {"a=1", "b=2\r\n[T]"}), Status::InvalidArgument);
  EXPECT_EQ(doc.replaceSection("S", {"[T]"}), Status::InvalidArgument);
  EXPECT_EQ(doc.replaceSection("S]", {"a=1"}), Status::InvalidArgument);
  EXPECT_FALSE(doc.changed());
}

}  // namespace
