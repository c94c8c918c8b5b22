/*
 * Fills a Hashtable with the "key: value" lines of the resource "app.jad" when the MIDlet is
 * built. getAppProperty answers from that table, and System.getProperty answers from the system
 * table. Both return a new placeholder string for a missing key. notifyDestroyed clears the
 * application's running flag. platformRequest asks the user before handing a link to the browser.
 */
#include "device/midlet/javax_microedition_midlet_MIDlet.h"

#include <cerrno>
#include <string>

#include "core/array.h"
#include "core/classlib/java_lang_System.h"
#include "core/classlib/java_util_Hashtable.h"
#include "core/log.h"
#include "core/statics.h"
#include "core/string.h"
#include "core/threads.h"
#include "device/io/file_streams.h"
#include "device/io/resource_archive.h"
#include "device/shell/application.h"
#include "device/shell/shell.h"
#include "platform/window.h"

namespace {
// The bucket count given to the properties Hashtable.
constexpr int32_t kPropertyBuckets = 11;
const char* const kEmptyProperty = "PROPERTY VALUE EMPTY";
}  // namespace

void javax_microedition_midlet_MIDlet::initFields() {
  m_properties = nullptr;
  registerReferenceFields(this, {&m_properties});
}

void javax_microedition_midlet_MIDlet::construct() {
  initFields();
  Object::construct();
  m_properties = newInstance<java_util_Hashtable>(kPropertyBuckets);
  String* text = readAppDescriptor();
  // A missing or empty descriptor leaves the table empty. A failed table allocation leaves
  // m_properties null, so every lookup gives the placeholder.
  if (!text || text->length() == 0 || !m_properties) return;
  parseAppDescriptor(m_properties, text);
}

String* javax_microedition_midlet_MIDlet::getAppProperty(String* key) {
  // A null key also yields the placeholder, newly allocated on each call.
  Object* value = m_properties && key ? m_properties->get(key) : nullptr;
  if (value) return static_cast<String*>(value);
  return newStringFromCString(kEmptyProperty);
}

// Only the flag is cleared; the main loop sees it later.
void javax_microedition_midlet_MIDlet::notifyDestroyed() { getApplicationImpl()->m_running = 0; }

bool javax_microedition_midlet_MIDlet::platformRequest(String* url) {
  if (!url) return false;
  std::u16string link;
  for (int32_t i = 0; i < url->length(); ++i) link += url->units[i];
  // The window is minimised before the question; only a No answer brings it back here.
  platform::showWindow(platform::kShowMinimized);
  std::u16string question = getLocalizedText(8);
  const int answer = runParked([&question] { return platform::askYesNo(question, u"Nightfold"); });
  // Any answer other than Yes restores the window and the input panel's hidden state and sends
  // nothing.
  if (answer != platform::kAnswerYes) {
    platform::bringToFront();
    platform::hideInputPanel();
    return false;
  }
  if (!platform::openBrowser(link)) {
    debugLog("\njavax_microedition_midlet_MIDlet::platformRequest: g_CallBrowser() Error: %d", errno);
  }
  // Yes and a failed browser launch both return false; a launch failure is only logged with errno.
  return false;
}

javax_microedition_midlet_MIDlet* javax_microedition_midlet_MIDlet::getMidlet() {
  StaticClass* statics = getStaticClass();
  return statics ? statics->javax_microedition_midlet_MIDlet.midlet.get() : nullptr;
}

void parseAppDescriptor(java_util_Hashtable* properties, String* text) {
  const int32_t length = text->length();
  int32_t pos = 0;
  while (pos < length) {
    // No further newline gives the text length, so the last line needs no terminator.
    int32_t eol = text->indexOfChar('\n', pos);
    if (eol < 0) eol = length;
    int32_t colon = text->indexOfChar(':', pos);
    // A colon past the line end belongs to a later line. For "A\nB: 1", the first line has eol 1
    // and colon 3 and is skipped.
    if (colon >= 0 && colon < eol) {
      int32_t end = eol;
      // For "K: v\r", end moves back over the '\r'. The test end > colon + 1 keeps end from
      // passing the colon.
      if (end > colon + 1 && text->units[end - 1] == u'\r') --end;
      String* key = text->substring(pos, colon);
      key = key ? key->trim() : nullptr;
      String* value = text->substring(colon + 1, end);
      value = value ? value->trim() : nullptr;
      if (key && value) properties->put(key, value);
    }
    // After the last line, eol equals length, so pos goes past it and the loop ends.
    pos = eol + 1;
  }
}

String* readAppDescriptor() {
  String* name = newStringFromCString("app.jad");
  java_io_InputStream* in = java_lang_Class::getResourceAsStream(name);
  if (!in) return nullptr;
  ByteArray* bytes = readStreamToByteArray(in);
  if (!bytes) return nullptr;
  String* text = rawNew<String>();
  // Each byte becomes one UTF-16 unit, which is ISO-8859-1 decoding.
  if (text) text->initFromLatin1(bytes, 0, bytes->length);
  return text;
}

String* java_lang_System::getProperty(String* key) {
  // This key is compared with case, unlike the media names, and always answers "1.0".
  if (key && key->equalsCString("microedition.media.version")) return newStringFromCString("1.0");
  StaticClass* statics = getStaticClass();
  java_util_Hashtable* properties = statics ? statics->java_lang_System.properties.get() : nullptr;
  Object* value = properties && key ? properties->get(key) : nullptr;
  if (value) return static_cast<String*>(value);
  return newStringFromCString(kEmptyProperty);
}
