#pragma once
// ParseConnectionURL: splits "scheme://host[:port][/path][?query]" into the
// parts a connection keeps.
//   scheme     the text before the first "://"
//   host       from there up to the port's ':' or the first '/'
//   port       the leading decimal digits after that ':' (0 when there are
//              none, or no ':'); a number beyond int32 reads as INT32_MAX
//   path       from the first '/' after the host up to the '?' or the end;
//              the empty String when there is no '/'
//   query      from the first '?' after that '/' to the end, '?' included;
//              null when there is none (a '?' before any '/' is host text)
//   reference  always null ('#' is not separated)
// The results are stored straight into the given fields.

#include <cstdint>

class String;

// The position of the first "://" in url, or -1 (also for null).
int32_t findSchemeSeparator(String* url);

// False for a null URL or one without "://": the failure is reported
// ("ParseConnectionURL" and the stack trace), the references are set to null
// and the port to 0.
bool ParseConnectionURL(String* url, String** scheme, String** host, int32_t* port, String** path, String** query,
                        String** reference);
