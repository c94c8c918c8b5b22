// The MIDlet base: application properties from "app.jad", System's
// properties, notifyDestroyed and platformRequest.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "core/array.h"
#include "core/classlib/java_lang_System.h"
#include "core/classlib/java_util_Hashtable.h"
#include "core/string.h"
#include "tests/support/log_capture.h"
#include "tests/support/shell_fixture.h"

namespace {

using namespace shelltest;

// Each byte becomes one character through initFromLatin1, so byte 0xE9 reads back as é.
String* latin1(const std::string& bytes) {
  ByteArray* array = newByteArray(static_cast<int32_t>(bytes.size()));
  for (size_t i = 0; i < bytes.size(); ++i) array->elements()[i] = static_cast<int8_t>(bytes[i]);
  String* s = rawNew<String>();
  s->initFromLatin1(array, 0, array->length);
  return s;
}

// A null String yields an empty text.
std::u16string text(String* s) {
  std::u16string out;
  for (int32_t i = 0; s && i < s->length(); ++i) out += s->units[i];
  return out;
}

// nullopt means the table has no entry for key.
std::optional<std::u16string> lookup(java_util_Hashtable* table, const char* key) {
  Object* value = table->get(newStringFromCString(key));
  if (!value) return std::nullopt;
  return text(static_cast<String*>(value));
}

using MidletTest = ShellTest;

// Each line gives one entry: the key is the text before that line's first colon and the value the
// text after it, both trimmed of blanks and tabs. Lines with no colon and empty lines are skipped,
// CR LF and LF both end a line, an empty value is kept, and a later duplicate key replaces the
// earlier one.
TEST_F(MidletTest, DescriptorLinesBecomeProperties) {
  startShell();
  struct Case {
    std::string descriptor;
    std::map<std::string, std::optional<std::u16string>> expected;  // nullopt: absent
    int32_t size;
  } cases[] = {
      {"A: 1\r\nB:two", {{"A", u"1"}, {"B", u"two"}, {"C", std::nullopt}}, 2},
      {"url: x:y\n", {{"url", u"x:y"}}, 1},
      {"no colon here\nk: v\n", {{"k", u"v"}, {"no colon here", std::nullopt}}, 1},
      {"first line\nsecond: x", {{"second", u"x"}}, 1},  // the colon of a later line is not this line's
      {"\n\r\n\nk: v", {{"k", u"v"}}, 1},
      {"k: 1\nk: 2\n", {{"k", u"2"}}, 1},
      {"name: caf\xe9\n", {{"name", u"caf\u00e9"}}, 1},
      {"  spaced key \t:  v  \r\n", {{"spaced key", u"v"}}, 1},
      {"empty:\r\nlast:", {{"empty", u""}, {"last", u""}}, 2},
      {"", {}, 0},
      {"\r", {}, 0},
  };
  for (const Case& c : cases) {
    // A fresh table per case, so sizes count only that descriptor's entries.
    auto* table = newInstance<java_util_Hashtable>(11);
    parseAppDescriptor(table, latin1(c.descriptor));
    EXPECT_EQ(table->size(), c.size) << c.descriptor;
    for (const auto& [key, value] : c.expected) EXPECT_EQ(lookup(table, key.c_str()), value) << c.descriptor << " / " << key;
  }
}

// Names are matched with case; a missing or null name yields the string "PROPERTY VALUE EMPTY",
// not null.
TEST_F(MidletTest, AppPropertiesComeFromTheArchiveAndMissingOnesReadEmpty) {
  startShell();
  EXPECT_EQ(text(midlet()->getAppProperty(newStringFromCString("MIDlet-Name"))), u"Nightfold");
  EXPECT_EQ(text(midlet()->getAppProperty(newStringFromCString("midlet-name"))), u"PROPERTY VALUE EMPTY");
  EXPECT_EQ(text(midlet()->getAppProperty(nullptr)), u"PROPERTY VALUE EMPTY");
  EXPECT_EQ(javax_microedition_midlet_MIDlet::getMidlet(), midlet());
}

// An archive without a descriptor leaves the property table empty.
TEST_F(MidletTest, NoDescriptorMeansNoProperties) {
  folders.installArchive(testdata::ArchiveWriter().add(u"other.bin", {1, 2}).build());
  startShell();
  EXPECT_EQ(midlet()->m_properties->size(), 0);
  EXPECT_EQ(text(midlet()->getAppProperty(newStringFromCString("MIDlet-Name"))), u"PROPERTY VALUE EMPTY");
}

// The media version is always answered as 1.0, even with another value in the table; other keys
// come from the table, and missing ones read "PROPERTY VALUE EMPTY".
TEST_F(MidletTest, SystemPropertiesAnswerTheMediaVersionFirst) {
  startShell();
  java_util_Hashtable* properties = getStaticClass()->java_lang_System.properties;
  ASSERT_NE(properties, nullptr);
  properties->put(newStringFromCString("microedition.media.version"), newStringFromCString("2.0"));
  properties->put(newStringFromCString("microedition.platform"), newStringFromCString("Nightfold"));
  EXPECT_EQ(text(java_lang_System::getProperty(newStringFromCString("microedition.media.version"))), u"1.0");
  EXPECT_EQ(text(java_lang_System::getProperty(newStringFromCString("microedition.platform"))), u"Nightfold");
  EXPECT_EQ(text(java_lang_System::getProperty(newStringFromCString("nothing"))), u"PROPERTY VALUE EMPTY");
}

// notifyDestroyed clears m_running, so the main loop returns 0 after calling destroyApp(true)
// once, and the application is gone.
TEST_F(MidletTest, NotifyDestroyedEndsTheMainLoop) {
  startShell();
  midlet()->notifyDestroyed();
  EXPECT_EQ(getApplicationImpl()->m_running, 0);
  EXPECT_EQ(shellMainLoop(), 0);
  EXPECT_EQ(recorder().count("destroyApp true"), 1);
  EXPECT_EQ(getApplication(), nullptr);
}

// platformRequest returns false in every case. It minimises the window first, so pauseApp comes
// before anything else. Yes opens the URL whole and leaves the window in the background; no brings
// it back, hides the input panel once and calls showNotify once.
TEST_F(MidletTest, PlatformRequestAsksMinimisedAndOpensTheLinkOnlyOnYes) {
  platform::overrideUserInterfaceLanguage(7);
  startShell();
  struct Case {
    int answer;
    std::string url;
  } cases[] = {{platform::kAnswerNo, "http://example.com/a"},
               {platform::kAnswerYes, "http://example.com/a b;$(x)"},
               {platform::kAnswerYes, "http://example.com/" + std::string(281, 'q')}};
  for (const Case& c : cases) {
    platform::bringToFront();
    platform::headless::reset();
    platform::headless::setQuestionAnswer(c.answer);
    recorder().clear();
    EXPECT_FALSE(midlet()->platformRequest(newStringFromCString(c.url.c_str()))) << c.url;
    EXPECT_EQ(platform::headless::questionsAsked(), 1);
    EXPECT_EQ(platform::headless::lastQuestion(), u"M\u00f6chtest du eine Internetverbindung herstellen?");
    EXPECT_EQ(platform::headless::lastQuestionTitle(), u"Nightfold");
    EXPECT_EQ(platform::headless::showCommands().front(), platform::kShowMinimized);
    EXPECT_EQ(recorder().indexOf("pauseApp"), 0);  // minimised: the game pauses
    if (c.answer == platform::kAnswerYes) {
      EXPECT_EQ(platform::headless::openedUrls(), std::vector<std::string>{c.url});
      EXPECT_FALSE(platform::isForeground());
      EXPECT_EQ(platform::headless::inputPanelHides(), 0);
    } else {
      EXPECT_TRUE(platform::headless::openedUrls().empty());
      EXPECT_TRUE(platform::isForeground());
      EXPECT_EQ(platform::headless::inputPanelHides(), 1);
      EXPECT_EQ(recorder().count("showNotify"), 1);
    }
  }
  // The 19 characters of the prefix plus 281 make 300, so a long URL is passed on unshortened.
  EXPECT_EQ(cases[2].url.size(), 300u);
  platform::headless::reset();
  // A null URL asks nothing.
  EXPECT_FALSE(midlet()->platformRequest(nullptr));
  EXPECT_EQ(platform::headless::questionsAsked(), 0);
  platform::overrideUserInterfaceLanguage(-1);
}

}  // namespace
