// Shared by the DDE tests of the services: a worksheet partner on its own
// DDE instance in the process, as a spreadsheet application would answer
// the client: a service name, worksheet topics and a "System" topic, a grid
// of cells read and written through item names in both cell styles (R3C2,
// R3C2:R5C4; B3, B3..D5), executes recorded, advise links on ranges that
// hear of every change of one of their cells; and the fixture that starts
// the kernel and the library's DDE services around each test.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../kernel/command_fixture.h"
#include "RkEnti32/property.h"
#include "RkPlatform.h"
#include "RkSrvc32.h"
#include "RkWinDde.h"
#include "RkWinTest.h"
#include "RkWinTestModal.h"
#include "rk_test_support.h"
#include "services_fixture.h"

namespace ddetest {

// A cell range; a single cell has first == last.
struct Range {
  int row = 0, column = 0, lastRow = 0, lastColumn = 0;
  bool contains(int r, int c) const { return r >= row && r <= lastRow && c >= column && c <= lastColumn; }
};

inline std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// One cell name of either style at `p`; false when it is none.
inline bool parseCell(const std::string& s, size_t* p, int* row, int* column) {
  size_t i = *p;
  auto digits = [&](int* out) {
    size_t from = i;
    long v = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && i - from < 6) v = v * 10 + (s[i++] - '0');
    *out = static_cast<int>(v);
    return i > from;
  };
  if (i < s.size() && s[i] == 'R' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1]))) {
    ++i;
    if (!digits(row) || i >= s.size() || s[i] != 'C') return false;
    ++i;
    if (!digits(column)) return false;
    *p = i;
    return true;
  }
  int letters = 0;
  while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i])) && i - *p < 4) letters = letters * 26 + (s[i++] - 'A' + 1);
  if (!letters || !digits(row)) return false;
  *column = letters;
  *p = i;
  return true;
}

// An item name of either style; false when it is no range.
inline bool parseRange(const std::string& item, Range* out) {
  std::string s = upper(item);
  size_t p = 0;
  Range r;
  if (!parseCell(s, &p, &r.row, &r.column)) return false;
  r.lastRow = r.row;
  r.lastColumn = r.column;
  if (p < s.size()) {
    if (s.compare(p, 1, ":") == 0) {
      p += 1;
    } else if (s.compare(p, 2, "..") == 0) {
      p += 2;
    } else {
      return false;
    }
    if (!parseCell(s, &p, &r.lastRow, &r.lastColumn) || p != s.size()) return false;
  }
  if (r.lastRow < r.row || r.lastColumn < r.column || r.row < 1 || r.column < 1) return false;
  *out = r;
  return true;
}

// The forms file of this test program, named in the profile before the
// first use (the path is taken once per process).
inline std::filesystem::path formsFile() {
  static std::filesystem::path path;
  if (path.empty()) {
    std::filesystem::path mine = rktest::privateRoot() / "dde_forms.pft";
    sysKrnlWriteProfileString("System Generation", "PftFileName", rk::enginePath(mine.string()).c_str());
    char buffer[kRkPathSize] = "";
    sysPropGetPropFormFile(buffer, sizeof buffer);
    path = rk::nativePath(buffer);
  }
  return path;
}

inline FormRec form(const char* utf8Name, const char* names, const char* utf8Titles, uint16_t columns) {
  FormRec r{};
  std::snprintf(r.name, sizeof r.name, "%s", rkSjis(utf8Name));
  std::snprintf(r.ValueProp, sizeof r.ValueProp, "%s", names);
  std::snprintf(r.TitleName, sizeof r.TitleName, "%s", rkSjis(utf8Titles));
  r.NumCols = columns;
  return r;
}

// The forms file holding exactly these forms.
inline void writeForms(const std::vector<FormRec>& forms) {
  std::filesystem::path file = formsFile();
  ASSERT_EQ(file.parent_path(), rktest::privateRoot()) << "another test took the forms file first";
  ASSERT_EQ(sysPropSaveEnumFormRecs(forms.data(), static_cast<uint16_t>(forms.size()),
                                    rk::enginePath(file.string()).c_str()),
            static_cast<int>(forms.size()));
}

class Partner {
 public:
  // How the partner answers pokes, executes and advise requests.
  enum class Answer { kAck, kRefuse, kSilent };

  static Partner*& current() {
    static Partner* p = nullptr;
    return p;
  }

  explicit Partner(std::string service = "Excel", std::vector<std::string> topics = {"Book1"})
      : service_(std::move(service)), topics_(std::move(topics)) {}
  ~Partner() { stop(); }

  void start() {
    current() = this;
    ASSERT_EQ(DdeInitializeA(&instance_, callback, APPCMD_FILTERINITS, 0), static_cast<UINT>(DMLERR_NO_ERROR));
    hszService_ = hsz(service_);
    ASSERT_TRUE(DdeNameService(instance_, hszService_, nullptr, DNS_REGISTER));
  }
  void stop() {
    if (!instance_) return;
    DdeUninitialize(instance_);
    instance_ = 0;
    if (current() == this) current() = nullptr;
  }

  // ---------------------------------------------------------------- the grid
  // An empty worksheet, nothing heard.
  void clear() {
    cells_.clear();
    requests.clear();
    pokes.clear();
  }
  void set(int row, int column, const std::string& text) { cells_[{row, column}] = text; }
  std::string cell(int row, int column) const {
    auto it = cells_.find({row, column});
    return it == cells_.end() ? "" : it->second;
  }
  // Rows of tab-separated cells from (row, column) on, as a user types them.
  void setRows(int row, int column, const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) putText(row + static_cast<int>(i), column, 1 << 20, 1 << 20, lines[i]);
  }
  // Changes a cell as a user would: advise links over it hear of it.
  void edit(int row, int column, const std::string& text) {
    set(row, column, text);
    for (const Link& link : links_) {
      if (!link.range.contains(row, column)) continue;
      HSZ topic = hsz(link.topic);
      HSZ item = hsz(link.item);
      DdePostAdvise(instance_, topic, item);
      DdeFreeStringHandle(instance_, topic);
      DdeFreeStringHandle(instance_, item);
    }
  }
  // The text of a range: cells separated by tabs, each row ended by a
  // carriage return and a line feed.
  std::string rangeText(const Range& r) const {
    std::string out;
    for (int row = r.row; row <= r.lastRow; ++row) {
      for (int column = r.column; column <= r.lastColumn; ++column) {
        out += cell(row, column);
        out += column < r.lastColumn ? "\t" : "\r\n";
      }
    }
    return out;
  }

  // ---------------------------------------------------------------- what it heard
  std::vector<std::string> requests;  // "topic item"
  std::vector<std::string> pokes;     // "topic item text"
  std::vector<std::string> executes;  // "topic text"
  std::vector<std::string> advises;   // "start|stop topic item"
  int disconnects = 0;

  Answer pokeAnswer = Answer::kAck;
  Answer executeAnswer = Answer::kAck;
  Answer adviseAnswer = Answer::kAck;
  // Answers every request with this text when set (not from the grid).
  bool fixedAnswer = false;
  std::string fixedText;
  // Answers without the zero byte after the text.
  bool withoutZero = false;
  // Connections to worksheets are refused (the application runs, the
  // worksheet is not open) until an execute on "System" opens one.
  bool openOnExecute = false;
  bool systemTopic = true;

  DWORD instance() const { return instance_; }
  const std::vector<std::string>& topics() const { return topics_; }
  void addTopic(const std::string& topic) { topics_.push_back(topic); }
  // Ends every conversation from the partner's side.
  void disconnectAll() {
    std::vector<HCONV> open = conversations_;
    for (HCONV c : open) DdeDisconnect(c);
    conversations_.clear();
  }
  size_t links() const { return links_.size(); }

 private:
  struct Link {
    std::string topic;
    std::string item;
    Range range;
  };

  HSZ hsz(const std::string& text) { return DdeCreateStringHandleA(instance_, text.c_str(), CP_WINANSI); }
  std::string text(HSZ h) const {
    char buffer[512] = "";
    DdeQueryStringA(instance_, h, buffer, sizeof buffer, CP_WINANSI);
    return buffer;
  }
  bool knownTopic(const std::string& topic) const {
    for (const std::string& t : topics_) {
      if (upper(t) == upper(topic)) return true;
    }
    return false;
  }
  static HDDEDATA flags(UINT v) { return reinterpret_cast<HDDEDATA>(static_cast<uintptr_t>(v)); }
  static HDDEDATA answerOf(Answer a) {
    switch (a) {
      case Answer::kAck: return flags(DDE_FACK);
      case Answer::kRefuse: return flags(DDE_FNOTPROCESSED);
      case Answer::kSilent: return CBR_BLOCK;
    }
    return nullptr;
  }
  static std::string dataText(HDDEDATA data) {
    DWORD size = 0;
    const BYTE* bytes = DdeAccessData(data, &size);
    std::string out(reinterpret_cast<const char*>(bytes), strnlen(reinterpret_cast<const char*>(bytes), size));
    DdeUnaccessData(data);
    return out;
  }
  // Fills the range from its first cell with the text's rows and cells;
  // cells beyond the range are dropped.
  void putText(int row, int column, int rows, int columns, const std::string& text) {
    int r = 0, c = 0;
    std::string value;
    auto flush = [&]() {
      if (r < rows && c < columns) set(row + r, column + c, value);
      value.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
      char ch = text[i];
      if (ch == '\t') {
        flush();
        ++c;
      } else if (ch == '\r' || ch == '\n') {
        if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        flush();
        ++r;
        c = 0;
      } else {
        value += ch;
      }
    }
    if (!value.empty()) flush();
  }
  HDDEDATA reply(HSZ item, const std::string& out) {
    DWORD size = static_cast<DWORD>(out.size() + (withoutZero ? 0 : 1));
    return DdeCreateDataHandle(instance_, reinterpret_cast<const BYTE*>(out.c_str()), size, 0, item, CF_TEXT, 0);
  }

  HDDEDATA handle(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data) {
    std::string topic = text(hsz1);
    bool system = upper(topic) == "SYSTEM";
    switch (type) {
      case XTYP_CONNECT:
        if (system) return flags(systemTopic);
        return flags(!openOnExecute && knownTopic(topic));
      case XTYP_WILDCONNECT: {
        if (!hsz1 || openOnExecute || !knownTopic(topic)) return nullptr;
        HSZPAIR pairs[2] = {{hszService_, hsz1}, {nullptr, nullptr}};
        return DdeCreateDataHandle(instance_, reinterpret_cast<const BYTE*>(pairs), sizeof pairs, 0, nullptr,
                                   CF_TEXT, 0);
      }
      case XTYP_CONNECT_CONFIRM: conversations_.push_back(conv); return nullptr;
      case XTYP_DISCONNECT:
        ++disconnects;
        for (auto it = conversations_.begin(); it != conversations_.end(); ++it) {
          if (*it == conv) {
            conversations_.erase(it);
            break;
          }
        }
        return nullptr;
      case XTYP_REQUEST: {
        std::string item = text(hsz2);
        requests.push_back(topic + " " + item);
        if (format != CF_TEXT) return nullptr;
        if (fixedAnswer) return reply(hsz2, fixedText);
        Range r;
        if (!parseRange(item, &r)) return nullptr;
        return reply(hsz2, rangeText(r));
      }
      case XTYP_ADVREQ: {
        Range r;
        if (!parseRange(text(hsz2), &r)) return nullptr;
        return reply(hsz2, rangeText(r));
      }
      case XTYP_POKE: {
        std::string item = text(hsz2);
        std::string t = dataText(data);
        pokes.push_back(topic + " " + item + " " + t);
        if (pokeAnswer != Answer::kAck) return answerOf(pokeAnswer);
        Range r;
        if (!parseRange(item, &r)) return flags(DDE_FNOTPROCESSED);
        putText(r.row, r.column, r.lastRow - r.row + 1, r.lastColumn - r.column + 1, t);
        return flags(DDE_FACK);
      }
      case XTYP_EXECUTE: {
        std::string t = dataText(data);
        executes.push_back(topic + " " + t);
        if (executeAnswer != Answer::kAck) return answerOf(executeAnswer);
        if (system && openOnExecute) openOnExecute = false;
        return flags(DDE_FACK);
      }
      case XTYP_ADVSTART: {
        std::string item = text(hsz2);
        advises.push_back("start " + topic + " " + item);
        if (adviseAnswer == Answer::kSilent) return CBR_BLOCK;
        Range r;
        if (adviseAnswer == Answer::kRefuse || !parseRange(item, &r)) return flags(FALSE);
        links_.push_back({topic, item, r});
        return flags(TRUE);
      }
      case XTYP_ADVSTOP: {
        std::string item = text(hsz2);
        advises.push_back("stop " + topic + " " + item);
        for (auto it = links_.begin(); it != links_.end(); ++it) {
          if (upper(it->item) == upper(item) && upper(it->topic) == upper(topic)) {
            links_.erase(it);
            break;
          }
        }
        return nullptr;
      }
      default: return nullptr;
    }
  }

  static HDDEDATA callback(UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data, ULONG_PTR,
                           ULONG_PTR) {
    Partner* p = current();
    return p ? p->handle(type, format, conv, hsz1, hsz2, data) : nullptr;
  }

  std::string service_;
  std::vector<std::string> topics_;
  DWORD instance_ = 0;
  HSZ hszService_ = nullptr;
  std::map<std::pair<int, int>, std::string> cells_;
  std::vector<Link> links_;
  std::vector<HCONV> conversations_;
};

// The kernel started, the library's DDE services on, a partner "Excel"
// with the worksheet "Book1" answering.
class DdeTest : public srvctest::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    formsFile();  // before anything takes the path of the forms file
    commandtest::scripts().clear();
    commandtest::events().clear();
    ASSERT_EQ(tvsDdeInitialize(), 1);
    partner.start();
  }
  void TearDown() override {
    rk::wintest::setModalResponder(nullptr);
    partner.stop();
    tvsDdeUninitialize();
    commandtest::scripts().clear();
    ServicesTest::TearDown();
  }
  // A kernel command of that name that records its start.
  static CommandRecord* command(const std::string& name) {
    CommandTableEntry e{commandtest::kernelString(name), 0, 0, 0, 0, 0, 0, 0, 0, 0, commandtest::scriptedProc};
    CommandRecord* c = tvsCmdRegisterCommand(nullptr, &e);
    if (c) {
      commandtest::scripts()[c] = commandtest::Script{
          name, [](uint32_t m, WPARAM, LPARAM) { return m == 3 ? 0x1u : commandtest::kDefault; }};
    }
    return c;
  }
  // The commands started since the last call, in order.
  static std::vector<std::string> started() {
    std::vector<std::string> out;
    for (const std::string& e : commandtest::events()) {
      if (e.size() > 2 && e.compare(e.size() - 2, 2, ":3") == 0) out.push_back(e.substr(0, e.size() - 2));
    }
    commandtest::events().clear();
    return out;
  }
  Partner partner;
};

// The classes file of the configuration folder.
inline std::filesystem::path classesFile() {
  char path[4096] = "";
  rkGetClassesFile(path, sizeof path);
  return rk::nativePath(path);
}

// The DDE services over a classes file of the test's own, none at first.
class DdeClassesTest : public DdeTest {
 protected:
  void SetUp() override {
    std::filesystem::remove(classesFile());
    DdeTest::SetUp();
  }
  void TearDown() override {
    DdeTest::TearDown();
    std::filesystem::remove(classesFile());
  }
  // The services started again over a classes file of these lines.
  void restartWithClasses(const std::string& text) {
    tvsDdeUninitialize();
    std::ofstream(classesFile()) << text;
    ASSERT_EQ(tvsDdeInitialize(), 1);
  }
};

}  // namespace ddetest
