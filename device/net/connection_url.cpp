/*
 * Splits a connection URL into scheme, host, port, path and query using index arithmetic over the
 * String's units. findSchemeSeparator finds the first "://". ParseConnectionURL then finds the
 * first '/', a port colon before that '/', and the first '?' after it. Every index is computed
 * before the first substring is allocated.
 */
#include "device/net/connection_url.h"

#include <climits>

#include "core/string.h"
#include "core/trace.h"

namespace {

// The first index >= from (and < end) holding c, else -1. Reads the units
// directly: nothing here allocates.
int32_t find(String* s, char16_t c, int32_t from, int32_t end) {
  for (int32_t i = from; i < end; ++i) {
    if (s->units[i] == c) return i;
  }
  return -1;
}

// Adds up decimal digits until the first non-digit or the end, using 64 bits so the overflow test
// can fire; an empty digit run gives 0, and "9999999999" stops at INT32_MAX.
int32_t leadingNumber(String* s, int32_t from, int32_t end) {
  int64_t value = 0;
  for (int32_t i = from; i < end && s->units[i] >= u'0' && s->units[i] <= u'9'; ++i) {
    value = value * 10 + (s->units[i] - u'0');
    if (value > INT32_MAX) return INT32_MAX;
  }
  return static_cast<int32_t>(value);
}

}  // namespace

int32_t findSchemeSeparator(String* url) {
  if (isNullOrCollected(url)) return -1;
  // Stopping at i + 2 < length keeps the three-unit comparison inside the string.
  for (int32_t i = 0; i + 2 < url->length(); ++i) {
    if (url->units[i] == u':' && url->units[i + 1] == u'/' && url->units[i + 2] == u'/') return i;
  }
  return -1;
}

bool ParseConnectionURL(String* url, String** scheme, String** host, int32_t* port, String** path, String** query,
                        String** reference) {
  *scheme = *host = *path = *query = *reference = nullptr;
  *port = 0;
  int32_t s = findSchemeSeparator(url);
  if (s < 0) {
    reportFailure("ParseConnectionURL");
    return false;
  }
  int32_t length = url->length();
  int32_t h = s + 3;
  int32_t slash = find(url, u'/', h, length);
  // With no '/', the host runs to the end and the path is the empty substring (length, length).
  if (slash < 0) slash = length;
  // The colon is searched only before the slash, so a ':' in the path is never read as a port.
  int32_t colon = find(url, u':', h, slash);
  int32_t hostEnd = colon < 0 ? slash : colon;
  int32_t portValue = colon < 0 ? 0 : leadingNumber(url, colon + 1, slash);
  int32_t q = slash < length ? find(url, u'?', slash + 1, length) : -1;
  int32_t pathEnd = q < 0 ? length : q;

  // Each substring reads the URL's units afresh after the previous allocation.
  *scheme = url->substring(0, s);
  *host = url->substring(h, hostEnd);
  *port = portValue;
  *path = url->substring(slash, pathEnd);
  if (q >= 0) *query = url->substring(q, length);
  return true;
}
