// What a player meets before and around the game's window: the resource
// archive looked at before the window opens, no display, the signals that
// end a run, and a second copy started while the game runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "device/shell/archive_check.h"
#include "tests/device/rms/rms_test_support.h"
#include "tests/support/shell_fixture.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace shelltest;
using testdata::ArchiveWriter;
using testdata::Bytes;

Bytes constants(int n) {
  std::vector<std::u16string> strings;
  for (int i = 0; i < n; ++i) strings.push_back(u"text " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)));
  return testdata::constantsBin(strings);
}

Bytes usableArchive() {
  return ArchiveWriter()
      .add(u"app.jad", testdata::appJad({{"MIDlet-Name", "Nightfold"}}))
      .add(u"constants.bin", constants(40))
      .build();
}

// ---- The archive check --------------------------------------------------------

TEST(ArchiveCheck, NamesWhatIsWrongWithTheArchive) {
  Bytes cutConstants = constants(5);
  cutConstants.resize(cutConstants.size() - 3);  // the last string cut short
  Bytes negativeConstants;
  testdata::putI32(negativeConstants, -2);
  Bytes badText = constants(3);
  badText.back() = 0xFF;  // not modified UTF-8
  Bytes badName = ArchiveWriter().add(u"constants.bin", constants(1)).build();
  badName[4] = 0xC0;  // the first byte of the name "constants.bin": a two-byte lead before 'o'
  struct Case {
    const char* name;
    std::optional<Bytes> archive;  // nothing: no file
    std::string problem;
  } cases[] = {
      {"missing", std::nullopt, "no such file"},
      {"empty", Bytes{}, "damaged: it is too short to hold an index"},
      {"not an archive", Bytes{'a', 'b', 'c'}, "damaged: its index ends after 0 of 24930 entries"},
      // The count, entry 0 (2 + 7 + 8 bytes), then 5 bytes of entry 1.
      {"index cut", ArchiveWriter().add(u"app.jad", {}).add(u"constants.bin", constants(2)).cutAt(24).build(),
       "damaged: its index ends after 1 of 2 entries"},
      {"more entries counted", ArchiveWriter().add(u"constants.bin", {}).declareCount(3).build(),
       "damaged: its index ends after 1 of 3 entries"},
      {"negative count", ArchiveWriter().declareCount(-1).build(), "damaged: its index counts -1 entries"},
      {"bad name", badName, "damaged: the name of entry 0 of 1 in its index is not valid text"},
      {"no constants", ArchiveWriter().add(u"app.jad", {}).build(), "damaged: it holds no /constants.bin"},
      {"constants past the end", ArchiveWriter().addWindow(u"constants.bin", 40, 100000).build(),
       "damaged: its entry constants.bin ends at byte 100040, past the file's end at 25"},
      {"constants at a negative offset", ArchiveWriter().addWindow(u"constants.bin", -4, 8).build(),
       "damaged: its entry constants.bin lies outside the file (offset -4, size 8)"},
      // Every entry is looked at, not only the constants: the first one
      // outside the file is named.
      {"an entry past the end",
       ArchiveWriter().add(u"constants.bin", constants(1)).addWindow(u"menus.bin", 20, 70).build(),
       "damaged: its entry menus.bin ends at byte 90, past the file's end at 56"},
      {"an entry of negative size",
       ArchiveWriter().add(u"constants.bin", constants(1)).addWindow(u"menus.bin", 20, -1).build(),
       "damaged: its entry menus.bin lies outside the file (offset 20, size -1)"},
      {"an empty entry at the very end",
       ArchiveWriter().add(u"constants.bin", constants(1)).addWindow(u"menus.bin", 56, 0).build(), ""},
      {"constants without a count", ArchiveWriter().add(u"constants.bin", {0, 0}).build(),
       "damaged: its /constants.bin holds no string count"},
      {"constants cut", ArchiveWriter().add(u"constants.bin", cutConstants).build(),
       "damaged: its /constants.bin ends after 4 of 5 strings"},
      {"negative constants count", ArchiveWriter().add(u"constants.bin", negativeConstants).build(),
       "damaged: its /constants.bin counts -2 strings"},
      {"constants not text", ArchiveWriter().add(u"constants.bin", badText).build(),
       "damaged: string 2 of its /constants.bin is not valid text (of 3)"},
      {"usable", usableArchive(), ""},
      // The game finds its entries ignoring ASCII case; the first of a name counts.
      {"other case", ArchiveWriter().add(u"CONSTANTS.BIN", constants(1)).add(u"constants.bin", {}).build(), ""},
      {"no strings", ArchiveWriter().add(u"constants.bin", constants(0)).build(), ""},
  };
  for (const Case& c : cases) {
    testdata::ScopedDeviceFolders folders;
    if (c.archive) folders.installArchive(*c.archive);
    const std::string path = (folders.installFolder() / "data.bar").string();
    EXPECT_EQ(resourceArchiveHostPath(), path) << c.name;
    EXPECT_EQ(resourceArchiveProblem(path), c.problem) << c.name;
    std::string report = resourceArchiveReport();
    if (c.problem.empty()) {
      EXPECT_EQ(report, "") << c.name;
    } else {
      EXPECT_EQ(report.rfind("nightfold: cannot start: " + path + ": " + c.problem, 0), 0u) << report;
      EXPECT_EQ(report.find('\n'), std::string::npos) << report;
    }
  }
}

TEST(ArchiveCheck, UnreadableArchiveAndFolderInItsPlace) {
  testdata::ScopedDeviceFolders folders;
  const fs::path archive = folders.installFolder() / "data.bar";
  fs::create_directories(archive);
  EXPECT_EQ(resourceArchiveProblem(archive.string()), "is a folder, not the archive file");
  fs::remove(archive);
  folders.installArchive(usableArchive());
  fs::permissions(archive, fs::perms::none);
  {
    ScopedFilePermissionsApply asUser;
    EXPECT_EQ(resourceArchiveProblem(archive.string()), "cannot be read: Permission denied");
  }
  fs::permissions(archive, fs::perms::owner_read);
  fs::permissions(folders.installFolder(), fs::perms::none);
  {
    ScopedFilePermissionsApply asUser;
    EXPECT_EQ(resourceArchiveProblem(archive.string()), "cannot be read: Permission denied");
  }
  fs::permissions(folders.installFolder(), fs::perms::owner_all);
  // Without the folders at all, the path the player should put it at.
  fs::remove_all(folders.programFiles() / "Vantorel");
  EXPECT_EQ(resourceArchiveHostPath(), archive.string());
  EXPECT_EQ(resourceArchiveProblem(resourceArchiveHostPath()), "no such file");
}

// ---- The real program ------------------------------------------------------------

struct ProgramRun {
  int status = -1;  // the exit code, or 128 + the signal
  std::string out, err;
  std::string log;  // the debug log's file under $XDG_STATE_HOME (NIGHTFOLD_LOG=file)
};

std::string readText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Starts the program with the environment changed as given (an empty value
// removes the variable); afterwards, when set, calls during(pid) and then
// waits for the end.
ProgramRun runProgram(const fs::path& folder, const std::map<std::string, std::string>& changes,
               const std::function<void(pid_t)>& during = nullptr) {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string s(*e);
    size_t eq = s.find('=');
    if (eq != std::string::npos) env[s.substr(0, eq)] = s.substr(eq + 1);
  }
  env["NIGHTFOLD_INSTANCE"] = "startup-test-" + std::to_string(getpid());
  env["NIGHTFOLD_AUDIO"] = "headless";
  // The display libraries SDL loads keep blocks until the process ends; the
  // program's own memory is checked by the in-process tests.
  env["ASAN_OPTIONS"] += ":detect_leaks=0";
  // The debug log's place is the test's to choose, not the caller's shell's.
  env.erase("NIGHTFOLD_LOG");
  for (const auto& [k, v] : changes) {
    if (v.empty()) {
      env.erase(k);
    } else {
      env[k] = v;
    }
  }
  std::vector<std::string> flat;
  for (const auto& [k, v] : env) flat.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (std::string& s : flat) envp.push_back(s.data());
  envp.push_back(nullptr);
  const std::string out = (folder / "out.txt").string(), err = (folder / "err.txt").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  char program[] = NIGHTFOLD_PROGRAM;
  char* argv[] = {program, nullptr};
  pid_t pid = 0;
  ProgramRun run;
  int failed = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed) return run;
  if (during) during(pid);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = readText(out);
  run.err = readText(err);
  if (auto state = env.find("XDG_STATE_HOME"); state != env.end()) {
    run.log = readText(fs::path(state->second) / "Vantorel" / "Nightfold" / "log.txt");
  }
  return run;
}

// The user's state folder of a program started now (the test folders').
fs::path stateHome() { return fs::path(std::getenv("XDG_STATE_HOME")); }
// The debug log's file there, when NIGHTFOLD_LOG=file asks for it.
fs::path debugLogFile() { return stateHome() / "Vantorel" / "Nightfold" / "log.txt"; }

int lineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// The demo archive as the demo tool writes it (once per test program).
const Bytes& demoArchive() {
  static const Bytes bytes = [] {
    testdata::ScopedDeviceFolders scratch;
    const fs::path path = scratch.tmpdir() / "data.bar";
    const std::string command = std::string(NIGHTFOLD_DEMO_TOOL) + " '" + path.string() + "' > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  return bytes;
}

// An entry of the archive's index: where its bytes lie.
struct DemoEntry {
  std::string name;
  int32_t offset = 0, size = 0;
};
std::vector<DemoEntry> demoIndex() {
  const Bytes& d = demoArchive();
  auto u16 = [&](size_t at) { return static_cast<int32_t>(d[at] << 8 | d[at + 1]); };
  auto i32 = [&](size_t at) { return static_cast<int32_t>(static_cast<uint32_t>(u16(at)) << 16 | u16(at + 2)); };
  std::vector<DemoEntry> entries;
  size_t at = 2;
  for (int32_t i = 0, n = u16(0); i < n; ++i) {
    DemoEntry e;
    const size_t length = static_cast<size_t>(u16(at));
    e.name.assign(d.begin() + static_cast<std::ptrdiff_t>(at + 2), d.begin() + static_cast<std::ptrdiff_t>(at + 2 + length));
    at += 2 + length;
    e.offset = i32(at);
    e.size = i32(at + 4);
    at += 8;
    entries.push_back(e);
  }
  return entries;
}
DemoEntry demoEntry(const std::string& name) {
  for (const DemoEntry& e : demoIndex()) {
    if (e.name == name) return e;
  }
  ADD_FAILURE() << "no " << name << " in the demo archive";
  return {};
}

// An archive that cannot be used: one line naming the path and what is
// wrong, a non-zero exit, and no window ever opened.
TEST(ProgramStart, AnUnusableArchiveStopsItBeforeTheWindowOpens) {
  struct Case {
    const char* name;
    std::optional<Bytes> archive;
    const char* problem;
  } cases[] = {
      {"missing", std::nullopt, "no such file"},
      {"damaged", ArchiveWriter().add(u"app.jad", {}).build(), "damaged: it holds no /constants.bin"},
  };
  for (const Case& c : cases) {
    testdata::ScopedDeviceFolders folders;
    if (c.archive) folders.installArchive(*c.archive);
    ProgramRun run = runProgram(folders.tmpdir(), {{"NIGHTFOLD_PROGRAM_FILES", folders.programFiles().string()},
                                            {"NIGHTFOLD_VIDEO", "headless"}});
    const std::string path = (folders.installFolder() / "data.bar").string();
    EXPECT_EQ(run.status, kArchiveUnusableExitCode) << c.name << "\n" << run.err;
    EXPECT_EQ(lineCount(run.err), 1) << run.err;
    EXPECT_EQ(run.err.rfind("nightfold: cannot start: " + path + ": " + c.problem, 0), 0u) << run.err;
    EXPECT_EQ(run.out.find("InitInstance"), std::string::npos) << run.out;
  }
}

// Without a display (and no SDL driver asked for), one line saying so and
// how to play without a window, and -1 as for any window failure.
TEST(ProgramStart, NoDisplayGivesOneLineAndMinusOne) {
  testdata::ScopedDeviceFolders folders;
  folders.installArchive(usableArchive());
  ProgramRun run = runProgram(folders.tmpdir(), {{"NIGHTFOLD_PROGRAM_FILES", folders.programFiles().string()},
                                          {"NIGHTFOLD_VIDEO", "sdl"},
                                          {"SDL_VIDEODRIVER", ""},
                                          {"DISPLAY", ""},
                                          {"WAYLAND_DISPLAY", ""}});
  EXPECT_EQ(run.status, 255) << run.err;
  EXPECT_EQ(lineCount(run.err), 1) << run.err;
  EXPECT_NE(run.err.find("no usable display"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("NIGHTFOLD_VIDEO=headless"), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find("Application::startApp"), std::string::npos) << run.out;
}

// SIGTERM and SIGINT end the real program through its normal teardown, on
// both backends, with the exit code of a closed window.
TEST(ProgramStart, TermAndIntCloseTheGameThroughItsTeardown) {
  struct Case {
    const char* video;
    int signal;
  } cases[] = {{"headless", SIGTERM}, {"headless", SIGINT}, {"sdl", SIGTERM}, {"sdl", SIGINT}};
  for (const Case& c : cases) {
    testdata::ScopedDeviceFolders folders;
    folders.installArchive(demoArchive());
    const fs::path out = folders.tmpdir() / "out.txt";
    ProgramRun run = runProgram(folders.tmpdir(),
                         {{"NIGHTFOLD_PROGRAM_FILES", folders.programFiles().string()},
                          {"NIGHTFOLD_VIDEO", c.video},
                          {"SDL_VIDEODRIVER", "offscreen"}},
                         [&](pid_t pid) {
                           // Once the game has started (its log says so), the signal.
                           for (int i = 0; i < 400 && readText(out).find("Application::startApp") == std::string::npos;
                                ++i) {
                             std::this_thread::sleep_for(std::chrono::milliseconds(25));
                           }
                           kill(pid, c.signal);
                         });
    EXPECT_EQ(run.status, 0) << c.video << " " << c.signal << "\n" << run.err;
    EXPECT_NE(run.out.find("Application::startApp"), std::string::npos) << c.video;
    EXPECT_NE(run.out.find("Application::close"), std::string::npos) << c.video << " " << c.signal;
  }
}

// ---- The real program on the demo archive ---------------------------------------

// The demo archive cut short or with an entry's bytes damaged, as a player
// meets it after a download that stopped or a bad copy: the program ends
// with one line naming the archive (and, once past the check, the entry)
// and exit code 1; never a loading screen for ever. The cut archives are
// refused before the window opens; the damaged entries when the loading
// step reading them finds them so.
TEST(ProgramStart, ACutOrDamagedDemoArchiveEndsItWithOneLine) {
  const Bytes& demo = demoArchive();
  ASSERT_GT(demo.size(), 100000u);
  const std::vector<DemoEntry> index = demoIndex();
  ASSERT_FALSE(index.empty());
  const size_t indexEnd = static_cast<size_t>(demoEntry("constants.bin").offset);
  // The first entry in index order that the cut leaves outside the file.
  auto firstOutside = [&](size_t length) {
    for (const DemoEntry& e : index) {
      if (static_cast<size_t>(e.offset) + static_cast<size_t>(e.size) > length) return e;
    }
    return DemoEntry{};
  };
  auto spoiled = [&](const std::string& name, uint8_t fill) {
    Bytes bytes = demo;
    const DemoEntry e = demoEntry(name);
    std::fill(bytes.begin() + e.offset, bytes.begin() + e.offset + e.size, fill);
    return bytes;
  };
  Bytes renamed = demo;  // the index names "menus.biz" where the game asks for menus.bin
  auto nameAt = std::search(renamed.begin(), renamed.begin() + static_cast<std::ptrdiff_t>(indexEnd),
                            std::begin("menus.bin"), std::end("menus.bin") - 1);
  ASSERT_NE(nameAt, renamed.begin() + static_cast<std::ptrdiff_t>(indexEnd));
  nameAt[8] = 'z';

  struct Case {
    std::string what;
    Bytes archive;
    std::string line;  // after "nightfold: " and the path
  };
  std::vector<Case> cases;
  for (size_t length : {indexEnd / 2, indexEnd + 100, demo.size() / 4, demo.size() / 2, demo.size() * 3 / 4,
                        demo.size() - 1}) {
    Case c{"cut at " + std::to_string(length), Bytes(demo.begin(), demo.begin() + static_cast<std::ptrdiff_t>(length)),
           ""};
    if (length < indexEnd) {
      c.line = "cannot start: %: damaged: its index ends after";
    } else {
      const DemoEntry e = firstOutside(length);
      c.line = "cannot start: %: damaged: its entry " + e.name + " ends at byte " +
               std::to_string(static_cast<int64_t>(e.offset) + e.size) + ", past the file's end at " +
               std::to_string(length) + "\n";
    }
    cases.push_back(c);
  }
  for (const char* name : {"boot.bin", "menus.bin"}) {
    cases.push_back({std::string(name) + " damaged", spoiled(name, 0xFF),
                     std::string("cannot go on: %: damaged: its entry ") + name +
                         " does not hold what the game reads from it\n"});
  }
  cases.push_back({"menus.bin missing", renamed, "cannot go on: %: damaged: it holds no menus.bin\n"});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testdata::ScopedDeviceFolders folders;
    folders.installArchive(c.archive);
    const std::string path = (folders.installFolder() / "data.bar").string();
    // Without the check the game would sit on its loading screen; it is
    // closed after some frames (far more than the boot loading takes).
    ProgramRun run = runProgram(folders.tmpdir(), {{"NIGHTFOLD_PROGRAM_FILES", folders.programFiles().string()},
                                                   {"NIGHTFOLD_VIDEO", "headless"},
                                                   {"NIGHTFOLD_CLOSE_AFTER_FRAMES", "60"},
                                                   {"NIGHTFOLD_LOG", "file"}});
    std::string expected = "nightfold: " + c.line;
    expected.replace(expected.find('%'), 1, path);
    EXPECT_EQ(run.status, kArchiveUnusableExitCode) << run.err;
    EXPECT_EQ(lineCount(run.err), 1) << run.err;
    EXPECT_EQ(run.err.compare(0, expected.size(), expected), 0) << run.err;
    // The player's line is in the debug log's file too.
    EXPECT_NE(run.log.find(run.err), std::string::npos) << run.log;
  }
}

// The debug log stays on standard output and no file is made, unless
// NIGHTFOLD_LOG=file asks for its file under the user's state folder
// (started afresh each run); a file that cannot be made is said on standard
// error and the log stays on standard output. Standard error carries the
// player's lines only, and standard output never repeats them.
TEST(ProgramStart, TheDebugLogIsOnStandardOutputUnlessItsFileIsAskedFor) {
  testdata::ScopedDeviceFolders folders;
  folders.installArchive(demoArchive());
  const char* debugLines[] = {"InitInstance: SHFullscreen returned 1.", "new MemoryManagers", "Application::startApp",
                              "Application::destoryMIDlet"};
  const std::string closing = "nightfold: 5 frames presented, closing\n";
  // A file where the state folder should be: no folder can be made in it.
  const fs::path blocked = folders.tmpdir() / "state-is-a-file";
  std::ofstream(blocked) << "not a folder\n";
  struct Case {
    const char* what;
    std::map<std::string, std::string> settings;
    bool toFile;
    std::string err;
  } cases[] = {
      {"no setting", {}, false, closing},
      {"another value", {{"NIGHTFOLD_LOG", "terminal"}}, false, closing},
      {"the file asked for", {{"NIGHTFOLD_LOG", "file"}}, true, closing},
      {"a file that cannot be made",
       {{"NIGHTFOLD_LOG", "file"}, {"XDG_STATE_HOME", blocked.string()}},
       false,
       "nightfold: NIGHTFOLD_LOG=file: cannot write the debug log to " +
           (blocked / "Vantorel/Nightfold/log.txt").string() + ": Not a directory; it stays on standard output\n" +
           closing},
      {"no folder for the file",
       {{"NIGHTFOLD_LOG", "file"}, {"XDG_STATE_HOME", ""}, {"HOME", ""}},
       false,
       "nightfold: NIGHTFOLD_LOG=file: no folder for the debug log (neither XDG_STATE_HOME nor HOME names one); it "
       "stays on standard output\n" + closing},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(stateHome());
    if (c.toFile) {
      fs::create_directories(debugLogFile().parent_path());
      std::ofstream(debugLogFile()) << "the last run's log\n";
    }
    c.settings["NIGHTFOLD_PROGRAM_FILES"] = folders.programFiles().string();
    c.settings["NIGHTFOLD_VIDEO"] = "headless";
    c.settings["NIGHTFOLD_CLOSE_AFTER_FRAMES"] = "5";
    ProgramRun run = runProgram(folders.tmpdir(), c.settings);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, c.err);
    const std::string& debug = c.toFile ? run.log : run.out;
    for (const char* line : debugLines) EXPECT_NE(debug.find(line), std::string::npos) << line << "\n" << debug;
    if (c.toFile) {
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.log.find("the last run's log"), std::string::npos) << run.log;
    } else {
      EXPECT_FALSE(fs::exists(stateHome()));
      EXPECT_EQ(run.out.find("nightfold: "), std::string::npos) << run.out;
    }
  }
}

// ---- In the process ------------------------------------------------------------

TEST_F(ShellTest, TermSignalClosesLikeTheWindowsCloseBox) {
  for (int signal : {SIGTERM, SIGINT}) {
    recorder().clear();
    platform::headless::reset();
    startShell();
    kill(getpid(), signal);
    EXPECT_EQ(shellMainLoop(), 0);
    EXPECT_EQ(recorder().count("destroyApp true"), 1) << signal;
    EXPECT_EQ(recorder().count("finalize"), 1) << signal;
    EXPECT_FALSE(platform::windowExists());
    // Without the window the signals have their default actions again.
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
  }
}

TEST_F(ShellTest, ASecondCopySaysItBroughtTheGameToTheFront) {
  startShell();
  platform::showWindow(platform::kShowMinimized);
  ProgramRun run = runProgram(folders.tmpdir(), {{"NIGHTFOLD_VIDEO", "headless"},
                                          {"NIGHTFOLD_INSTANCE", std::getenv("NIGHTFOLD_INSTANCE")}});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "nightfold: the game is already running; its window was brought to the front\n");
  turn();
  EXPECT_TRUE(platform::isForeground());
}

}  // namespace
