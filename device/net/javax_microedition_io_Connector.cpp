/*
 * Opens connection objects by URL prefix. openNative checks the text and builds an
 * HttpConnectionImpl or SocketConnectionImpl; open turns any pending exception into null. The
 * stream methods open in READ or WRITE mode and ask the connection's queryInterface for the input
 * or output interface, whose entry gives the data stream.
 */
#include "device/net/javax_microedition_io_Connector.h"

#include "core/classlib/java_lang_Throwable.h"
#include "core/exceptions.h"
#include "core/log.h"
#include "core/string.h"
#include "core/trace.h"
#include "device/net/HttpConnectionImpl.h"
#include "device/net/SocketConnectionImpl.h"
#include "device/net/connection_url.h"
#include "device/net/javax_microedition_io_Connection.h"

namespace {

// Whether s starts with the narrow text (exact case).
bool startsWithText(String* s, const char* prefix) {
  int32_t i = 0;
  for (; prefix[i]; ++i) {
    // The length test comes first so a text shorter than the prefix stops before reading past its
    // units; each narrow byte is compared as unsigned char.
    if (i >= s->length() || s->units[i] != static_cast<unsigned char>(prefix[i])) return false;
  }
  return true;
}

// Whether the scheme (the text before "://") is "https" in any case.
bool isHttps(String* s, int32_t end) {
  static constexpr char16_t kHttps[] = u"https";
  // end is the index of "://", so only a five-unit scheme can match; units A to Z are lowered by
  // adding 32, so "HTTPS" matches and "httpx" does not.
  if (end != 5) return false;
  for (int32_t i = 0; i < 5; ++i) {
    char16_t c = s->units[i];
    if ((c >= u'A' && c <= u'Z' ? c + 32 : c) != kHttps[i]) return false;
  }
  return true;
}

}  // namespace

Object* javax_microedition_io_Connector::openNative(String* url, int32_t mode, bool timeouts) {
  if (isNullOrCollected(url)) {
    reportFailure("ParseConnectionURL");
    return nullptr;
  }
  // An "https" URL also passes the "http" test and is caught later by isHttps.
  bool http = startsWithText(url, "http");
  if (!http && !startsWithText(url, "socket")) return nullptr;
  // The separator is checked only after the prefix tests, so an unknown scheme gives null with no
  // report.
  int32_t end = findSchemeSeparator(url);
  if (end < 0) {
    reportFailure("ParseConnectionURL");
    return nullptr;
  }
  if (!http) return newInstance<SocketConnectionImpl>(url, mode, timeouts);
  if (isHttps(url, end)) {
    debugLog("Connector: https is not served (it would go out in clear text)");
    return nullptr;
  }
  return newInstance<HttpConnectionImpl>(url, mode, timeouts);
}

Object* javax_microedition_io_Connector::open(String* name) { return open(name, READ_WRITE); }

Object* javax_microedition_io_Connector::open(String* name, int32_t mode) {
  Object* connection = openNative(name, mode, false);
  // Any exception that openNative left pending makes open give null instead of the object.
  if (testPendingException(1)) return nullptr;
  return connection;
}

java_io_DataInputStream* javax_microedition_io_Connector::openDataInputStream(String* name) {
  Object* c = open(name, READ);
  if (testPendingException(1)) return nullptr;
  // Null from open (an unknown scheme or refused https) and a connection without the interface
  // both end in the IOException below.
  auto* in = c ? static_cast<javax_microedition_io_InputConnection*>(
                     c->queryInterface(cid::javax_microedition_io_InputConnection))
               : nullptr;
  if (!in) {
    throwNew<java_io_IOException>();
    return nullptr;
  }
  // The stream, and any exception, come straight from the connection's entry 2.
  return in->openDataInputStream();
}

java_io_DataOutputStream* javax_microedition_io_Connector::openDataOutputStream(String* name) {
  Object* c = open(name, WRITE);
  if (testPendingException(1)) return nullptr;
  auto* out = c ? static_cast<javax_microedition_io_OutputConnection*>(
                      c->queryInterface(cid::javax_microedition_io_OutputConnection))
                : nullptr;
  if (!out) {
    throwNew<java_io_IOException>();
    return nullptr;
  }
  return out->openDataOutputStream();
}

java_io_DataInputStream* javax_microedition_io_Connector::openInputStream(String* name) {
  // Forwards to the data-stream opener, so the result is a DataInputStream.
  return openDataInputStream(name);
}

java_io_DataOutputStream* javax_microedition_io_Connector::openOutputStream(String* name) {
  return openDataOutputStream(name);
}
