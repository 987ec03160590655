// The reader of the kernel's text definition files (menus, accelerators,
// macro headers): the whole file is read at open into a private heap of its
// own, then handed out line by line as tokens. Double-byte characters are
// stepped whole, so their trail bytes never end a line or a token.
#include <cstdio>
#include <cstring>

#include "RkPlatform.h"
#include "RkRtl32.h"
#include "RkSys32.h"

namespace {

constexpr size_t kHeapSize = 64 * 1024;
constexpr size_t kPathSize = 260;
constexpr uint32_t kMaxText = 32767;

}  // namespace

struct DefinitionFile {
  HANDLE heap;          // holds this record and everything below
  char path[kPathSize];
  char* line;           // n * m + 1 bytes
  char** tokens;        // n token buffers of m + 1 bytes
  int n;                // the most tokens kept per line
  int m;                // the longest token
  int ended;            // the text's end was reached
  char* text;           // the whole file, closed by a zero byte
  uint32_t length;
  uint32_t pos;
};

namespace {

bool lead(const char* p) { return rkIsSjisLead(static_cast<unsigned char>(*p)) && p[1] != 0; }

// A file over the limit keeps its whole lines only: a line cut short could
// name another command than the one written.
uint32_t keepWholeLines(const char* path, const char* text, uint32_t length) {
  uint32_t end = length;
  while (end > 0 && text[end - 1] != '\r' && text[end - 1] != '\n') --end;
  std::fprintf(stderr, "definition file %s is longer than %u bytes; read up to its last whole line\n", path,
               static_cast<unsigned>(kMaxText));
  return end;
}

bool readText(DefinitionFile* f) {
  int32_t file = OpenFile32(f->path, OF_READ);
  if (file == HFILE_ERROR) return false;
  uint32_t got = _lread32(file, f->text, kMaxText + 1);
  CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)));
  if (got == static_cast<uint32_t>(-1)) return false;
  if (got > kMaxText) got = keepWholeLines(f->path, f->text, kMaxText);
  f->text[got] = 0;
  f->length = got;
  return true;
}

// Copies the next line into the line buffer; false when the text had ended.
bool copyLine(DefinitionFile* f) {
  if (f->ended) return false;
  const size_t room = static_cast<size_t>(f->n) * static_cast<size_t>(f->m);
  size_t used = 0;
  while (true) {
    if (f->pos >= f->length) {
      f->ended = 1;
      break;
    }
    const char* p = f->text + f->pos;
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '\r' || c == '\n') {
      ++f->pos;
      break;
    }
    if (c == 0 || c == 0x1A) {
      f->ended = 1;
      break;
    }
    size_t step = lead(p) ? 2 : 1;
    if (used + step > room) {
      // A double-byte character wider than the whole line buffer can never
      // be kept: it is dropped rather than offered again forever.
      if (used == 0) {
        f->pos += static_cast<uint32_t>(step);
        continue;
      }
      break;  // the rest is read as the next line
    }
    std::memcpy(f->line + used, p, step);
    used += step;
    f->pos += static_cast<uint32_t>(step);
  }
  f->line[used] = 0;
  return true;
}

bool blank(char c) { return c == ' ' || c == '\t'; }
bool lineEnd(char c) { return c == 0 || c == '\r' || c == '\n' || c == ';'; }

// Copies [from, to) into token buffer i cut to m bytes on a character.
void keepToken(DefinitionFile* f, int i, const char* from, const char* to) {
  size_t length = rkSjisCutLength(from, static_cast<size_t>(to - from), static_cast<size_t>(f->m));
  std::memcpy(f->tokens[i], from, length);
  f->tokens[i][length] = 0;
}

int splitLine(DefinitionFile* f) {
  const char* p = f->line;
  int count = 0;
  while (count < f->n) {
    while (blank(*p)) ++p;
    if (lineEnd(*p)) break;
    if (*p == '"') {
      const char* from = ++p;
      while (*p && *p != '"') p += lead(p) ? 2 : 1;
      if (*p != '"') break;  // not closed on its line: the token and the rest are dropped
      keepToken(f, count++, from, p);
      ++p;
      continue;
    }
    const char* from = p;
    while (!blank(*p) && !lineEnd(*p)) p += lead(p) ? 2 : 1;
    keepToken(f, count++, from, p);
  }
  return count;
}

}  // namespace

RK_API DefinitionFile* sysKrnlOpenDefFile(const char* path, int maxTokens, int maxTokenBytes) {
  if (!path || maxTokens < 1 || maxTokenBytes < 1 || std::strlen(path) >= kPathSize) return nullptr;
  const size_t n = static_cast<size_t>(maxTokens), m = static_cast<size_t>(maxTokenBytes);
  if (n * m + n * (m + 1) + n * sizeof(char*) + kMaxText + 2 + sizeof(DefinitionFile) + 64 > kHeapSize) return nullptr;
  HANDLE heap = HeapCreate(0, kHeapSize, kHeapSize);
  if (!heap) return nullptr;
  auto* f = static_cast<DefinitionFile*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(DefinitionFile)));
  char* line = static_cast<char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, n * m + 1));
  auto** tokens = static_cast<char**>(HeapAlloc(heap, HEAP_ZERO_MEMORY, n * sizeof(char*)));
  char* text = static_cast<char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, kMaxText + 2));
  bool ok = f && line && tokens && text;
  for (size_t i = 0; ok && i < n; ++i) ok = (tokens[i] = static_cast<char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, m + 1)));
  if (ok) {
    f->heap = heap;
    std::strcpy(f->path, path);
    f->line = line;
    f->tokens = tokens;
    f->n = maxTokens;
    f->m = maxTokenBytes;
    f->text = text;
    ok = readText(f);
  }
  if (!ok) {
    HeapDestroy(heap);
    return nullptr;
  }
  return f;
}

RK_API int sysKrnlReadDefLine(DefinitionFile* f, char*** tokens, int hashOnly) {
  if (!f) return -1;
  if (tokens) *tokens = f->tokens;
  while (copyLine(f)) {
    if (hashOnly && f->line[0] != '#') continue;
    return splitLine(f);
  }
  return -1;
}

RK_API void sysKrnlCloseDefFile(DefinitionFile* f) {
  if (f) HeapDestroy(f->heap);
}
