/*
 * Unit tests for the core helpers: appending backslashes and joining paths, the defaults and
 * profile paths of MOD_Main, the wizard's window order, ByteWriter and the readers, escaping and
 * shortening of text, strict UTF-8 decoding and shell quoting. Most tests run a table of inputs
 * through one function and compare each result with an expected string, printing the input when a
 * case fails.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/byte_io.h"
#include "core/mod_main.h"
#include "core/paths.h"
#include "core/utf8.h"

namespace startgrid {
namespace {

// The "C:/Saves/" case shows that a forward slash is not taken as a separator, so a backslash is
// still appended.
TEST(AddBackslash, AppendsOneBackslashOnlyWhenMissing) {
  const struct {
    const char* path;
    const char* expected;
  } cases[] = {
      {"", ""},     {"C:\\Saves", "C:\\Saves\\"}, {"C:\\Saves\\", "C:\\Saves\\"},
      {"\\", "\\"}, {"C:/Saves/", "C:/Saves/\\"},  // only a backslash counts
  };
  for (const auto& c : cases) EXPECT_EQ(AddBackslash(c.path), c.expected) << c.path;
}

// A fresh state is all empty and zero. The profile file path names the profile twice, as a folder
// and as the file inside it.
TEST(MOD_Main, StartsEmptyAndBuildsTheProfilePaths) {
  MOD_Main state;
  EXPECT_TRUE(state.SaveFolder.empty());
  EXPECT_TRUE(state.ExistingProfiles.empty());
  EXPECT_EQ(state.ExistingProfileCount, 0);
  EXPECT_EQ(state.CarNumber, 0);
  EXPECT_EQ(state.StartMoney, 0);
  EXPECT_EQ(state.TempFileCounter, 0);
  for (const UnlockPack& pack : state.UnlockPacks) {
    EXPECT_TRUE(pack.Records.empty());
    EXPECT_EQ(pack.RecordCount, 0);
  }
  state.SaveFolder = "C:\\Users\\u\\AppData\\Local\\NFS Underground 2";
  state.ProfileName = "abc";
  EXPECT_EQ(ProfileFolderPath(state), "C:\\Users\\u\\AppData\\Local\\NFS Underground 2\\abc");
  EXPECT_EQ(ProfileFilePath(state), "C:\\Users\\u\\AppData\\Local\\NFS Underground 2\\abc\\abc");
}

// The loop indexes kWindowOrder by the enum's value, so it also checks that the array order
// matches the enum order.
TEST(WindowOrder, RunsFromTheLoaderThroughTheFivePagesWithoutWayBack) {
  std::vector<std::string_view> names;
  std::optional<WindowId> window = WindowId::frmIntro;
  while (window) {
    names.push_back(kWindowOrder[static_cast<size_t>(*window)].name);
    window = NextWindow(*window);
    // This stops a cycle in the next links from looping forever: it fails once more names are
    // gathered than there are steps.
    ASSERT_LE(names.size(), kWindowOrder.size());
  }
  EXPECT_EQ(names, (std::vector<std::string_view>{"frmIntro", "frm01", "frm02", "frm03", "frm04", "frm05"}));
}

// 400 is 0x190, stored as 0x90 0x01 0x00 0x00. After Fill(5, 3, 0), bytes 5 to 7 are zero and byte
// 8 is 7, so the value read at 5 is 0x07000000. A read at 6 would need bytes 6 to 9.
TEST(ByteWriter, WritesLittleEndianAtOneBasedPositionsAndRefusesOutside) {
  std::vector<uint8_t> bytes(8, 0xEE);
  ByteWriter writer(bytes);
  EXPECT_TRUE(writer.PutInt32LE(1, 400));
  EXPECT_TRUE(writer.PutByte(8, 7));
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x90, 0x01, 0x00, 0x00, 0xEE, 0xEE, 0xEE, 7}));
  EXPECT_FALSE(writer.PutInt32LE(6, 1));  // would run past the end
  EXPECT_FALSE(writer.PutByte(0, 1));
  EXPECT_FALSE(writer.PutByte(9, 1));
  EXPECT_FALSE(writer.Fill(2, 8, 0));
  EXPECT_EQ(bytes[5], 0xEE);  // a refused write changes nothing
  EXPECT_TRUE(writer.Fill(5, 3, 0));
  EXPECT_EQ(ReadInt32LE(bytes, 5), 0x07000000);
  EXPECT_EQ(ReadInt32LE(bytes, 1), 400);
  EXPECT_FALSE(ReadInt32LE(bytes, 6).has_value());
  EXPECT_FALSE(ReadInt32LE(bytes, 0).has_value());
}

// Control bytes are shown as \xNN. A word longer than 24 bytes is cut to 24 plus "...". When byte
// 24 falls inside a two-byte letter, the cut moves back to 23 bytes. EscapeControls never shortens
// and keeps non-ASCII letters.
TEST(Text, OutsideWordsArePrintedShortAndWithoutControlBytes) {
  const struct {
    std::string word, shown;
  } cases[] = {
      {"abc", "abc"},
      {"\x1B[2J\x07", "\\x1B[2J\\x07"},  // an escape sequence that would clear a terminal
      {"a\tb\x7F", "a\\x09b\\x7F"},
      {std::string(24, 'x'), std::string(24, 'x')},
      {std::string(25, 'x'), std::string(24, 'x') + "..."},
      {std::string(5000000, 'x'), std::string(24, 'x') + "..."},
      {std::string(23, 'x') + "\xC3\xA4zz", std::string(23, 'x') + "..."},  // not halfway into a letter
  };
  // substr keeps the failure message short for the five-million-byte case.
  for (const auto& c : cases) EXPECT_EQ(QuotedPiece(c.word), c.shown) << c.word.substr(0, 40);
  EXPECT_EQ(EscapeControls(std::string("J\xC3\xB6rg\x1B") + std::string(30, 'y')),
            std::string("J\xC3\xB6rg\\x1B") + std::string(30, 'y'));
}

// CharacterCount counts code points, not bytes: six bytes give 3. AsciiUpper changes only ASCII
// letters and leaves the UTF-8 "ä" as it is.
TEST(Text, DecodesStrictUtf8AndFoldsAsciiCase) {
  EXPECT_EQ(DecodeUtf8("a\xC3\xA4\xE2\x82\xAC"), std::u32string(U"a\u00E4\u20AC"));
  EXPECT_FALSE(DecodeUtf8("\xC0\xAF").has_value());      // overlong
  EXPECT_FALSE(DecodeUtf8("\xED\xA0\x80").has_value());  // surrogate
  EXPECT_FALSE(DecodeUtf8("\xC3").has_value());          // cut short
  EXPECT_EQ(CharacterCount("\xC3\xA4\xC3\xB6\xC3\xBC"), 3u);
  EXPECT_EQ(AsciiUpper("dvd 1\xC3\xA4"), "DVD 1\xC3\xA4");
}

// The separator is added only when the folder does not already end with it, and an empty folder
// yields the name alone.
TEST(JoinPath, JoinsWithTheSystemsSeparatorOnly) {
  EXPECT_EQ(JoinPath("C:\\Saves", "abc", '\\'), "C:\\Saves\\abc");
  EXPECT_EQ(JoinPath("C:\\Saves\\", "abc", '\\'), "C:\\Saves\\abc");
  EXPECT_EQ(JoinPath("", "abc", '\\'), "abc");                      // as AddBackslash("") + name
  EXPECT_EQ(JoinPath("saves/x\\y", "abc", '/'), "saves/x\\y/abc");  // a backslash is a letter on POSIX
  EXPECT_EQ(JoinPath("/", "abc", '/'), "/abc");

  MOD_Main state;
  state.SaveFolder = "/home/u/x\\y";
  state.ProfileName = "abc";
  EXPECT_EQ(ProfileFilePath(state, '/'), "/home/u/x\\y/abc/abc");
}

// A path a player pastes into the shell it was printed for comes through as it is.
TEST(ShellWord, QuotesWhatTheShellWouldChange) {
  // For POSIX, a word with a backslash, a space, "$" or "*" is single-quoted, an inner quote
  // becomes '\'' and an empty word becomes ''. For Windows, a space or "&" leads to double quotes.
  const struct {
    const char* path;
    bool posix;
    const char* word;
  } cases[] = {
      {"startgrid-data", true, "startgrid-data"},
      {"/home/kai/games/startgrid-data", true, "/home/kai/games/startgrid-data"},
      {"Z:\\tmp\\x\\startgrid-data", true, "'Z:\\tmp\\x\\startgrid-data'"},  // Wine's paths in a Linux terminal
      {"/home/kai/My Games/startgrid-data", true, "'/home/kai/My Games/startgrid-data'"},
      {"/home/kai/it's/data", true, "'/home/kai/it'\\''s/data'"},
      {"/home/kai/$HOME/*", true, "'/home/kai/$HOME/*'"},
      {"C:\\Games\\startgrid-data", false, "C:\\Games\\startgrid-data"},
      {"C:\\My Games\\startgrid-data", false, "\"C:\\My Games\\startgrid-data\""},
      {"C:\\Tom & Jerry\\startgrid-data", false, "\"C:\\Tom & Jerry\\startgrid-data\""},
      {"", true, "''"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShellWord(c.path, c.posix), c.word) << c.path;
}

}  // namespace
}  // namespace startgrid
