// The property forms file: a private-profile file whose section FormNames
// lists the forms in order (one key per form, empty values) and whose
// section per form gives ValueProp, TitleName and NumCols. A file without
// forms, or without the section of the built-in form's name, gives the
// built-in form. The path of the file in use is process-wide, taken from
// the profile on first use.
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "RkEnti32/property.h"
#include "RkPlatform.h"
#include "RkSys32.h"
#include "RkTypes.h"
#include "RkWin.h"
#include "property/forms.h"

namespace rkprop {

namespace {

// Keeps property forms in a private-profile file and remembers which file is in use. Reading goes
// in two steps: readNames fetches the ordered name list, then readForms has sysPropReadFormRec
// read the section of each name, falling back to the built-in form. Saving rebuilds the list and
// rewrites each form's section. The path lives in one static record that formFilePath fills on its
// first call and hands out as a writable buffer, so a change made through it is seen by every
// later caller.
constexpr char kNamesSection[] = "FormNames";
constexpr char kValueProp[] = "ValueProp";
constexpr char kTitleName[] = "TitleName";
constexpr char kNumCols[] = "NumCols";
constexpr char kProfileSection[] = "System Generation";
constexpr char kProfileKey[] = "PftFileName";
constexpr char kDefaultFileName[] = "\\TVORNWIN.PFT";
// Has to match the number of comma-separated items in both lists of defaultForm, four each.
constexpr uint16_t kDefaultColumns = 4;

// The forms file path in use, and whether it has been taken.
struct FormFile {
  char path[kRkPathSize] = "";
  // A flag of its own, because an empty path is a valid state: chooseStyleFile takes it to mean
  // that no file is in use.
  bool known = false;
};

FormFile& formFile() {
  static FormFile file;
  return file;
}

const char* defaultName() { return rkSjis("標準"); }

void defaultForm(FormRec* out) {
  std::memset(out, 0, sizeof *out);
  rkSjisCopy(out->name, sizeof out->name, defaultName());
  rkSjisCopy(out->ValueProp, sizeof out->ValueProp, rkSjis("番号,名称,_COUNT,備考"));
  rkSjisCopy(out->TitleName, sizeof out->TitleName, rkSjis("部品番号,部品名,個数,備考"));
  out->NumCols = kDefaultColumns;
}

// The keys of FormNames into `buffer`; the bytes copied (0: no names).
DWORD readNames(char* buffer, DWORD size, const char* file) {
  // A null key asks for all key names, each ended by a null and the list by one more, so fewer
  // than two bytes cannot hold even an empty list.
  if (size < 2) return 0;
  return GetPrivateProfileStringA(kNamesSection, nullptr, "", buffer, size, file);
}

// Calls `f` with each name of a list that readNames gave.
template <class F>
void forEachName(const char* names, DWORD copied, F f) {
  // The names "A" and "BC" give 5 bytes: the walk visits offsets 0 and 2 and stops at 5. `f`
  // returns false to end it early.
  for (const char* p = names; p < names + copied && *p; p += std::strlen(p) + 1) {
    if (!f(p)) return;
  }
}

}  // namespace

int readForms(FormRec* forms, size_t capacity, const char* file) {
  char names[kRkFormNamesBufferSize] = "";
  DWORD copied = readNames(names, sizeof names, file);
  if (copied == 0) {
    // The built-in form takes an element like any other, so a capacity of 0 is already too small.
    if (capacity == 0) return kTooManyForms;
    if (forms) defaultForm(&forms[0]);
    return 1;
  }
  int count = 0;
  forEachName(names, copied, [&](const char* name) {
    FormRec form;
    if (forms && !sysPropReadFormRec(&form, name, file)) return true;
    // Tested only after the form has read, so unreadable sections use up no room: with a capacity
    // of 32, 33 names of which one fails to read give 32, while 33 good ones give kTooManyForms.
    // By then the first 32 elements are overwritten, which is why openStyle reads into a fresh
    // block.
    if (static_cast<size_t>(count) == capacity) {
      count = kTooManyForms;
      return false;
    }
    if (forms) forms[count] = form;
    ++count;
    return true;
  });
  return count;
}

char* formFilePath() {
  if (!formFile().known) {
    char folder[kRkPathSize] = "";
    sysKrnlGetModulePathName(folder, sizeof folder);
    std::string fallback = std::string(folder) + kDefaultFileName;
    sysKrnlGetProfileString(kProfileSection, kProfileKey, fallback.c_str(), formFile().path, sizeof formFile().path);
    formFile().known = true;
  }
  return formFile().path;
}

}  // namespace rkprop

RK_API int sysPropGetPropFormFile(char* buffer, int size) {
  const char* path = rkprop::formFilePath();
  if (!buffer || size <= 0 || std::strlen(path) + 1 > static_cast<size_t>(size)) return 0;
  std::strcpy(buffer, path);
  return 1;
}

RK_API int sysPropReadEnumFormNames(char* buffer, uint16_t size, const char* file) {
  if (!buffer || size == 0) return 0;
  DWORD copied = rkprop::readNames(buffer, size, file);
  if (copied) return static_cast<int>(copied);
  const char* name = rkprop::defaultName();
  size_t n = std::strlen(name);
  // The name needs its own null and the list's closing one. The built-in name is 4 bytes in code
  // page 932, so 6 bytes are required and 5 are returned, the closing null left out as in the
  // count from readNames.
  if (size < n + 2) {
    buffer[0] = '\0';
    if (size > 1) buffer[1] = '\0';
    return 0;
  }
  std::memcpy(buffer, name, n);
  buffer[n] = buffer[n + 1] = '\0';
  return static_cast<int>(n + 1);
}

RK_API int sysPropReadFormRec(FormRec* out, const char* name, const char* file) {
  if (!out || !name) return 0;
  char valueProp[kRkFormValuePropChars + 1] = "";
  char titleName[kRkFormTitleNameChars + 1] = "";
  GetPrivateProfileStringA(name, rkprop::kValueProp, "", valueProp, sizeof valueProp, file);
  GetPrivateProfileStringA(name, rkprop::kTitleName, "", titleName, sizeof titleName, file);
  auto columns = static_cast<uint16_t>(GetPrivateProfileIntA(name, rkprop::kNumCols, 0, file));
  // All three values must be present; a missing NumCols reads as 0 and fails here. `out` is
  // written only on success, so a failed read leaves the caller's record as it was.
  if (valueProp[0] && titleName[0] && columns) {
    std::memset(out, 0, sizeof *out);
    rkSjisCopy(out->name, sizeof out->name, name);
    std::strcpy(out->ValueProp, valueProp);
    std::strcpy(out->TitleName, titleName);
    out->NumCols = columns;
    return 1;
  }
  // The built-in form stands in only when its own section has no ValueProp. A section that has
  // ValueProp but lacks a title or column count is refused, even under the built-in name.
  if (valueProp[0] || std::strcmp(name, rkprop::defaultName()) != 0) return 0;
  rkprop::defaultForm(out);
  return 1;
}

RK_API int sysPropReadEnumFormRecs(FormRec* forms, const char* file) {
  // No capacity is checked, so `forms` must have room for every form listed. A call with null
  // gives an upper bound, since it also counts names whose sections do not read.
  return rkprop::readForms(forms, std::numeric_limits<size_t>::max(), file);
}

RK_API int sysPropSaveEnumFormRecs(const FormRec* forms, uint16_t count, const char* file) {
  if (!forms && count) return 0;
  // A null key deletes the whole section, so deleted forms leave the list and the rest are listed
  // again in array order. The sections of deleted forms stay in the file, but readForms goes by
  // the list alone.
  WritePrivateProfileStringA(rkprop::kNamesSection, nullptr, nullptr, file);
  for (uint16_t i = 0; i < count; ++i) {
    const FormRec& f = forms[i];
    std::string name(f.name, strnlen(f.name, sizeof f.name - 1));
    std::string valueProp(f.ValueProp, strnlen(f.ValueProp, sizeof f.ValueProp - 1));
    std::string titleName(f.TitleName, strnlen(f.TitleName, sizeof f.TitleName - 1));
    char columns[8];
    std::snprintf(columns, sizeof columns, "%d", f.NumCols);
    // The name is listed last, once its three values are written, so a failure midway never lists
    // a form whose values were not. Its value is "" because a null would delete the key. Forms
    // written before a failure remain, hence callers compare the result with their count.
    if (!WritePrivateProfileStringA(name.c_str(), rkprop::kValueProp, valueProp.c_str(), file) ||
        !WritePrivateProfileStringA(name.c_str(), rkprop::kTitleName, titleName.c_str(), file) ||
        !WritePrivateProfileStringA(name.c_str(), rkprop::kNumCols, columns, file) ||
        !WritePrivateProfileStringA(rkprop::kNamesSection, name.c_str(), "", file))
      return 0;
  }
  return count;
}
