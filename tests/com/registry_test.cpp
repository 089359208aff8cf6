/*
 * Writes, reads and damages a registry kept as a text file, and checks the class lookups that rest
 * on it. Registry::update loads the file, runs a callback on the loaded copy and stores the result
 * unless the callback fails, while load fills a separate copy for inspection. ComRegistry points
 * an environment variable at a file of its own, so every test in that fixture starts without a
 * registry. The parameterised cases at the end use parse and serialize in memory and touch no
 * file.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "comlite/comlite.h"
#include "vorn_test/TempDir.h"
#include "vorn_test/paths.h"

using namespace comlite;
namespace fs = std::filesystem;

namespace {

// Points the runtime at a registry file of its own for one test.
class ComRegistry : public ::testing::Test {
 protected:
  void SetUp() override { setenv("VORN_COM_REGISTRY", file.c_str(), 1); }
  // The variable belongs to the whole process, so later tests would otherwise be sent to this
  // test's temporary file.
  void TearDown() override { unsetenv("VORN_COM_REGISTRY"); }
  // Binary mode keeps carriage returns visible to the line-ending checks.
  std::string contents() const {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  vorn_test::TempDir tmp_{"comlite"};
  const fs::path dir = tmp_.path();
  // Built from dir, which in turn comes from tmp_, so these three must stay in this order.
  const fs::path file = dir / "test.reg";
};

TEST_F(ComRegistry, WritesKeysAndReadsThemBackWithoutRegardToCase) {
  ASSERT_EQ(Registry::update([](Registry& r) {
              // "@" stands for the unnamed default value of a key, the one value() returns when no
              // name is given.
              r.setValue("Thing.Class.1", "@", "Thing Class");
              r.setValue("Thing.Class.1\\CLSID", "@", "{AC12FE9A-07A8-4C4F-905D-BE7F2FD911D3}");
              r.setValue("CLSID\\{AC12FE9A-07A8-4C4F-905D-BE7F2FD911D3}\\InprocServer32",
                         "ThreadingModel", "Apartment");
              return r.createKey("CLSID\\{AC12FE9A-07A8-4C4F-905D-BE7F2FD911D3}\\Programmable");
            }),
            S_OK);
  Registry r;
  ASSERT_EQ(Registry::load(&r), S_OK);
  EXPECT_EQ(r.value("thing.class.1"), "Thing Class");
  EXPECT_EQ(
      r.value("CLSID\\{ac12fe9a-07a8-4c4f-905d-be7f2fd911d3}\\InprocServer32", "threadingmodel"),
      "Apartment");
  EXPECT_TRUE(r.keyExists("CLSID\\{AC12FE9A-07A8-4C4F-905D-BE7F2FD911D3}\\Programmable"));
  EXPECT_TRUE(r.keyExists("CLSID")) << "parents exist as keys";
  // A missing value is told apart from an empty one by an empty optional.
  EXPECT_FALSE(r.value("Thing.Class.1", "Missing").has_value());
  std::string text = contents();
  // Keys are written with CR LF line ends, and the case given when they were set is kept.
  EXPECT_NE(text.find("[Thing.Class.1\\CLSID]\r\n@={AC12FE9A"), std::string::npos) << text;
}

TEST_F(ComRegistry, DeleteTreeRemovesTheKeyAndEverythingBelow) {
  ASSERT_EQ(Registry::update([](Registry& r) {
              r.setValue("A\\B\\C", "@", "1");
              // Shares the text prefix "A\\B" with the deleted key but is a different key, so
              // deletion has to compare whole path parts.
              r.setValue("A\\BB", "@", "2");
              return S_OK;
            }),
            S_OK);
  ASSERT_EQ(Registry::update([](Registry& r) { return r.deleteTree("a\\b"); }), S_OK);
  // Nothing is left to delete, which is reported as S_FALSE and not as an error.
  EXPECT_EQ(Registry::update([](Registry& r) { return r.deleteTree("A\\B"); }), S_FALSE);
  Registry r;
  ASSERT_EQ(Registry::load(&r), S_OK);
  EXPECT_FALSE(r.keyExists("A\\B\\C"));
  EXPECT_FALSE(r.keyExists("A\\B"));
  EXPECT_EQ(r.value("A\\BB"), "2") << "a sibling with a longer name stays";
  EXPECT_EQ(r.subKeys("A"), std::vector<std::string>{"BB"});
}

TEST_F(ComRegistry, RefusesNamesThatCannotBeWritten) {
  Registry r;
  // Empty parts, brackets, line breaks and outer spaces would not survive a round trip through the
  // "[key]" line.
  const char* keys[] = {"", "A\\\\B", "A\\", "[A]", "A\nB", " A"};
  for (const char* k : keys) EXPECT_EQ(r.setValue(k, "@", "x"), E_INVALIDARG) << k;
  // The first equals sign ends the name, so this would read back as name "x" with value "y=v". A
  // line break in a value would likewise start a new line.
  EXPECT_EQ(r.setValue("A", "x=y", "v"), E_INVALIDARG);
  EXPECT_EQ(r.setValue("A", "@", "two\r\nlines"), E_INVALIDARG);
}

TEST_F(ComRegistry, MalformedFileIsAnErrorAndIsNotOverwritten) {
  { std::ofstream(file) << "value before any key=1\n"; }
  Registry r;
  EXPECT_EQ(Registry::load(&r), REGDB_E_READREGDB);
  // The callback's change is not saved, since writing it would discard the text that could not be
  // read.
  EXPECT_EQ(Registry::update([](Registry& x) { return x.setValue("K", "@", "v"); }),
            REGDB_E_READREGDB);
  EXPECT_EQ(contents(), "value before any key=1\n");
  CLSID c;
  // The class lookup does not pass on the read error; it reports an unknown ProgID.
  EXPECT_EQ(CLSIDFromProgID("K", &c), CO_E_CLASSSTRING);
}

TEST_F(ComRegistry, OversizedFileIsRefused) {
  {
    std::ofstream out(file, std::ios::binary);
    out << "[K]\r\n";
    // Each block is a single valid comment line of 1 MiB. Seventeen of them make a well-formed
    // file, so only its size can be the reason for the refusal.
    std::string filler(1 << 20, ';');
    filler.back() = '\n';
    for (int i = 0; i < 17; ++i) out << filler;
  }
  Registry r;
  EXPECT_EQ(Registry::load(&r), REGDB_E_READREGDB);
}

TEST_F(ComRegistry, ReadsLfFilesAndAFailedChangeWritesNothing) {
  { std::ofstream(file) << "[K]\n@=v\n"; }
  EXPECT_EQ(Registry::update([](Registry& x) {
              // Changes the loaded copy only; the failure returned next keeps it from being saved.
              x.setValue("K", "@", "changed");
              return E_FAIL;
            }),
            E_FAIL);
  Registry r;
  ASSERT_EQ(Registry::load(&r), S_OK);
  EXPECT_EQ(r.value("K"), "v");
}

TEST_F(ComRegistry, AChangeThatChangesNothingLeavesTheFileAlone) {
  EXPECT_EQ(Registry::update([](Registry& r) { return r.deleteTree("Nothing"); }), S_FALSE);
  EXPECT_FALSE(fs::exists(file)) << "no empty file is made";
  { std::ofstream(file) << "[K]\n@=v\n"; }
  EXPECT_EQ(Registry::update([](Registry& r) { return r.setValue("k", "@", "v"); }), S_OK);
  // The line ends are still LF. A rewrite would have turned them into CR LF, so this also shows
  // that the file was not saved again with equal content.
  EXPECT_EQ(contents(), "[K]\n@=v\n");
}

TEST_F(ComRegistry, ProgIdResolvesThroughItsCurrentVersion) {
  // "P.Q" has a CLSID of its own, ending in 1, but its CurVer leads to "P.Q.2", and the one ending
  // in 2 wins. "Old" has no CurVer and falls back to its own.
  ASSERT_EQ(Registry::update([](Registry& r) {
              r.setValue("P.Q\\CLSID", "@", "{00000000-0000-0000-0000-000000000001}");
              r.setValue("P.Q\\CurVer", "@", "P.Q.2");
              r.setValue("P.Q.2\\CLSID", "@", "{00000000-0000-0000-0000-000000000002}");
              r.setValue("Old\\CLSID", "@", "{00000000-0000-0000-0000-000000000003}");
              r.setValue("Bad\\CLSID", "@", "not a guid");
              return S_OK;
            }),
            S_OK);
  CLSID c{};
  ASSERT_EQ(CLSIDFromProgID("p.q", &c), S_OK);
  EXPECT_EQ(guidToString(c), "{00000000-0000-0000-0000-000000000002}");
  ASSERT_EQ(CLSIDFromProgID("Old", &c), S_OK);
  // The last two digits of the text form are the last byte of Data4.
  EXPECT_EQ(c.Data4[7], 3);
  EXPECT_EQ(CLSIDFromProgID("Bad", &c), CO_E_CLASSSTRING);
  EXPECT_EQ(CLSIDFromProgID("Nobody", &c), CO_E_CLASSSTRING);
}

TEST_F(ComRegistry, ServerPathMustBeAbsoluteAndPresent) {
  const CLSID rel = makeGuid("{00000000-0000-0000-0000-0000000000AA}");
  const CLSID missing = makeGuid("{00000000-0000-0000-0000-0000000000BB}");
  const CLSID unknown = makeGuid("{00000000-0000-0000-0000-0000000000CC}");
  ASSERT_EQ(Registry::update([&](Registry& r) {
              // The system loader could find this library by its bare name, so the refusal must
              // come from the path not being absolute.
              r.setValue("CLSID\\" + guidToString(rel) + "\\InprocServer32", "@", "libm.so.6");
              r.setValue("CLSID\\" + guidToString(missing) + "\\InprocServer32", "@",
                         (dir / "nothere.so").string());
              return S_OK;
            }),
            S_OK);
  // Starts non-null to show that a failed creation clears the output.
  void* p = reinterpret_cast<void*>(1);
  EXPECT_EQ(CoCreateInstance(rel, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &p),
            CO_E_DLLNOTFOUND);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(CoCreateInstance(missing, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &p),
            CO_E_DLLNOTFOUND);
  EXPECT_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &p),
            REGDB_E_CLASSNOTREG);
}

// Each update reads, changes and rewrites the whole file, so two overlapping ones would lose a key
// unless they exclude each other across processes. Every child writes its own 25 keys, and all 4 *
// 25 = 100 must be present at the end.
TEST_F(ComRegistry, ConcurrentWritersLoseNothing) {
  constexpr int kChildren = 4, kWrites = 25;
  for (int c = 0; c < kChildren; ++c) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int i = 0; i < kWrites; ++i)
        Registry::update([&](Registry& r) {
          return r.setValue("W\\" + std::to_string(c) + "\\" + std::to_string(i), "@", "x");
        });
      // Leaves at once, so the child runs neither the rest of the test program nor the fixture's
      // cleanup of the shared folder.
      _exit(0);
    }
  }
  // One wait per child, so the file is read only after all of them have finished.
  for (int c = 0; c < kChildren; ++c) wait(nullptr);
  Registry r;
  ASSERT_EQ(Registry::load(&r), S_OK);
  int found = 0;
  for (int c = 0; c < kChildren; ++c)
    for (int i = 0; i < kWrites; ++i)
      found += r.keyExists("W\\" + std::to_string(c) + "\\" + std::to_string(i));
  EXPECT_EQ(found, kChildren * kWrites);
}

TEST(RegistryPath, DefaultsToTheFileBesideTheRuntimeInTheProgramFolder) {
  const char* saved = std::getenv("VORN_COM_REGISTRY");
  // Copied because changing the environment may invalidate the pointer from getenv.
  std::string keep = saved ? saved : "";
  unsetenv("VORN_COM_REGISTRY");
  // Both sides are normalised so that links or dots in a path do not matter, and the file need not
  // exist.
  EXPECT_EQ(fs::weakly_canonical(registryPath()),
            fs::weakly_canonical(vorn_test::binDir() / "comlite.reg"));
  setenv("VORN_COM_REGISTRY", "", 1);
  EXPECT_EQ(fs::weakly_canonical(registryPath()),
            fs::weakly_canonical(vorn_test::binDir() / "comlite.reg"))
      << "an empty override is none";
  // Unset and empty are different states, so the original one is restored exactly.
  if (saved)
    setenv("VORN_COM_REGISTRY", keep.c_str(), 1);
  else
    unsetenv("VORN_COM_REGISTRY");
}

// The registry text as read: lines split by the profile engine, the registry's own stricter
// rules on top. A text that is refused is never rewritten.
struct TextCase {
  // Also becomes the test's suffix, so it must be unique and consist of letters, digits or
  // underscores.
  const char* name;
  const char* text;
  bool ok;
  const char* key;    // looked up when ok
  const char* value;  // expected value of "@" there (nullptr: none)
};

// GoogleTest finds this by argument lookup and prints the name instead of the raw struct.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class ComRegistryText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ComRegistryText, ParsesOrRefusesTheWholeText) {
  const TextCase& c = GetParam();
  Registry r;
  ASSERT_EQ(Registry::parse(c.text, &r), c.ok);
  if (!c.ok) return;
  auto v = r.value(c.key);
  if (!c.value) {
    EXPECT_FALSE(v.has_value());
  } else {
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(*v, c.value);
  }
  Registry again;
  ASSERT_TRUE(Registry::parse(r.serialize(), &again)) << "what is written reads back";
  // The first text may differ from the input in line ends, comments and order, so the comparison
  // is between two serialised forms.
  EXPECT_EQ(again.serialize(), r.serialize());
}

// Spaces around a name are dropped, while a value is kept from right behind the first equals sign,
// trailing blanks included. Repeated keys merge without regard to case, and the later of two equal
// names wins. A line that begins with a bracket counts as a header even if it has an equals sign,
// so "[x=1" is refused. One bad line refuses the whole text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComRegistryText,
    ::testing::Values(
        TextCase{"CrLfAndLf", "[K]\r\n@=v\n[L]\n@=w\r\n", true, "L", "w"},
        TextCase{"ByteOrderMark", "\xEF\xBB\xBF[K]\r\n@=v\r\n", true, "K", "v"},
        TextCase{"SemicolonAndHashComments", "; a\r\n# b\r\n[K]\r\n  # c\r\n@=v\r\n", true, "K",
                 "v"},
        TextCase{"ValueKeptExactly", "[K]\r\n@ = two  words \t\r\n", true, "K", " two  words \t"},
        TextCase{"EqualsInValue", "[K]\r\n@=a=b\r\n", true, "K", "a=b"},
        TextCase{"LaterValueWins", "[K]\r\n@=first\r\n@=second\r\n", true, "K", "second"},
        TextCase{"RepeatedKeyMerges", "[K]\r\na=1\r\n[k]\r\n@=2\r\n", true, "K", "2"},
        TextCase{"KeyWithoutValues", "[K\\Sub]\r\n", true, "K\\Sub", nullptr},
        TextCase{"HeaderNotClosed", "[K\r\n@=v\r\n", false, "", nullptr},
        TextCase{"BracketInsideKey", "[A]B]\r\n", false, "", nullptr},
        TextCase{"EmptyKeyPart", "[A\\\\B]\r\n", false, "", nullptr},
        TextCase{"ValueBeforeAnyKey", "@=v\r\n[K]\r\n", false, "", nullptr},
        TextCase{"LineWithoutEquals", "[K]\r\njust words\r\n", false, "", nullptr},
        TextCase{"ValueNameLooksLikeHeader", "[K]\r\n[x=1\r\n", false, "", nullptr}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
