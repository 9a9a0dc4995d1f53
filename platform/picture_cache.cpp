#include "platform/picture_cache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>

#include "platform/crypto.h"
#include "platform/work_pool.h"

namespace tk {

namespace fs = std::filesystem;

namespace {
// A file: this line, the width and height as two 32-bit numbers, the RGBA bytes, then a
// SHA-1 in 40 hexadecimal digits: that of the line, the size and the SHA-1s (in hexadecimal) of
// the RGBA bytes cut into kPieces equal runs, the last taking what is left over. The runs are
// checked side by side, so that a background read back costs a few milliseconds.
constexpr char kMagic[] = "tronkel picture 2\n";
constexpr size_t kMagicSize = sizeof(kMagic) - 1;
constexpr size_t kDigestSize = 40;
constexpr int kPieces = 8;
}  // namespace

PictureCache::PictureCache(fs::path root, const std::string& build)
    : dir_(root / ("pictures-" + build)) {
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
  return dir_ / (sprite + "-" + std::to_string(frame) + ".rgba");
}

namespace {
std::string_view bytesOf(const Image& img) {
  return {reinterpret_cast<const char*>(img.rgba.data()), img.rgba.size()};
}

std::string digestOf(std::string_view head, const Image& img) {
  std::string_view bytes = bytesOf(img);
  const size_t run = bytes.size() / kPieces;
  std::array<std::string, kPieces> pieces;
  inBands(kPieces, double(img.w) * img.h, [&](int from, int to) {
    for (int i = from; i < to; ++i)
      pieces[size_t(i)] =
          sha1Hex({bytes.substr(run * size_t(i), i + 1 < kPieces ? run : bytes.npos)});
  });
  std::string all;
  for (const std::string& p : pieces) all += p;
  return sha1Hex({head, all});
}
}  // namespace

bool PictureCache::load(const std::string& sprite, int frame, Image& img) const {
  std::ifstream in(file(sprite, frame), std::ios::binary);
  if (!in) return false;
  // The pixels are read straight into the picture; should the file prove damaged, the picture
  // is cleared again for painting.
  char head[kMagicSize + 8], digest[kDigestSize];
  uint32_t size[2] = {uint32_t(img.w), uint32_t(img.h)};
  if (!in.read(head, sizeof head) || std::memcmp(head, kMagic, kMagicSize) != 0 ||
      std::memcmp(head + kMagicSize, size, 8) != 0)
    return false;
  bool ok =
      in.read(reinterpret_cast<char*>(img.rgba.data()), std::streamsize(img.rgba.size())) &&
      in.read(digest, kDigestSize) && in.peek() == EOF &&
      digestOf(std::string_view(head, sizeof head), img) == std::string_view(digest, kDigestSize);
  if (!ok) std::fill(img.rgba.begin(), img.rgba.end(), uint8_t(0));
  return ok;
}

bool PictureCache::store(const std::string& sprite, int frame, const Image& img) const {
  char head[kMagicSize + 8];
  uint32_t size[2] = {uint32_t(img.w), uint32_t(img.h)};
  std::memcpy(head, kMagic, kMagicSize);
  std::memcpy(head + kMagicSize, size, 8);
  std::string digest = digestOf(std::string_view(head, sizeof head), img);
  // Written aside and renamed into place: a reader never sees half a file.
  fs::path target = file(sprite, frame), part = target;
  part += ".part" + std::to_string(getpid());
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(head, sizeof head);
    out.write(reinterpret_cast<const char*>(img.rgba.data()), std::streamsize(img.rgba.size()));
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
  if (ec) fs::remove(part, ec);
  return !ec;
}

}  // namespace tk
