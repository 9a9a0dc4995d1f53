// SPDX-License-Identifier: MIT
// The table text of the server: cut into rows and fields and drawn as columns.
#include "leaderboard/tabla_puntajes.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tronkel;
  Session& s = fuzz::session("rm_menu");
  const std::string input = fuzz::text(data, size);
  // The first byte picks a separator and whether empty pieces go.
  std::string separator = size > 0 && data[0] % 3 == 0   ? "|"
                          : size > 0 && data[0] % 3 == 1 ? "-"
                                                         : "||";
  auto pieces = string_split_online(separator, input, size > 0 ? data[0] & 4 : 0);
  size_t total = 0;
  for (const auto& p : pieces) total += p.size();
  fuzz::require(total <= input.size(), "the pieces hold no more than the text");
  s.canvas().beginFrame(0, 0);
  draw_text_highscore(s.canvas(), 100, 100, "Nombre", "Puntaje", input, 57, tk::Color{255, 0, 0});
  s.canvas().endFrame();
  return 0;
}
