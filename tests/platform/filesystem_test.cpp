/*
 * Checks how logical device paths map onto host folders. A path starts at a known root such as
 * \Program Files or \temp, takes either separator, and matches each component without regard to
 * case. The fixture's folders object supplies the host folders, which the tests inspect directly
 * with std::filesystem. Its helpers read and write only through fopenLogical. ScopedEnv restores
 * each environment variable a test changes when the test's scope ends.
 */
#include "platform/filesystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tests/support/data_writers.h"

namespace {

namespace fs = std::filesystem;
using testdata::Bytes;
using namespace std::string_view_literals;

// Sets (or unsets) one environment variable for its lifetime.
class ScopedEnv {
 public:
  // The old value is saved before the change. An unset variable leaves m_saved empty, so the
  // destructor unsets the variable instead of restoring an empty string.
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_saved = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (m_saved) {
      setenv(m_name, m_saved->c_str(), 1);
    } else {
      unsetenv(m_name);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object. The tests pass string literals.
  const char* m_name;
  std::optional<std::string> m_saved;
};

class FileSystemTest : public testing::Test {
 protected:
  // The bytes of a logical file, or nothing when it does not open.
  static std::optional<std::string> readLogical(std::string_view path) {
    FILE* f = platform::fopenLogical(path, "rb");
    if (!f) return std::nullopt;
    std::string text;
    // The loop reads byte by byte until EOF, so a zero byte in the file is kept in the result.
    for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
    std::fclose(f);
    return text;
  }
  static bool writeLogical(std::string_view path, const std::string& text) {
    FILE* f = platform::fopenLogical(path, "wb");
    if (!f) return false;
    std::fputs(text.c_str(), f);
    // A failed flush on close counts as a failure, just as a failed open does.
    return std::fclose(f) == 0;
  }
  void put(const fs::path& relative, const std::string& text) const {
    // Writes straight into the host folder under the exact spelling given, bypassing the logical
    // mapping, so tests can set up competing case variants.
    testdata::writeFile(folders.programFiles() / relative, Bytes(text.begin(), text.end()));
  }
  // The per-user folder under the host temp folder that \temp maps to, as the temp tests below
  // expect.
  std::string tempFolderName() const { return "nightfold-" + std::to_string(getuid()); }

  testdata::ScopedDeviceFolders folders;
};

TEST_F(FileSystemTest, ComponentsMatchWithoutRegardToCaseAndEitherSeparator) {
  put("Vantorel/Nightfold/Data.BAR", "archive");
  // Each spelling mixes case and separators in every component, the root included.
  for (const char* path : {"\\program files\\vantorel\\nightfold\\data.bar", "/PROGRAM FILES/Vantorel/NIGHTFOLD/data.Bar",
                           "\\Program Files/vantorel\\Nightfold/DATA.BAR"}) {
    EXPECT_EQ(readLogical(path), "archive") << path;
  }
}

TEST_F(FileSystemTest, ExactSpellingWinsOverOtherCaseVariants) {
  put("Save.dat", "upper");
  put("save.dat", "lower");
  // Byte order puts capitals first: 'A' (0x41) comes before 'a' (0x61), so SAVE.DAT sorts before
  // Save.dat and save.dat.
  put("SAVE.DAT", "capitals");
  EXPECT_EQ(readLogical("\\Program Files\\save.dat"), "lower");
  EXPECT_EQ(readLogical("\\Program Files\\Save.dat"), "upper");
  // No exact spelling: the first variant in byte order.
  EXPECT_EQ(readLogical("\\Program Files\\sAVE.dat"), "capitals");
}

TEST_F(FileSystemTest, NewFilesKeepTheirSpellingAndExistingOnesAreReused) {
  ASSERT_TRUE(writeLogical("\\Program Files\\Record.Idx", "one"));
  EXPECT_TRUE(fs::exists(folders.programFiles() / "Record.Idx"));
  // Another spelling writes the same file instead of a second one.
  ASSERT_TRUE(writeLogical("\\program files\\record.idx", "two"));
  // New files keep the spelling they are given, so a second file would show up under this host
  // name.
  EXPECT_FALSE(fs::exists(folders.programFiles() / "record.idx"));
  EXPECT_EQ(readLogical("\\PROGRAM FILES\\RECORD.IDX"), "two");
}

TEST_F(FileSystemTest, MissingFoldersAreNotCreatedByOpening) {
  // Opening for writing inside a folder that is missing fails instead of creating the folders.
  EXPECT_EQ(platform::fopenLogical("\\Program Files\\Vantorel\\Nightfold\\new.txt", "wb"), nullptr);
  EXPECT_FALSE(fs::exists(folders.programFiles() / "Vantorel"));
  ASSERT_TRUE(platform::makeFolderLogical("\\Program Files\\Vantorel"));
  ASSERT_TRUE(platform::makeFolderLogical("\\program files\\vantorel\\Nightfold"));
  // Making a folder that already exists under another spelling still reports success.
  EXPECT_TRUE(platform::makeFolderLogical("\\program files\\VANTOREL"));  // exists already
  EXPECT_TRUE(fs::is_directory(folders.programFiles() / "Vantorel" / "Nightfold"));
  EXPECT_TRUE(writeLogical("\\Program Files\\Vantorel\\Nightfold\\new.txt", "x"));
  // A folder is no file, also where the host would open it for reading.
  EXPECT_EQ(platform::fopenLogical("\\Program Files\\Vantorel\\Nightfold", "rb"), nullptr);
}

TEST_F(FileSystemTest, PathsThatCouldLeaveTheirRootAreRefused) {
  put("Vantorel/inside.txt", "in");
  // Each entry breaks a rule: empty or relative paths, a bare or unknown root, components made
  // only of dots or of dots and spaces, empty components from doubled or trailing separators,
  // colons, and zero bytes that a C string would cut short.
  const std::string_view refused[] = {
      "",
      "relative\\file.txt",
      "Program Files\\file.txt",
      "\\",
      "\\Windows\\file.txt",
      "\\Program Files\\..\\escape.txt",
      "\\Program Files\\Vantorel\\..\\..\\escape.txt",
      "\\Program Files\\.\\file.txt",
      "\\Program Files\\...\\file.txt",
      "\\Program Files\\. .\\file.txt",
      "\\Program Files\\Vantorel\\..",
      "\\Program Files\\\\file.txt",
      "\\Program Files\\Vantorel\\",
      "\\Program Files\\c:\\file.txt",
      "\\Program Files\\file.txt:stream",
      "\\temp\\..\\escape.txt",
      "\\Program Files\\file.txt\0.bar"sv,
      "\\Program Files\\Vantorel\\inside.txt\0"sv,
  };
  for (std::string_view path : refused) {
    SCOPED_TRACE(std::string(path));
    // Append mode would create a missing file or open an existing one. Both the open and the host
    // mapping must refuse the path.
    FILE* f = platform::fopenLogical(path, "ab");
    EXPECT_EQ(f, nullptr);
    if (f) std::fclose(f);
    EXPECT_FALSE(platform::hostPath(path).has_value());
  }
  // Nothing was created anywhere.
  EXPECT_FALSE(fs::exists(folders.programFiles().parent_path() / "escape.txt"));
  EXPECT_FALSE(fs::exists(folders.programFiles() / "file.txt"));
  // The existing file still holds its two bytes, even though the last refused path names it
  // followed by a zero byte.
  EXPECT_EQ(fs::file_size(folders.programFiles() / "Vantorel" / "inside.txt"), 2u);
}

TEST_F(FileSystemTest, ReplacingAFileGivesItsNewOrItsOldContentsWhole) {
  put("Save.db", "old");
  // The 5 bytes go through a temporary file named after the found file with .new added. The check
  // below shows that file is gone afterwards.
  ASSERT_TRUE(platform::replaceFileLogical("\\program files\\SAVE.DB", "newer", 5));
  // The file found without regard to case is the one replaced.
  EXPECT_EQ(readLogical("\\Program Files\\Save.db"), "newer");
  // The file that already exists keeps its spelling. No second file appears under the spelling
  // that was asked for.
  EXPECT_FALSE(fs::exists(folders.programFiles() / "SAVE.DB"));
  EXPECT_FALSE(fs::exists(folders.programFiles() / "Save.db.new"));
  // A null buffer of length zero gives an empty file.
  ASSERT_TRUE(platform::replaceFileLogical("\\Program Files\\fresh.db", nullptr, 0));
  EXPECT_EQ(readLogical("\\Program Files\\fresh.db"), "");

  // A leftover of an interrupted replace is written over.
  put("Save.db.new", "half");
  ASSERT_TRUE(platform::replaceFileLogical("\\Program Files\\Save.db", "third", 5));
  EXPECT_EQ(readLogical("\\Program Files\\Save.db"), "third");
  EXPECT_FALSE(fs::exists(folders.programFiles() / "Save.db.new"));

  // A folder in the file's place: the temporary file is written, the
  // rename fails, and nothing is left behind.
  fs::create_directories(folders.programFiles() / "Folder.db");
  EXPECT_FALSE(platform::replaceFileLogical("\\Program Files\\Folder.db", "x", 1));
  EXPECT_TRUE(fs::is_directory(folders.programFiles() / "Folder.db"));
  EXPECT_FALSE(fs::exists(folders.programFiles() / "Folder.db.new"));
  // A folder in the temporary file's place, and paths that are refused.
  fs::create_directories(folders.programFiles() / "Save.db.new");
  // A folder holds the temporary file's name, so the replace fails before the old file is touched.
  EXPECT_FALSE(platform::replaceFileLogical("\\Program Files\\Save.db", "lost", 4));
  EXPECT_EQ(readLogical("\\Program Files\\Save.db"), "third");
  EXPECT_FALSE(platform::replaceFileLogical("\\Program Files\\..\\escape.db", "x", 1));
  // A missing parent folder fails too, in line with opening, which never creates folders.
  EXPECT_FALSE(platform::replaceFileLogical("\\Program Files\\missing\\file.db", "x", 1));
  EXPECT_FALSE(fs::exists(folders.programFiles().parent_path() / "escape.db"));
}

TEST_F(FileSystemTest, TempIsAPrivateFolderMadeOnFirstUse) {
  fs::path temp = folders.tmpdir() / tempFolderName();
  // The private folder does not exist until \temp is first used.
  EXPECT_FALSE(fs::exists(temp));
  ASSERT_TRUE(writeLogical("\\temp\\Sound3.wav", "RIFF"));
  EXPECT_TRUE(fs::is_directory(temp));
  struct stat st;
  ASSERT_EQ(stat(temp.c_str(), &st), 0);
  // Only the owner may read, write or enter the folder.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(readLogical("\\TEMP\\sound3.WAV"), "RIFF");
  EXPECT_TRUE(platform::removeLogical("/temp/sound3.wav"));
  EXPECT_FALSE(fs::exists(temp / "Sound3.wav"));
  // A second remove reports false because the file is already gone.
  EXPECT_FALSE(platform::removeLogical("/temp/sound3.wav"));
}

TEST_F(FileSystemTest, TempIsRefusedWhenSomethingElseStandsInItsPlace) {
  testdata::writeFile(folders.tmpdir() / tempFolderName(), Bytes{'x'});
  EXPECT_EQ(platform::fopenLogical("\\temp\\sound0.mid", "wb"), nullptr);
  fs::remove(folders.tmpdir() / tempFolderName());
  fs::create_directory_symlink(folders.programFiles(), folders.tmpdir() / tempFolderName());
  // With a symlink in the temp folder's place, the open must not write through it into program
  // files. The next check confirms that.
  EXPECT_EQ(platform::fopenLogical("\\temp\\sound0.mid", "wb"), nullptr);
  EXPECT_FALSE(fs::exists(folders.programFiles() / "sound0.mid"));
}

TEST_F(FileSystemTest, ProgramFilesFallsBackToTheUserDataFolder) {
  // The logical root name stays the same whatever host folder it maps to.
  EXPECT_STREQ(platform::programFilesFolder(), "\\Program Files");
  // With the program's own override variable unset, the host root comes from XDG_DATA_HOME when it
  // is absolute, and otherwise from HOME/.local/share.
  ScopedEnv noOwn("NIGHTFOLD_PROGRAM_FILES", nullptr);
  fs::path home = folders.programFiles() / "home";
  fs::create_directories(home / ".local" / "share");
  fs::path data = folders.programFiles() / "data";
  fs::create_directories(data);
  ScopedEnv homeEnv("HOME", home.c_str());
  {
    ScopedEnv xdg("XDG_DATA_HOME", data.c_str());
    // hostPath only maps the path. It opens and creates nothing.
    EXPECT_EQ(platform::hostPath("\\Program Files\\x.bin"), (data / "x.bin").string());
  }
  {
    ScopedEnv xdg("XDG_DATA_HOME", "relative/data");  // ignored, as XDG says
    EXPECT_EQ(platform::hostPath("\\Program Files\\x.bin"), (home / ".local" / "share" / "x.bin").string());
  }
  ScopedEnv xdg("XDG_DATA_HOME", nullptr);
  EXPECT_EQ(platform::hostPath("\\Program Files\\x.bin"), (home / ".local" / "share" / "x.bin").string());
}

}  // namespace
