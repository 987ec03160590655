// Aliases for native paths that code page 932 cannot hold (a name such as
// "café.dxf", or bytes that are neither UTF-8 nor code page 932): the engine
// gets a path it can hold, /rakfel-alias/<k>/<name>, where <k> stands for the
// native folder and <name> for the native name with "_" for each character
// it lacks. The table lives for the process and maps both ways, so every
// file call and every child's argument reaches the real file.
#include <unistd.h>

#include <atomic>
#include <climits>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "RkPlatform.h"
#include "platform_internal.h"

namespace {

constexpr const char* kAliasRoot = "/rakfel-alias/";
constexpr size_t kAliasNameMax = 200;  // bytes of an alias's name, so the path fits the engine's 259

struct Alias {
  std::string engine;  // "/rakfel-alias/<k>" for a folder, ".../<name>" for a file
  std::string native;  // absolute
};

struct AliasTable {
  std::mutex mutex;
  std::vector<Alias> folders;
  std::vector<Alias> files;
  int next = 1;
};

AliasTable& table() {
  static AliasTable t;
  return t;
}

std::atomic<bool> g_any{false};

bool roundTrips(std::string_view native, std::string* sjis) {
  bool ok = true;
  std::string s = rk::utf8ToSjis(native, 0, &ok);
  if (!ok || rk::sjisToUtf8(s) != native) return false;
  if (sjis) *sjis = std::move(s);
  return true;
}

// Length of the UTF-8 sequence at `at` (1 for a byte that begins none).
size_t sequenceAt(std::string_view text, size_t at) {
  unsigned char b = static_cast<unsigned char>(text[at]);
  size_t n = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 1;
  if (at + n > text.size()) return 1;
  for (size_t i = 1; i < n; ++i)
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
  return n;
}

// The native name in code page 932, "_" for what it cannot hold; the
// extension is kept whole when it can be, the rest cut to fit.
std::string safeName(std::string_view name) {
  std::string out;
  for (size_t at = 0; at < name.size();) {
    size_t n = sequenceAt(name, at);
    std::string sjis;
    out += roundTrips(name.substr(at, n), &sjis) ? sjis : std::string("_");
    at += n;
  }
  if (out.size() <= kAliasNameMax) return out;
  size_t dot = out.rfind('.');
  std::string extension = dot != std::string::npos && out.size() - dot <= 16 ? out.substr(dot) : std::string();
  size_t keep = rkSjisCutLength(out.c_str(), out.size() - extension.size(), kAliasNameMax - extension.size());
  return out.substr(0, keep) + extension;
}

std::string absoluteOf(std::string_view native) {
  std::error_code failed;
  std::filesystem::path full = std::filesystem::absolute(std::filesystem::path(std::string(native)), failed);
  if (failed) return std::string(native);
  std::string text = full.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// The engine path with "/" for every separator.
std::string slashed(std::string_view engine) {
  std::string text(engine);
  for (size_t i = 0; i < text.size(); ++i)
    if (rkIsPathSeparatorAt(text.c_str(), i)) text[i] = '/';
  return text;
}

bool under(const std::string& path, const std::string& folder) {
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

const Alias* folderAliasOf(AliasTable& t, const std::string& nativeFolder) {
  for (const Alias& a : t.folders)
    if (a.native == nativeFolder) return &a;
  return nullptr;
}

const Alias& newFolderAlias(AliasTable& t, const std::string& nativeFolder) {
  t.folders.push_back({kAliasRoot + std::to_string(t.next++), nativeFolder});
  return t.folders.back();
}

bool fileAliasTaken(const AliasTable& t, const std::string& engine) {
  for (const Alias& a : t.files)
    if (a.engine == engine) return true;
  return false;
}

}  // namespace

namespace rk {

bool aliasToNative(std::string_view engine, std::string& native) {
  if (!g_any.load(std::memory_order_acquire)) return false;
  std::string path = slashed(engine);
  if (path.compare(0, std::string(kAliasRoot).size(), kAliasRoot) != 0) return false;
  AliasTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  for (const Alias& a : t.files) {
    if (a.engine == path) {
      native = a.native;
      return true;
    }
  }
  for (const Alias& a : t.folders) {
    if (path == a.engine) {
      native = a.native;
      return true;
    }
    if (!under(path, a.engine)) continue;
    bool ok = true;
    std::string rest = sjisToUtf8(path.substr(a.engine.size() + 1), &ok);
    native = a.native + "/" + rest;
    return ok;
  }
  return false;
}

std::string aliasFor(std::string_view nativePathText) {
  std::string full = absoluteOf(nativePathText);
  size_t slash = full.rfind('/');
  std::string folder = slash == 0 || slash == std::string::npos ? std::string("/") : full.substr(0, slash);
  std::string name = slash == std::string::npos ? full : full.substr(slash + 1);
  AliasTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  for (const Alias& a : t.files)
    if (a.native == full) return a.engine;
  if (name.empty()) {
    const Alias* f = folderAliasOf(t, full);
    std::string engine = f ? f->engine : newFolderAlias(t, full).engine;
    g_any.store(true, std::memory_order_release);
    return engine;
  }
  const Alias* f = folderAliasOf(t, folder);
  std::string engineFolder = f ? f->engine : newFolderAlias(t, folder).engine;
  std::string sjis;
  if (roundTrips(name, &sjis)) {
    g_any.store(true, std::memory_order_release);
    return engineFolder + "/" + sjis;
  }
  std::string engine = engineFolder + "/" + safeName(name);
  // Two names that read alike get folders of their own.
  if (fileAliasTaken(t, engine)) engine = newFolderAlias(t, folder).engine + "/" + safeName(name);
  t.files.push_back({engine, full});
  g_any.store(true, std::memory_order_release);
  return engine;
}

bool aliasOfNative(std::string_view nativePathText, std::string& engine) {
  if (!g_any.load(std::memory_order_acquire)) return false;
  std::string full = absoluteOf(nativePathText);
  AliasTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  for (const Alias& a : t.files) {
    if (a.native == full) {
      engine = a.engine;
      return true;
    }
  }
  for (const Alias& a : t.folders) {
    std::string sjis;
    if (full == a.native) {
      engine = a.engine;
      return true;
    }
    if (under(full, a.native) && roundTrips(full.substr(a.native.size() + 1), &sjis)) {
      engine = a.engine + "/" + sjis;
      return true;
    }
  }
  return false;
}

bool representable(std::string_view native, std::string* sjis) { return roundTrips(native, sjis); }

std::string displayPath(std::string_view engine) {
  std::string native;
  if (!aliasToNative(engine, native)) return sjisToUtf8(engine);
  // Bytes that are no UTF-8 are shown as escapes, never sent raw to a terminal.
  std::string shown;
  static const char kHex[] = "0123456789abcdef";
  for (size_t at = 0; at < native.size();) {
    size_t n = sequenceAt(native, at);
    unsigned char b = static_cast<unsigned char>(native[at]);
    if (n == 1 && b >= 0x80) {
      shown += "\\x";
      shown += kHex[b >> 4];
      shown += kHex[b & 15];
    } else {
      shown.append(native, at, n);
    }
    at += n;
  }
  return shown;
}

}  // namespace rk

RK_PLAT_API int rkDisplayPath(const char* enginePathText, char* buffer, size_t size) {
  if (!enginePathText) return 0;
  try {
    return rk::copyOut(rk::displayPath(enginePathText), buffer, size);
  } catch (...) {
    return 0;
  }
}
