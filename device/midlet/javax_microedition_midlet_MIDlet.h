#pragma once
// javax_microedition_midlet_MIDlet: the base of the application's MIDlet.
// It holds the application properties read from the resource "app.jad",
// ends the application (notifyDestroyed) and opens web links in the
// platform browser (platformRequest). The lifecycle operations (slots 7 to
// 9) are the subclass's; the shell calls them.

#include <cstdint>

#include "core/object.h"

class String;
class java_util_Hashtable;

class javax_microedition_midlet_MIDlet : public Object {
 public:
  static constexpr uint16_t kClassId = cid::javax_microedition_midlet_MIDlet;

  // Slot 6: the property's value, else a new "PROPERTY VALUE EMPTY".
  virtual String* getAppProperty(String* key);
  virtual void startApp() {}                  // slot 7
  virtual void pauseApp() {}                  // slot 8
  virtual void destroyApp(bool /*unconditional*/) {}  // slot 9

  void initFields();
  // The application properties from the descriptor.
  void construct();

  // Ends the main loop and so the application; returns at once.
  void notifyDestroyed();
  // Asks the user whether to connect and opens the URL in the browser on
  // Yes. Always false: the MIDlet need not end first. A null URL answers
  // false without asking.
  bool platformRequest(String* url);

  // The running MIDlet (the static set at start-up).
  static javax_microedition_midlet_MIDlet* getMidlet();
  // Present; nothing calls them.
  void resumeRequest() {}
  void notifyPaused() {}
  int32_t checkPermission(String* /*permission*/) { return 0; }

  java_util_Hashtable* m_properties;
};

// The lines "key: value" of descriptor text put into the table: the colon
// is looked for within the line only; lines without one (and empty lines)
// are skipped; a '\r' before the line end is dropped; key and value are
// trimmed; a later line replaces an earlier value of the same key.
void parseAppDescriptor(java_util_Hashtable* properties, String* text);
// The resource "app.jad" as ISO-8859-1 text; null when it is missing.
String* readAppDescriptor();
