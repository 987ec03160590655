// HKEY_CLASSES_ROOT over the classes file: a fresh machine without keys,
// default and named values by path without regard to case, keys implied by
// deeper ones, the registry's size rules, subkey enumeration, handles, and
// key names whose double-byte characters end in a 0x5C byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "RkPlatform.h"
#include "RkWinReg.h"

namespace {

namespace fs = std::filesystem;

// Writes a small classes file to the path the platform reports, then reads it back through the
// registry calls and compares values, sizes and status codes. The fixture removes that file around
// each test, so a test starts from a machine without keys and writes its own content before the
// first lookup. defaultValue() and subkeys() turn the call sequences into plain strings and lists
// that can be compared in one line. Tests that open keys work on the handles directly, since the
// handle rules are part of what they check.
fs::path classesFile() {
  char path[4096] = "";
  EXPECT_TRUE(rkGetClassesFile(path, sizeof path));
  return rk::nativePath(path);
}

// Binary mode keeps the bytes as given: the text carries its own \r\n, which text mode on Windows
// would turn into \r\r\n. Truncation replaces what an earlier call wrote.
void writeClasses(const std::string& text) {
  std::ofstream out(classesFile(), std::ios::binary | std::ios::trunc);
  out << text;
}

// The default value of the key below the root, or "<status N>".
std::string defaultValue(const char* path, LONG size = 256) {
  // The buffer holds at least one byte even for a size of zero or less, and starts as 0x7F so that
  // a zero found in it was written by the call.
  std::string buffer(static_cast<size_t>(size > 0 ? size : 1), '\x7F');
  LONG bytes = size;
  LSTATUS s = RegQueryValueA(HKEY_CLASSES_ROOT, path, buffer.data(), &bytes);
  if (s != ERROR_SUCCESS) return "<status " + std::to_string(s) + ">";
  // The reported size includes the terminating zero: "ExcelWorksheet" has 14 characters and
  // reports 15.
  EXPECT_EQ(static_cast<size_t>(bytes), std::strlen(buffer.c_str()) + 1);
  return buffer.c_str();
}

std::vector<std::string> subkeys(HKEY key) {
  std::vector<std::string> names;
  char name[64];
  // The index grows until a call fails, whatever the reason, so a name that does not fit in 64
  // bytes with its zero would also end the list early, without an error.
  for (DWORD i = 0; RegEnumKeyA(key, i, name, sizeof name) == ERROR_SUCCESS; ++i) names.push_back(name);
  return names;
}

// ExcelWorksheet, protocol, shell and open have no section of their own and exist only through the
// longer paths. The section .dxf comes last and has no values, which covers both an empty key and
// the order of enumeration.
const char kClasses[] =
    "[.xls]\r\n"
    "@=ExcelWorksheet\r\n"
    "[ExcelWorksheet\\protocol\\StdFileEditing\\server]\r\n"
    "@=C:\\EXCEL\\EXCEL.EXE\r\n"
    "[ExcelWorksheet\\shell\\open\\command]\r\n"
    "@=\"c:\\excel\\excel.exe /e\"\r\n"
    "[ExcelWorksheet\\shell\\open\\ddeexec]\r\n"
    "@=[open(\"%1\")]\r\n"
    "Application=Excel\r\n"
    "[.dxf]\r\n";

class ClassesFile : public ::testing::Test {
 protected:
  // Removing before the test as well clears a file left by a run that broke off. fs::remove
  // returns false for a missing file, so a test that writes nothing passes through here too.
  void SetUp() override { fs::remove(classesFile()); }
  void TearDown() override { fs::remove(classesFile()); }
};

TEST_F(ClassesFile, AFreshMachineHasNoClasses) {
  EXPECT_EQ(classesFile().filename(), "classes.ini");
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, ".xls", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  EXPECT_EQ(defaultValue("ExcelWorksheet\\shell\\open\\command"), "<status 2>");
  EXPECT_TRUE(subkeys(HKEY_CLASSES_ROOT).empty());
  EXPECT_FALSE(fs::exists(classesFile())) << "reading makes no file";
}

// An empty result and "<status 2>" mean different things here: the first is a key that exists
// without a default value, the second is ERROR_FILE_NOT_FOUND. The malformed paths, with a
// doubled, leading or trailing backslash, must give the second and not be tidied into a valid
// path.
TEST_F(ClassesFile, DefaultValuesByPathWithoutRegardToCase) {
  writeClasses(kClasses);
  struct Case {
    const char* path;
    const char* expected;
  };
  const Case cases[] = {
      {".xls", "ExcelWorksheet"},
      {".XLS", "ExcelWorksheet"},
      {"excelworksheet\\PROTOCOL\\stdfileediting\\Server", "C:\\EXCEL\\EXCEL.EXE"},
      {"ExcelWorksheet\\shell\\open\\command", "c:\\excel\\excel.exe /e"},  // quotes around the value go
      {"ExcelWorksheet\\shell\\open\\ddeexec", "[open(\"%1\")]"},
      {"ExcelWorksheet\\shell", ""},  // implied by a deeper key: exists, no value
      {".dxf", ""},                   // a section without values
      {"ExcelWorksheet\\shell\\print", "<status 2>"},
      {"ExcelWork", "<status 2>"},  // a prefix of a name is no key
      {"ExcelWorksheet\\\\shell", "<status 2>"},
      {"\\.xls", "<status 2>"},
      {".xls\\", "<status 2>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(defaultValue(c.path), c.expected);
  }
}

TEST_F(ClassesFile, NamedValuesOfAnOpenedKey) {
  writeClasses(kClasses);
  HKEY open = nullptr;
  // This key is only implied by its subkeys command and ddeexec, yet it opens like one with a
  // section.
  ASSERT_EQ(RegOpenKeyA(HKEY_CLASSES_ROOT, "ExcelWorksheet\\shell\\open", &open), ERROR_SUCCESS);
  HKEY dde = nullptr;
  // The name is relative to the opened key, not to the root, and its case differs from the file's.
  ASSERT_EQ(RegOpenKeyExA(open, "DDEEXEC", 0, KEY_QUERY_VALUE, &dde), ERROR_SUCCESS);
  char text[64] = "";
  DWORD size = sizeof text;
  DWORD type = REG_NONE;
  EXPECT_EQ(RegQueryValueExA(dde, "application", nullptr, &type, reinterpret_cast<BYTE*>(text), &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(text, "Excel");
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  // The size is both input and output. The call before left 6 in it, so without this reset the
  // longer default value would not fit.
  size = sizeof text;
  EXPECT_EQ(RegQueryValueExA(dde, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
  EXPECT_STREQ(text, "[open(\"%1\")]");
  size = sizeof text;
  EXPECT_EQ(RegQueryValueExA(dde, "Topic", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size),
            ERROR_FILE_NOT_FOUND);
  size = sizeof text;
  // RegQueryValueA reports success and an empty string for such a key, as the table in the test
  // above shows for ExcelWorksheet\shell. RegQueryValueExA must return an error instead.
  EXPECT_EQ(RegQueryValueExA(open, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size),
            ERROR_FILE_NOT_FOUND)
      << "the extended query tells a missing default value";
  LONG bytes = sizeof text;
  EXPECT_EQ(RegQueryValueA(open, "command", text, &bytes), ERROR_SUCCESS);
  EXPECT_STREQ(text, "c:\\excel\\excel.exe /e");
  EXPECT_EQ(RegCloseKey(dde), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(open), ERROR_SUCCESS);
}

TEST_F(ClassesFile, SizesCountTheZeroAndATooSmallBufferGetsNothing) {
  writeClasses(kClasses);  // ".xls" holds 14 bytes
  struct Case {
    LONG size;
    LSTATUS status;
    LONG after;
  };
  const Case cases[] = {{15, ERROR_SUCCESS, 15}, {64, ERROR_SUCCESS, 15}, {14, ERROR_MORE_DATA, 15},
                        {1, ERROR_MORE_DATA, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // 80 bytes exceed the largest size in the table, 64, so the byte just past the stated size can
    // be inspected in each case without leaving the string.
    std::string buffer(80, '\x7F');
    LONG size = c.size;
    EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, ".xls", buffer.data(), &size), c.status);
    // The needed size comes back on failure too: with 14 bytes offered the call reports 15, so a
    // caller can allocate that and ask again.
    EXPECT_EQ(size, c.after);
    if (c.status == ERROR_SUCCESS) {
      EXPECT_STREQ(buffer.c_str(), "ExcelWorksheet");
    }
    EXPECT_EQ(buffer[static_cast<size_t>(c.size)], '\x7F') << "nothing written past the buffer";
  }
  LONG size = 0;
  // Without a buffer the call is a question about the size and succeeds, even though the size
  // passed in is 0.
  EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, ".xls", nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 15);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyA(HKEY_CLASSES_ROOT, ".xls", &key), ERROR_SUCCESS);
  DWORD bytes = 0;
  EXPECT_EQ(RegQueryValueExA(key, "", nullptr, nullptr, nullptr, &bytes), ERROR_SUCCESS);
  EXPECT_EQ(bytes, 15u);
  char small[4];
  bytes = sizeof small;
  EXPECT_EQ(RegQueryValueExA(key, "", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &bytes), ERROR_MORE_DATA);
  EXPECT_EQ(bytes, 15u);
  // A buffer without a size is refused, because the call could not know how much it may write.
  EXPECT_EQ(RegQueryValueExA(key, "", nullptr, nullptr, reinterpret_cast<BYTE*>(small), nullptr),
            ERROR_INVALID_PARAMETER);
  RegCloseKey(key);
}

TEST_F(ClassesFile, SubkeysInTheOrderTheFileNamesThem) {
  writeClasses(kClasses);
  // Three sections begin with ExcelWorksheet, but it is listed once, at the place of the first.
  EXPECT_EQ(subkeys(HKEY_CLASSES_ROOT), (std::vector<std::string>{".xls", "ExcelWorksheet", ".dxf"}));
  HKEY excel = nullptr;
  ASSERT_EQ(RegOpenKeyA(HKEY_CLASSES_ROOT, "ExcelWorksheet", &excel), ERROR_SUCCESS);
  EXPECT_EQ(subkeys(excel), (std::vector<std::string>{"protocol", "shell"}));
  char name[16];
  EXPECT_EQ(RegEnumKeyA(excel, 0, name, 8), ERROR_MORE_DATA) << "protocol and its zero need 9 bytes";
  EXPECT_EQ(RegEnumKeyA(excel, 0, name, 9), ERROR_SUCCESS);
  EXPECT_EQ(RegEnumKeyA(excel, 2, name, sizeof name), ERROR_NO_MORE_ITEMS);
  char longName[32];
  DWORD length = sizeof longName;
  char className[8] = "x";
  DWORD classSize = sizeof className;
  // The time starts at nonzero values so that the zero expected below proves the call wrote it.
  // The class name starts as "x" for the same reason.
  FILETIME changed{1, 1};
  EXPECT_EQ(RegEnumKeyExA(excel, 1, longName, &length, nullptr, className, &classSize, &changed), ERROR_SUCCESS);
  EXPECT_STREQ(longName, "shell");
  // RegEnumKeyExA takes the buffer size with the zero but returns the length without it: 32 goes
  // in, 5 comes out for "shell". The value queries above count the zero both ways.
  EXPECT_EQ(length, 5u);
  EXPECT_STREQ(className, "");
  EXPECT_EQ(changed.dwLowDateTime, 0u);
  RegCloseKey(excel);
}

TEST_F(ClassesFile, HandlesOtherThanTheRootOrAnOpenKeyAreRefused) {
  writeClasses(kClasses);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, nullptr, 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(subkeys(key).size(), 3u) << "no name opens the key again";
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  char name[32];
  // The old handle value is used on purpose: a closed key must be recognized as such and refused,
  // both here and in the second close.
  EXPECT_EQ(RegEnumKeyA(key, 0, name, sizeof name), ERROR_INVALID_HANDLE) << "closed";
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  HKEY other = nullptr;
  EXPECT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Software", &other), ERROR_INVALID_HANDLE);
  // The reserved argument must be 0; the 1 alone makes this call fail, since .xls exists.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, ".xls", 1, KEY_READ, &other), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegCloseKey(HKEY_CLASSES_ROOT), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyA(HKEY_CLASSES_ROOT, ".xls", nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(ClassesFile, ADoubleByteNameEndingInABackslashByteStaysOneComponent) {
  std::string table = rkSjis("表");  // 0x95 0x5C
  // The deeper section comes first, so the key is implied before its own section gives it a value.
  // Splitting at the 0x5C trail byte would break the name into a lone lead byte and an empty
  // component.
  writeClasses("[" + table + "\\sub]\r\n@=deep\r\n[" + table + "]\r\n@=top\r\n");
  EXPECT_EQ(subkeys(HKEY_CLASSES_ROOT), std::vector<std::string>{table});
  EXPECT_EQ(defaultValue(table.c_str()), "top");
  EXPECT_EQ(defaultValue((table + "\\sub").c_str()), "deep");
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyA(HKEY_CLASSES_ROOT, table.c_str(), &key), ERROR_SUCCESS);
  EXPECT_EQ(subkeys(key), std::vector<std::string>{"sub"});
  RegCloseKey(key);
}

}  // namespace
