#pragma once
// Server responses for the network tests and the HTTP fuzz corpus.

#include <string>
#include <utility>
#include <vector>

namespace netwriters {

// "<statusLine>\r\n", one "name: value\r\n" per field, "\r\n", the body.
std::string httpResponse(const std::string& statusLine, const std::vector<std::pair<std::string, std::string>>& fields,
                         const std::string& body);

// A fuzz input of the http_response target: the first byte chooses how many
// bytes each receive hands over (byte + 1), the rest is the response.
std::string httpFuzzInput(unsigned char chunkSelector, const std::string& response);

}  // namespace netwriters
