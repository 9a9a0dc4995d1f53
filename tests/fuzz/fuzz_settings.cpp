// SPDX-License-Identifier: MIT
// The settings file: any text is taken or refused with one line; what is taken keeps a valid
// cipher key and server secret.
#include "platform/settings.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tk::Settings s = tk::Settings::defaults();
  std::string error;
  if (s.loadJson(tronkel::fuzz::text(data, size), error)) {
    tronkel::fuzz::require(tk::Settings::validCipherKey(s.cipher_key), "a valid cipher key");
    tronkel::fuzz::require(tk::Settings::validServerSecret(s.server_secret), "a valid secret");
  } else {
    tronkel::fuzz::require(!error.empty(), "a refusal says why");
  }
  return 0;
}
