/*
 * Tests pin down the profile-name policy with gtest. They cover CheckProfileName's trimming, its
 * refusals and their exact message texts, name comparison through Windows1252CodePage, and the
 * byte limit under a code page wider than one byte per letter. They also cover
 * ListExistingProfiles over a MemoryFileSystem, ProfileNameClash with its store-side test, and the
 * existing-profiles label. Most tests build their state with WithProfiles, which copies the
 * one-based layout that ListExistingProfiles leaves: slot 0 empty, names from slot 1 on, and a
 * second empty slot when there are none.
 */
#include <gtest/gtest.h>

#include "profile/profile_names.h"
#include "profile/windows1252.h"
#include "store/testing/memory_file_system.h"

namespace startgrid {
namespace {

// Builds the state ListExistingProfiles would leave for these names. For example, {"Anna"} gives
// {"", "Anna"} with count 1, and {} gives {"", ""} with count 0.
MOD_Main WithProfiles(std::vector<std::string> names) {
  MOD_Main state;
  state.ExistingProfiles = {""};
  for (std::string& name : names) state.ExistingProfiles.push_back(std::move(name));
  state.ExistingProfileCount = static_cast<int32_t>(state.ExistingProfiles.size()) - 1;
  // The padding slot for no profiles matches what ListExistingProfiles leaves for an empty folder,
  // as AnEmptyOrUnlistableFolderGivesOneEmptySlot expects.
  if (state.ExistingProfileCount == 0) state.ExistingProfiles.push_back("");
  return state;
}

// Leading and trailing blanks are cut before any check, so all three spellings become "abc".
// "Anna2" is accepted beside "Anna" because only whole names clash.
TEST(CheckProfileName, TrimsBlanksAndAcceptsANewName) {
  const MOD_Main state = WithProfiles({"Anna"});
  const Windows1252CodePage codePage;
  for (const char* typed : {"abc", "  abc ", "abc   "}) {
    const NameDecision d = CheckProfileName(state, typed, codePage);
    EXPECT_TRUE(d.accepted) << typed;
    EXPECT_EQ(d.name, "abc");
    EXPECT_TRUE(d.message.empty());
  }
  EXPECT_TRUE(CheckProfileName(state, "J\xC3\xBCrgen", codePage).accepted);  // 6 characters, 6 bytes
  EXPECT_TRUE(CheckProfileName(state, "a.b", codePage).accepted);
  // Only the exact reserved device stems are refused. A longer stem, two digits, a bare "LPT", a
  // letter after COM, or a superscript placed before COM all pass.
  for (const char* name : {"CONSOLE", "COM10", "LPT", "COMA", "CONIN", "CONOUT", "CON$", "NULL", "AUX1",
                           "\xC2\xB9"
                           "COM"}) {
    EXPECT_TRUE(CheckProfileName(state, name, codePage).accepted) << name;
  }
  EXPECT_TRUE(CheckProfileName(state, "Anna2", codePage).accepted);
}

// The two refusals differ in one respect: an empty name leaves the text box as it is, while an
// existing name asks for it to be cleared.
TEST(CheckProfileName, RefusesEmptyAndExistingNamesWithTheirMessages) {
  const MOD_Main state = WithProfiles({"Max", "anna"});
  const Windows1252CodePage codePage;
  for (const char* typed : {"", "   "}) {
    const NameDecision d = CheckProfileName(state, typed, codePage);
    EXPECT_FALSE(d.accepted);
    EXPECT_EQ(d.message, "You must enter a name (min 1 char) to continue!");
    EXPECT_EQ(d.title, "Nothing to create");
    EXPECT_FALSE(d.clearText);
  }
  // " ANNA " is trimmed and matched against "anna" regardless of case. The message quotes the
  // stored spelling, not the typed one.
  const NameDecision d = CheckProfileName(state, " ANNA ", codePage);
  EXPECT_FALSE(d.accepted);
  EXPECT_EQ(d.message, "The profile 'anna' allredy exists! Please selecet another name to create a new profile!");
  EXPECT_EQ(d.title, "Existing profile");
  EXPECT_TRUE(d.clearText);
  // Only slots 1..ExistingProfileCount count.
  MOD_Main stale = WithProfiles({"Max", "Old"});
  // "Old" still sits in slot 2, but with the count at 1 it is outside the listed range, so "old"
  // is accepted.
  stale.ExistingProfileCount = 1;
  EXPECT_TRUE(CheckProfileName(stale, "old", codePage).accepted);
}

// Each case checks SameName directly and checks that CheckProfileName agrees with it. For a name
// that is not taken, the test only requires that no existing-profile refusal comes; whether the
// name is accepted is left to the other rules.
TEST(CheckProfileName, ComparesNamesInUpperCaseAsTheSystemDoes) {
  // Upper case covers every letter of the code page, as the file system compares names; letters
  // without a capital of their own stay as they are.
  const struct {
    const char* existing;
    const char* typed;
    bool taken;
  } cases[] = {
      {"\xC3\x84"
       "bc",
       "\xC3\xA4"
       "bc",
       true},  // Äbc / äbc
      {"\xC3\x96"
       "de",
       "\xC3\xB6"
       "DE",
       true},                          // Öde / öDE
      {"\xC5\xB8", "\xC3\xBF", true},  // Ÿ / ÿ
      {"\xC5\xA0"
       "a",
       "\xC5\xA1"
       "A",
       true},                          // Ša / šA
      {"\xC5\x92", "\xC5\x93", true},  // Œ / œ
      {"\xC5\xBD", "\xC5\xBE", true},  // Ž / ž
      {"\xC3\x9E"
       "orn",
       "\xC3\xBE"
       "ORN",
       true},                                          // Þorn / þORN
      {"\xC3\x80\xC3\x9D", "\xC3\xA0\xC3\xBD", true},  // ÀÝ / àý
      {"\xC3\x97", "\xC3\xB7", false},                 // × / ÷: no letters
      {"\xCE\x9C", "\xC2\xB5", false},                 // Μ / µ: µ has no capital in the table
      {"SS", "\xC3\x9F", false},                       // ß stays ß
      {"I", "\xC4\xB1", false},                        // ı stays ı
      {"\xC3\x84"
       "bc",
       "abc", false},  // Ä is not A
      {"ab", "abc", false},
  };
  const Windows1252CodePage codePage;
  for (const auto& c : cases) {
    // "Max" fills slot 1, so a clash has to be found in slot 2 and not only in the first slot.
    const MOD_Main state = WithProfiles({"Max", c.existing});
    const NameDecision d = CheckProfileName(state, c.typed, codePage);
    EXPECT_EQ(codePage.SameName(c.existing, c.typed), c.taken) << c.existing << " / " << c.typed;
    if (c.taken) {
      EXPECT_FALSE(d.accepted) << c.typed;
      EXPECT_EQ(d.message, ExistingNameMessage(c.existing));
      EXPECT_EQ(d.title, "Existing profile");
    } else {
      EXPECT_NE(d.title, "Existing profile") << c.existing << " / " << c.typed;
    }
  }
}

// Refusals for an unusable name share one form: the title "Startgrid", the reason followed by "
// Please type another name.", and the text box left as typed. A device stem is refused even with
// an extension after it, and even with blanks before the dot, as "CON .x" and "aux  .txt" show.
TEST(CheckProfileName, RefusesNamesThatCannotNameAProfileFolder) {
  const MOD_Main state = WithProfiles({});
  const Windows1252CodePage codePage;
  const std::string control = "The name may not hold control characters.";
  const std::string forbidden = "A profile name may not hold any of the characters \\ / : * ? \" < > |.";
  const std::string dots = "\".\" and \"..\" cannot name a profile.";
  const std::string ending = "A profile name may not end with a dot or a blank.";
  const std::string notStored = "The name holds characters that cannot be stored in a profile.";
  // The message quotes the name exactly as typed, case included, e.g. "Prn".
  auto device = [](std::string_view name) {
    return "Windows reserves the name \"" + std::string(name) + "\" for a device; it cannot name a profile.";
  };
  const struct {
    std::string typed, message;
  } cases[] = {
      {"a\\b", forbidden},
      {"a/b", forbidden},
      {"a:b", forbidden},
      {"a*", forbidden},
      {"a?", forbidden},
      {"a\"b", forbidden},
      {"<a", forbidden},
      {"a>", forbidden},
      {"a|b", forbidden},
      {"a\tb", control},
      {"a\x7f", control},
      {"\x01", control},
      {"a\xC2\x85", control},  // a control character beyond ASCII
      {".", dots},
      {"..", dots},
      {"abc.", ending},
      {"abc..", ending},
      {"CON", device("CON")},
      {"con", device("con")},
      {"Prn", device("Prn")},
      {"AUX", device("AUX")},
      {"nul", device("nul")},
      {"COM0", device("COM0")},
      {"COM1", device("COM1")},
      {"com9", device("com9")},
      {"LPT0", device("LPT0")},
      {"LPT1", device("LPT1")},
      {"lpt9", device("lpt9")},
      {"COM\xC2\xB9", device("COM\xC2\xB9")},  // COM and LPT with a superscript one, two or three
      {"com\xC2\xB2", device("com\xC2\xB2")},
      {"Lpt\xC2\xB3", device("Lpt\xC2\xB3")},
      {"CONIN$", device("CONIN$")},
      {"conout$", device("conout$")},
      {"con.txt", device("con.txt")},
      {"NUL.a", device("NUL.a")},
      {"CON .x", device("CON .x")},
      {"aux  .txt", device("aux  .txt")},
      {"CONIN$.log", device("CONIN$.log")},
      {"LPT\xC2\xB9.a", device("LPT\xC2\xB9.a")},
      {"\xE4\xB8\xAD", notStored},  // not in the code page
      {"\xC3", "The name holds characters that cannot be read."},  // broken UTF-8
      {"abcdefgh", "A profile name may be at most 7 letters long."},
  };
  for (const auto& c : cases) {
    const NameDecision d = CheckProfileName(state, c.typed, codePage);
    EXPECT_FALSE(d.accepted) << c.typed;
    EXPECT_EQ(d.title, "Startgrid") << c.typed;
    EXPECT_EQ(d.message, c.message + " Please type another name.") << c.typed;
    EXPECT_FALSE(d.clearText) << c.typed;
  }
}

// A code page with two bytes for every character beyond ASCII.
class DoubleByteCodePage : public CodePage {
 public:
  // ASCII bytes are copied unchanged. Each UTF-8 lead byte adds the same two-byte pair, and
  // continuation bytes add nothing, so every character beyond ASCII costs exactly two bytes and
  // Encode never fails.
  std::optional<std::string> Encode(std::string_view utf8) const override {
    std::string bytes;
    for (unsigned char c : utf8) {
      if (c < 0x80)
        bytes.push_back(static_cast<char>(c));
      else if ((c & 0xC0) != 0x80)
        bytes += "\x81\x40";
    }
    return bytes;
  }
  // Decoding as identity and comparing names exactly are enough here, since these tests only
  // measure length.
  std::string Decode(std::string_view bytes) const override { return std::string(bytes); }
  bool SameName(std::string_view a, std::string_view b) const override { return a == b; }
};

// The limit is counted in encoded bytes. "abcdefg" is 7 bytes and passes.
TEST(CheckProfileName, RefusesSevenLettersThatNeedMoreThanSevenBytes) {
  const MOD_Main state = WithProfiles({});
  const DoubleByteCodePage codePage;
  EXPECT_TRUE(CheckProfileName(state, "abcdefg", codePage).accepted);
  EXPECT_TRUE(CheckProfileName(state, "abcde\xC3\xA4", codePage).accepted);  // 6 + 1 character = 7 bytes
  // Seven characters here encode to 6 + 2 = 8 bytes, so the name is refused even though it has
  // only seven letters.
  EXPECT_FALSE(CheckProfileName(state, "abcdef\xC3\xA4", codePage).accepted);
}

// A listed entry must be a real folder whose name is at most 8 characters long, counted as
// characters rather than UTF-8 bytes, and which contains neither "DVD " nor "MAGAZINE " in upper
// case. "DVD1" has no blank after DVD, so it is listed. "NINECHARS" and "xMagazine" fail on length
// alone.
TEST(ListExistingProfiles, ListsRealFoldersWithShortNamesAsFoundAndNothingElse) {
  MemoryFileSystem files;
  const std::string save = "C:\\Saves\\NFS Underground 2";
  files.folders.insert(save);
  for (const char* name : {"abc", "Mixed", "EIGHTCHR", "NINECHARS", "DVD 1", "DVD1", "dvd 2", "MAGAZINE 1", "MAGAZINE1",
                           "xMagazine", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6"}) {
    files.folders.insert(save + "\\" + name);
  }
  // Only direct entries of the save folder are looked at; folders nested inside a profile are
  // ignored.
  files.folders.insert(save + "\\abc\\inner");  // not an entry of the save folder
  // Names of what is no folder are no profiles: a file, a link (to a folder or not), a FIFO.
  files.files[save + "\\file"] = {1};
  files.links.insert(save + "\\link");
  files.pipes.insert(save + "\\fifo");
  MOD_Main state;
  state.SaveFolder = save;
  // ASSERT stops the test here, because the checks below read the filled-in list.
  ASSERT_TRUE(ListExistingProfiles(state, files));
  // "MAGAZINE " with its blank is nine characters already, so such a folder also fails the length rule;
  // eight umlauts are eight characters.
  EXPECT_EQ(state.ExistingProfiles,
            (std::vector<std::string>{"", "DVD1", "EIGHTCHR", "Mixed", "abc",
                                      "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6"}));
  // Five profiles, stored in six slots counting the empty slot 0.
  EXPECT_EQ(state.ExistingProfileCount, 5);
}

// Old entries are replaced in every case, including failure. Only the listable folder returns
// true, and the error text stays empty on success.
TEST(ListExistingProfiles, AnEmptyOrUnlistableFolderGivesOneEmptySlot) {
  MemoryFileSystem files;
  files.folders = {"C:\\Empty", "C:\\Locked"};
  files.unlistable.insert("C:\\Locked");
  const struct {
    const char* folder;
    bool listed;
    const char* error;
  } cases[] = {
      {"C:\\Empty", true, ""},
      {"C:\\Missing", false, "The system cannot find the path specified."},
      {"C:\\Locked", false, "Access is denied."},
  };
  for (const auto& c : cases) {
    MOD_Main state;
    state.SaveFolder = c.folder;
    // The stale count and names are set on purpose, so the test shows they are reset even when
    // listing fails.
    state.ExistingProfileCount = 3;
    state.ExistingProfiles = {"", "a", "b", "c"};
    std::string error;
    EXPECT_EQ(ListExistingProfiles(state, files, &error), c.listed) << c.folder;
    EXPECT_EQ(error, c.error) << c.folder;
    EXPECT_EQ(state.ExistingProfileCount, 0) << c.folder;
    EXPECT_EQ(state.ExistingProfiles, (std::vector<std::string>{"", ""})) << c.folder;
  }
}

// A clash is found against any kind of entry, so a file or a link blocks a name just as a folder
// does, with letter case ignored the same way. Only real folders are listed as profiles.
TEST(ProfileNameClash, FindsWhatEverTakesTheNameAsTheNamePageDoes) {
  const Windows1252CodePage codePage;
  const std::vector<FolderEntry> entries = {
      {"\xC3\x96" "de", EntryKind::Folder}, {"file", EntryKind::File}, {"LINK", EntryKind::Link}};
  for (const auto& [typed, taken] : std::vector<std::pair<std::string, std::string>>{
           {"\xC3\xB6" "DE", "\xC3\x96" "de"}, {"FILE", "file"}, {"link", "LINK"}}) {
    const std::optional<FolderEntry> clash = ProfileNameClash(entries, typed, codePage);
    EXPECT_EQ(clash ? clash->name : "", taken) << typed;
    // The store applies the same test.
    EXPECT_EQ(ProfileNameClashTest(codePage)(entries, typed)->name, taken) << typed;
  }
  EXPECT_FALSE(ProfileNameClash(entries, "other", codePage));
  // A listed profile is a real folder whose name counts as one.
  EXPECT_TRUE(CountsAsProfile(entries[0]));
  EXPECT_FALSE(CountsAsProfile(entries[1]));
  EXPECT_FALSE(CountsAsProfile(FolderEntry{"abc", EntryKind::Link}));
}

// With no profiles the label holds the designed text alone, without the heading.
TEST(ExistingProfilesLabelText, ShowsTheDesignedTextWithoutProfiles) {
  EXPECT_EQ(ExistingProfilesLabelText(WithProfiles({})), "\xE2\x80\xA2 No existing profiles in directory!");
}

// The heading is followed by exactly nine lines, each starting with CR LF. Three names fill three
// lines, and six empty lines pad out the rest.
TEST(ExistingProfilesLabelText, DealsProfilesOverNineLines) {
  const std::string heading = "This profiles allready exists - don't use one of this names:";
  const std::string bullet = "\xE2\x80\xA2 ";
  EXPECT_EQ(ExistingProfilesLabelText(WithProfiles({"a", "B", "c"})),
            heading + "\r\n" + bullet + "a\r\n" + bullet + "B\r\n" + bullet + "c\r\n\r\n\r\n\r\n\r\n\r\n");

  std::vector<std::string> names;
  for (int i = 1; i <= 19; ++i) names.push_back(std::string("p").append(std::to_string(i)));
  std::string expected = heading;
  for (int line = 1; line <= 9; ++line) {
    expected += std::string("\r\n") + bullet + "p" + std::to_string(line) + ", p" + std::to_string(line + 9);
    if (line == 1) expected += ", p19";
  }
  EXPECT_EQ(ExistingProfilesLabelText(WithProfiles(names)), expected);
}

// Encode gives one byte per character of the code page and nullopt for any character outside it or
// for input that is not valid UTF-8.
TEST(Windows1252CodePage, EncodesItsCharactersAndRefusesOthers) {
  const Windows1252CodePage codePage;
  EXPECT_EQ(codePage.Encode("abc"), "abc");
  EXPECT_EQ(codePage.Encode("\xC3\xA4\xE2\x82\xAC\xC5\xB8"), "\xE4\x80\x9F");  // ä € Ÿ
  EXPECT_EQ(codePage.Encode(""), "");
  EXPECT_FALSE(codePage.Encode("\xE4\xB8\xAD").has_value());
  EXPECT_FALSE(codePage.Encode("\xC5\x81").has_value());  // Ł
  // A lone 0xFF byte is not valid UTF-8, so it is refused.
  EXPECT_FALSE(codePage.Encode("\xFF").has_value());
  // Back to text: every byte is a character.
  EXPECT_EQ(codePage.Decode("J\xF6rg"), "J\xC3\xB6rg");
  EXPECT_EQ(codePage.Decode("\x80\x81\x9F\xFF"), "\xE2\x82\xAC\xC2\x81\xC5\xB8\xC3\xBF");
}

}  // namespace
}  // namespace startgrid
