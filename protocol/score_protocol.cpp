// SPDX-License-Identifier: MIT
#include "protocol/score_protocol.h"

#include "platform/crypto.h"

namespace tronkel::protocol {

// Builds one table row as text: rank "1", id 42, name "Ana" and score 300 give "1-42-QW5h-300|",
// only the name being encoded.
std::string tableRow(const std::string& rank, int64_t id, const std::string& name, int64_t score) {
  std::string row = rank;
  row += kFieldSeparator;
  row += std::to_string(id);
  row += kFieldSeparator;
  row += tk::base64Encode(name);
  row += kFieldSeparator;
  row += std::to_string(score);
  row += kRowEnd;
  return row;
}

}  // namespace tronkel::protocol
