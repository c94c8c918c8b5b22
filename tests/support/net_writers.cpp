/*
 * Assembles HTTP response text with CRLF line ends, and prefixes it with the byte the fuzz target
 * reads as its receive size.
 */
#include "tests/support/net_writers.h"

namespace netwriters {

std::string httpResponse(const std::string& statusLine, const std::vector<std::pair<std::string, std::string>>& fields,
                         const std::string& body) {
  std::string out = statusLine + "\r\n";
  for (const auto& [name, value] : fields) out += name + ": " + value + "\r\n";
  out += "\r\n";
  out += body;
  return out;
}

std::string httpFuzzInput(unsigned char chunkSelector, const std::string& response) {
  // Selector 0 gives one-byte receives and 255 gives 256-byte ones.
  return std::string(1, static_cast<char>(chunkSelector)) + response;
}

}  // namespace netwriters
