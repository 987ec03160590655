// INI text for the private profile calls and the settings store: parsing
// into lines that keep their bytes, lookups without regard to case, the
// edits that leave every other line alone, and the all-or-nothing save
// (temporary file in the same folder, then rename).
#include "ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "RkPlatform.h"
#include "file_access.h"

namespace rk {

namespace {

constexpr size_t npos = std::string::npos;
constexpr mode_t kNewFileMode = 0644;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && isBlank(text[begin])) ++begin;
  while (end > begin && isBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// Strips one outer pair and no more: "" becomes an empty text, while a lone quote mark stays
// because the size check asks for two characters.
std::string_view unquote(std::string_view text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

// Works on A to Z alone and ignores the locale, so bytes above 127 pass through unchanged.
char foldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// "a.ini" gives "." and "/a.ini" gives "/". iniSave puts its temporary file here because rename
// can't cross file systems.
std::string folderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool readAll(int fd, std::string& out) {
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    // Checked before the append, so out stays within the limit even if the file grows after
    // iniLoad has looked at its size.
    if (out.size() + static_cast<size_t>(n) > kMaxIniFileBytes) return false;
    out.append(buf, static_cast<size_t>(n));
  }
}

}  // namespace

// ---------------------------------------------------------------- names and values

bool iniSameName(std::string_view a, std::string_view b) {
  // Folding keeps the length, so names of different sizes can't match.
  if (a.size() != b.size()) return false;
  bool trail = false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = trail ? a[i] : foldAscii(a[i]);
    char y = trail ? b[i] : foldAscii(b[i]);
    if (x != y) return false;
    // The second byte of a Shift-JIS pair can fall in the letter range, so it is compared exactly:
    // 0x83 0x41 and 0x83 0x61 are two different characters. A trail byte can't start another pair,
    // hence the !trail. Looking at a alone is enough, since the two bytes have just matched.
    trail = !trail && rkIsSjisLead(static_cast<unsigned char>(a[i]));
  }
  return true;
}

// Reading trims blanks and then takes off one pair of quotes, so a value with a blank edge or with
// its own outer quotes gets an extra pair: "a" is stored as ""a"" and reads back as "a". setValue
// doesn't do this itself; it writes the value as given.
std::string iniQuoteForRoundTrip(std::string_view value) {
  if (value.empty()) return {};
  bool blankEdge = isBlank(value.front()) || isBlank(value.back());
  bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
  if (!blankEdge && !quoted) return std::string(value);
  return "\"" + std::string(value) + "\"";
}

bool iniWritableValue(std::string_view value) {
  // The explicit length 3 brings the zero byte into the set; without it the literal would end
  // there. A line break would split the entry in two, and parseLine drops what follows a zero.
  return value.find_first_of(std::string_view("\r\n\0", 3)) == npos;
}

bool iniWritableName(std::string_view name, bool isKey) {
  if (!iniWritableValue(name) || trim(name).empty()) return false;
  // parseLine splits at the first '=' and takes a leading '[' or ';' for a section or a comment,
  // so such a key could not be found again.
  if (isKey) return name.find('=') == npos && trim(name).front() != '[' && trim(name).front() != ';';
  return name.find(']') == npos;
}

// Reads a leading number and ignores what follows: " -12px" gives -12. Values out of range are
// clamped, so 99999999999 gives 2147483647. Without a digit it returns false and leaves out
// untouched.
bool iniParseInt(std::string_view text, int& out) {
  size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  constexpr long long kLimit = 2147483648LL;  // |INT_MIN|
  long long magnitude = 0;
  size_t digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    magnitude = magnitude * 10 + (text[i] - '0');
    // Clamping at each digit keeps magnitude small enough that the next multiplication can't
    // overflow, however long the number is.
    if (magnitude > kLimit) magnitude = kLimit;
  }
  if (digits == 0) return false;
  long long value = negative ? -magnitude : magnitude;
  if (value > 2147483647LL) value = 2147483647LL;
  out = static_cast<int>(value);
  return true;
}

// ---------------------------------------------------------------- parsing

IniText::Line IniText::parseLine(std::string raw, std::string end) {
  // The views below point into line.raw, so raw is moved into the line first; name and text are
  // then copied out.
  Line line{std::move(raw), std::move(end), Kind::kOther, {}, {}};
  std::string_view view(line.raw);
  view = view.substr(0, view.find('\0'));  // bytes after a zero are no text
  std::string_view text = trim(view);
  if (text.empty() || text.front() == ';') return line;
  if (text.front() == '[') {
    size_t close = text.find(']');
    line.kind = Kind::kSection;
    // For "[ Main ]" close is 7, so 6 characters after the bracket are taken and trimmed to
    // "Main". Without a closing bracket the rest of the line is the name.
    line.name = std::string(trim(text.substr(1, close == npos ? npos : close - 1)));
    return line;
  }
  size_t eq = text.find('=');
  // A line without '=' is a key with an empty text. "=x" has no name and stays kOther, so it is
  // kept but not found by lookups.
  line.name = std::string(trim(text.substr(0, eq)));
  if (eq != npos) line.text = std::string(trim(text.substr(eq + 1)));
  if (!line.name.empty()) line.kind = Kind::kKey;
  return line;
}

// "a=1\r\nb=2" gives two lines with the ends "\r\n" and "". Raw and end together hold every input
// byte, which is what lets serialize rebuild the text exactly.
void IniText::parse(std::string_view bytes) {
  lines_.clear();
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t nl = bytes.find('\n', pos);
    size_t stop = nl == npos ? bytes.size() : nl;
    std::string end = nl == npos ? "" : "\n";
    if (stop > pos && bytes[stop - 1] == '\r' && nl != npos) {
      --stop;
      end = "\r\n";
    }
    lines_.push_back(parseLine(std::string(bytes.substr(pos, stop - pos)), end));
    pos = nl == npos ? bytes.size() : nl + 1;
  }
}

std::string IniText::serialize() const {
  std::string out;
  for (const Line& line : lines_) out += line.raw + line.end;
  return out;
}

// ---------------------------------------------------------------- lookups

size_t IniText::findSection(std::string_view section) const {
  // The first match wins; a later section of the same name isn't reached by lookups.
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == Kind::kSection && iniSameName(lines_[i].name, section)) return i;
  }
  return npos;
}

size_t IniText::sectionEnd(size_t header) const {
  size_t i = header + 1;
  while (i < lines_.size() && lines_[i].kind != Kind::kSection) ++i;
  return i;
}

size_t IniText::findKey(size_t header, std::string_view key) const {
  for (size_t i = header + 1, end = sectionEnd(header); i < end; ++i) {
    if (lines_[i].kind == Kind::kKey && iniSameName(lines_[i].name, key)) return i;
  }
  return npos;
}

std::vector<std::string> IniText::sectionNames() const {
  std::vector<std::string> names;
  for (const Line& line : lines_) {
    if (line.kind != Kind::kSection) continue;
    bool seen = false;
    for (const std::string& n : names) seen = seen || iniSameName(n, line.name);
    if (!seen) names.push_back(line.name);
  }
  return names;
}

std::vector<std::string> IniText::keyNames(std::string_view section) const {
  std::vector<std::string> names;
  size_t header = findSection(section);
  if (header == npos) return names;
  for (size_t i = header + 1, end = sectionEnd(header); i < end; ++i) {
    if (lines_[i].kind != Kind::kKey) continue;
    // A repeated key is listed once, in its first spelling, because findKey returns the index of
    // the first match.
    if (findKey(header, lines_[i].name) == i) names.push_back(lines_[i].name);
  }
  return names;
}

// Unlike keyNames and value, this keeps repeated keys and leaves quotes on the text.
std::vector<std::string> IniText::sectionEntries(std::string_view section) const {
  std::vector<std::string> entries;
  size_t header = findSection(section);
  if (header == npos) return entries;
  for (size_t i = header + 1, end = sectionEnd(header); i < end; ++i) {
    if (lines_[i].kind == Kind::kKey) entries.push_back(lines_[i].name + "=" + lines_[i].text);
  }
  return entries;
}

// An absent section or key gives nullopt, while a key with nothing behind it gives an empty
// string.
std::optional<std::string> IniText::value(std::string_view section, std::string_view key) const {
  size_t header = findSection(section);
  if (header == npos) return std::nullopt;
  size_t at = findKey(header, key);
  if (at == npos) return std::nullopt;
  return std::string(unquote(lines_[at].text));
}

// ---------------------------------------------------------------- edits

std::string IniText::newLineEnd() const {
  for (const Line& line : lines_) {
    if (!line.end.empty()) return line.end;
  }
  return "\n";
}

void IniText::insertLine(size_t at, std::string raw) {
  std::string end = newLineEnd();
  // A last line without a line break needs one first, or "b=2" and a new "c=3" would run together
  // as "b=2c=3".
  if (at > 0 && lines_[at - 1].end.empty()) lines_[at - 1].end = end;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), parseLine(std::move(raw), end));
}

// Returns whether the text changed. Raw lines are compared, so setting 5 over "Key = 5" rewrites
// it as "Key=5" and counts as a change.
bool IniText::setValue(std::string_view section, std::string_view key, std::string_view value) {
  std::string entry = std::string(trim(key)) + "=" + std::string(value);
  size_t header = findSection(section);
  if (header == npos) {
    insertLine(lines_.size(), "[" + std::string(trim(section)) + "]");
    insertLine(lines_.size(), entry);
    return true;
  }
  size_t at = findKey(header, trim(key));
  if (at != npos) {
    std::string raw = lines_[at].name + "=" + std::string(value);  // the file's spelling of the key
    if (lines_[at].raw == raw) return false;
    lines_[at] = parseLine(raw, lines_[at].end);
    return true;
  }
  // A new key goes behind the section's last key, before blank lines and
  // comments that lead to the next section.
  size_t insertAt = header + 1;
  // With the header at 0, keys at 1 and 2 and a blank line at 3, insertAt ends at 3. A section
  // without keys gets the entry right under its header.
  for (size_t i = header + 1, end = sectionEnd(header); i < end; ++i) {
    if (lines_[i].kind == Kind::kKey) insertAt = i + 1;
  }
  insertLine(insertAt, entry);
  return true;
}

bool IniText::removeKey(std::string_view section, std::string_view key) {
  size_t header = findSection(section);
  if (header == npos) return false;
  bool changed = false;
  // Repeated keys go too, otherwise the next one would become the visible value. The header index
  // stays valid because the erased lines lie behind it.
  for (size_t at; (at = findKey(header, key)) != npos; changed = true) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return changed;
}

bool IniText::removeSection(std::string_view section) {
  bool changed = false;
  // Each pass searches again, since erasing shifts the indexes. Comments and blank lines up to the
  // next header go with the section.
  for (size_t header; (header = findSection(section)) != npos; changed = true) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(sectionEnd(header)));
  }
  return changed;
}

// ---------------------------------------------------------------- files

bool iniLoad(const std::string& nativePath, IniText& out) {
  out.parse({});
  if (nativePath.empty()) return false;
  int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
  // A missing file counts as an empty one and succeeds. Other errors, such as denied access,
  // return false so they can be told apart from it.
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR;
  struct stat st;
  std::string bytes;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) <= kMaxIniFileBytes &&
            readAll(fd, bytes);
  ::close(fd);
  if (ok) out.parse(bytes);
  return ok;
}

bool iniSave(const std::string& nativePath, const IniText& text) {
  if (nativePath.empty()) return false;
  struct stat old;
  // The rename puts a new file in place of the old one, so the old permissions have to be carried
  // over; mkstemp creates its file for the owner alone.
  mode_t mode = ::stat(nativePath.c_str(), &old) == 0 ? (old.st_mode & 07777) : kNewFileMode;
  std::string temp = folderOf(nativePath) + "/.rkini-XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  // The data is flushed before the rename, so the final name isn't given to contents still waiting
  // to be written.
  bool ok = writeAll(fd, text.serialize()) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  // close stands first so that it runs even after a failed write, and its own error counts as
  // well.
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(temp.c_str(), nativePath.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

}  // namespace rk
