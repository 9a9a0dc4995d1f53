#include "platform/picture_cache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/crypto.h"

namespace tk {

namespace fs = std::filesystem;

namespace {
// A file: this line, the width and height as two 32-bit numbers, the RGBA bytes, then the
// SHA-1 of everything before it in 40 hexadecimal digits.
constexpr char kMagic[] = "tronkel picture 1\n";
constexpr size_t kMagicSize = sizeof(kMagic) - 1;
constexpr size_t kDigestSize = 40;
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

bool PictureCache::load(const std::string& sprite, int frame, Image& img) const {
  std::ifstream in(file(sprite, frame), std::ios::binary);
  if (!in) return false;
  size_t body = kMagicSize + 8 + img.rgba.size();
  std::string bytes(body + kDigestSize, '\0');
  if (!in.read(bytes.data(), std::streamsize(bytes.size())) || in.peek() != EOF) return false;
  uint32_t size[2] = {uint32_t(img.w), uint32_t(img.h)};
  if (bytes.compare(0, kMagicSize, kMagic) != 0 ||
      std::memcmp(bytes.data() + kMagicSize, size, 8) != 0)
    return false;
  std::string digest = bytes.substr(body);
  bytes.resize(body);
  if (sha1Hex(bytes) != digest) return false;
  std::memcpy(img.rgba.data(), bytes.data() + kMagicSize + 8, img.rgba.size());
  return true;
}

bool PictureCache::store(const std::string& sprite, int frame, const Image& img) const {
  std::string bytes(kMagic);
  uint32_t size[2] = {uint32_t(img.w), uint32_t(img.h)};
  bytes.append(reinterpret_cast<const char*>(size), 8);
  bytes.append(reinterpret_cast<const char*>(img.rgba.data()), img.rgba.size());
  bytes += sha1Hex(bytes);
  // Written aside and renamed into place: a reader never sees half a file.
  fs::path target = file(sprite, frame), part = target;
  part += ".part" + std::to_string(getpid());
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (!out.write(bytes.data(), std::streamsize(bytes.size()))) {
      out.close();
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
