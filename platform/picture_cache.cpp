// SPDX-License-Identifier: MIT
#include "platform/picture_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <zstd.h>
#endif

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

#include "platform/crypto.h"
#include "platform/work_pool.h"

namespace tk {

namespace fs = std::filesystem;

namespace {
// A file: this line, the width and height as two 32-bit numbers, the compressed sizes of the
// RGBA bytes cut into kPieces equal runs (the last taking what is left over) as 32-bit numbers,
// each run compressed on its own with zstd, then a SHA-1 in 40 hexadecimal digits: that of the
// head and the SHA-1s (in hexadecimal) of the compressed runs. The runs are checked and
// unpacked side by side, so that a background read back costs a millisecond or two.
constexpr char kMagic[] = "tronkel picture 3\n";
constexpr size_t kMagicSize = sizeof(kMagic) - 1;
constexpr size_t kDigestSize = 40;
constexpr int kPieces = 8;
constexpr size_t kHeadSize = kMagicSize + 8 + 4 * kPieces;
// zstd's own default: a tenth of the pictures' size or less, and unpacked as fast as a plain
// copy is read and checked.
constexpr int kLevel = 3;
constexpr const char* kSuffix = ".pic";
}  // namespace

PictureCache::PictureCache(fs::path root, const std::string& build, uintmax_t capBytes)
    : root_(root), dir_(root / ("pictures-" + build)), cap_(capBytes) {
  std::error_code ec;
  fs::create_directories(dir_, ec);
  for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.rfind("pictures-", 0) == 0 && it->path() != dir_) {
      std::error_code gone;
      fs::remove_all(it->path(), gone);
    }
  }
}

fs::path PictureCache::defaultRoot() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && *xdg) return fs::path(xdg) / "tronkel";
  const char* home = std::getenv("HOME");
  return fs::path(home ? home : "") / ".cache" / "tronkel";
}

std::string PictureCache::thisBuild() {
  // The program file's size, time and place on disk change with every build of it.
  struct stat st {};
  if (stat("/proc/self/exe", &st) != 0) return TRONKEL_VERSION;
  return std::string(TRONKEL_VERSION) + "-" + std::to_string(st.st_size) + "-" +
         std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + "-" +
         std::to_string(st.st_ino);
}

fs::path PictureCache::file(const std::string& sprite, int frame) const {
  return dir_ / (sprite + "-" + std::to_string(frame) + kSuffix);
}

namespace {
size_t runOf(const Image& img) { return img.rgba.size() / kPieces; }
size_t lengthOf(const Image& img, int i) {
  return i + 1 < kPieces ? runOf(img) : img.rgba.size() - runOf(img) * (kPieces - 1);
}

std::string digestOf(std::string_view head, const std::array<std::string, kPieces>& sums) {
  std::string all;
  for (const std::string& p : sums) all += p;
  return sha1Hex({head, all});
}
}  // namespace

#ifdef __EMSCRIPTEN__
// A page keeps no pictures on disk: the browser caches the program itself, and the pictures are
// painted anew on each visit.
bool PictureCache::load(const std::string&, int, Image&) const { return false; }
bool PictureCache::store(const std::string&, int, const Image&) const { return false; }
#else
bool PictureCache::load(const std::string& sprite, int frame, Image& img) const {
  const fs::path path = file(sprite, frame);
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  char head[kHeadSize];
  uint32_t size[2] = {uint32_t(img.w), uint32_t(img.h)};
  if (!in.read(head, sizeof head) || std::memcmp(head, kMagic, kMagicSize) != 0 ||
      std::memcmp(head + kMagicSize, size, 8) != 0)
    return false;
  std::array<uint32_t, kPieces> packed;
  std::memcpy(packed.data(), head + kMagicSize + 8, sizeof packed);
  size_t total = 0;
  for (uint32_t n : packed) {
    if (n > ZSTD_compressBound(runOf(img) + kPieces)) return false;  // not a file of ours
    total += n;
  }
  std::string body(total + kDigestSize, '\0');
  if (!in.read(body.data(), std::streamsize(body.size())) || in.peek() != EOF) return false;
  // Each run is checked and unpacked straight into the picture; should any prove damaged, the
  // picture is cleared again for painting.
  std::array<size_t, kPieces> at{};
  for (int i = 1; i < kPieces; ++i) at[size_t(i)] = at[size_t(i - 1)] + packed[size_t(i - 1)];
  std::array<std::string, kPieces> sums;
  std::array<bool, kPieces> whole{};
  inBands(kPieces, double(img.w) * img.h, [&](int from, int to) {
    for (int i = from; i < to; ++i) {
      std::string_view run(body.data() + at[size_t(i)], packed[size_t(i)]);
      sums[size_t(i)] = sha1Hex({run});
      size_t n = lengthOf(img, i);
      size_t got =
          ZSTD_decompress(img.rgba.data() + runOf(img) * size_t(i), n, run.data(), run.size());
      whole[size_t(i)] = !ZSTD_isError(got) && got == n;
    }
  });
  bool ok = std::all_of(whole.begin(), whole.end(), [](bool b) { return b; }) &&
            digestOf(std::string_view(head, sizeof head), sums) ==
                std::string_view(body.data() + total, kDigestSize);
  if (!ok) {
    std::fill(img.rgba.begin(), img.rgba.end(), uint8_t(0));
    return false;
  }
  // Used now: the last to go when the folder grows past its cap.
  ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0);
  return true;
}

bool PictureCache::store(const std::string& sprite, int frame, const Image& img) const {
  std::array<std::string, kPieces> runs, sums;
  std::array<bool, kPieces> packedOk{};
  inBands(kPieces, double(img.w) * img.h, [&](int from, int to) {
    for (int i = from; i < to; ++i) {
      size_t n = lengthOf(img, i);
      std::string& out = runs[size_t(i)];
      out.resize(ZSTD_compressBound(n));
      size_t got = ZSTD_compress(out.data(), out.size(), img.rgba.data() + runOf(img) * size_t(i),
                                 n, kLevel);
      packedOk[size_t(i)] = !ZSTD_isError(got);
      out.resize(packedOk[size_t(i)] ? got : 0);
      sums[size_t(i)] = sha1Hex({out});
    }
  });
  if (!std::all_of(packedOk.begin(), packedOk.end(), [](bool b) { return b; })) return false;
  char head[kHeadSize];
  uint32_t size[2] = {uint32_t(img.w), uint32_t(img.h)};
  std::memcpy(head, kMagic, kMagicSize);
  std::memcpy(head + kMagicSize, size, 8);
  for (int i = 0; i < kPieces; ++i) {
    uint32_t n = uint32_t(runs[size_t(i)].size());
    std::memcpy(head + kMagicSize + 8 + 4 * size_t(i), &n, 4);
  }
  std::string digest = digestOf(std::string_view(head, sizeof head), sums);
  // Written aside and renamed into place: a reader never sees half a file.
  fs::path target = file(sprite, frame), part = target;
  part += ".part" + std::to_string(getpid());
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(head, sizeof head);
    for (const std::string& r : runs) out.write(r.data(), std::streamsize(r.size()));
    out.write(digest.data(), std::streamsize(digest.size()));
    out.close();
    if (!out) {
      std::error_code ec;
      fs::remove(part, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(part, target, ec);
  if (ec) {
    fs::remove(part, ec);
    return false;
  }
  trim();
  return true;
}

#endif

void PictureCache::trim() const {
  std::lock_guard<std::mutex> one(trimming_);
  struct Kept {
    fs::file_time_type used;
    uintmax_t bytes;
    fs::path path;
  };
  std::vector<Kept> pictures;
  uintmax_t total = 0;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code e;
    if (!it->is_regular_file(e)) continue;
    uintmax_t bytes = it->file_size(e);
    if (e) continue;
    total += bytes;
    if (it->path().extension() == kSuffix)
      pictures.push_back({it->last_write_time(e), bytes, it->path()});
  }
  if (total <= cap_) return;
  std::sort(pictures.begin(), pictures.end(),
            [](const Kept& a, const Kept& b) { return a.used < b.used; });
  for (const Kept& k : pictures) {
    if (total <= cap_) break;
    std::error_code e;
    if (fs::remove(k.path, e)) total -= k.bytes;
  }
}

}  // namespace tk
