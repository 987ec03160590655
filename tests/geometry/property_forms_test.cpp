// The property forms file: which listed forms an enumeration yields (and
// the built-in form where the file has none), how a form's fields are read
// and bounded, what a save lists and leaves, and the path of the forms file
// in use taken from the profile.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../RkDB32/db_test_util.h"
#include "RkEnti32.h"
#include "RkPlatform.h"
#include "RkSys32.h"
#include "property_forms_fixture.h"
#include "rk_test_support.h"

namespace {

namespace fs = std::filesystem;

using formtest::builtIn;
using formtest::Form;
using formtest::formOf;

// Starts from a zeroed record. The copies are unbounded, so the texts passed in must fit the
// record's arrays, terminating zero included.
FormRec recOf(const Form& f) {
  FormRec r{};
  std::strcpy(r.name, f.name.c_str());
  std::strcpy(r.ValueProp, f.valueProp.c_str());
  std::strcpy(r.TitleName, f.titleName.c_str());
  r.NumCols = f.columns;
  return r;
}

class PropertyForms : public dbtest::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    dir_ = rktest::makeTempDir("property_forms");
  }
  std::string path(const std::string& name) const { return rk::enginePath((dir_ / name).string()); }
  // Binary mode keeps the \r\n of the tests' texts unchanged on disk. The file is opened by its
  // native path, but the path returned is the engine's form, which the calls under test take.
  std::string write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return path(name);
  }
  static std::vector<Form> forms(const std::string& file) {
    // Without an array the call returns the number of names listed, enough room for the forms that
    // read. The second call's result can be smaller and says how many records to take.
    int listed = sysPropReadEnumFormRecs(nullptr, file.c_str());
    std::vector<FormRec> recs(static_cast<size_t>(std::max(listed, 1)) + 1);
    int n = sysPropReadEnumFormRecs(recs.data(), file.c_str());
    std::vector<Form> out;
    for (int i = 0; i < n; ++i) out.push_back(formOf(recs[static_cast<size_t>(i)]));
    return out;
  }
  static std::vector<std::string> names(const std::string& file, int* result = nullptr) {
    char buffer[kRkFormNamesBufferSize];
    // The fill holds no zero bytes, so the walk below ends only at zeros the call wrote: one after
    // each name, then an empty name as the end of the list.
    std::memset(buffer, 'x', sizeof buffer);
    int r = sysPropReadEnumFormNames(buffer, sizeof buffer, file.c_str());
    if (result) *result = r;
    std::vector<std::string> out;
    for (const char* p = buffer; *p; p += std::strlen(p) + 1) out.push_back(p);
    return out;
  }
  fs::path dir_;
};

TEST_F(PropertyForms, AFileWithoutFormsGivesTheBuiltInForm) {
  // Three ways to list nothing: no file, a file of no bytes, and an empty [FormNames] beside a
  // section [A] that no name refers to.
  const std::string files[] = {path("missing.pft"), write("empty.pft", ""),
                               write("nonames.pft", "[FormNames]\r\n[A]\r\nNumCols=1\r\n")};
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    EXPECT_EQ(forms(file), std::vector<Form>{builtIn()});
    EXPECT_EQ(sysPropReadEnumFormRecs(nullptr, file.c_str()), 1);
    int result = 0;
    EXPECT_EQ(names(file, &result), std::vector<std::string>{rkSjis("標準")});
    // Four bytes of name and its zero make 5. The zero that ends the list is not counted, though
    // the 6 byte comparison below shows it is written.
    EXPECT_EQ(result, 5);
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    sysPropReadEnumFormNames(buffer, sizeof buffer, file.c_str());
    EXPECT_EQ(std::string(buffer, 6), rkSjis("標準") + std::string(2, '\0'));
  }
}

TEST_F(PropertyForms, TheEnumerationKeepsTheFormsThatRead) {
  // Three of the six names yield a form. NoColumns has a count of 0, NoTitles an empty title and
  // Missing no section, so they drop out; 標準 has no section either but gives the built-in form at
  // its place.
  std::string file = write("f.pft", rkSjis(
      "[FormNames]\r\nParts=\r\nNoColumns=\r\nNoTitles=\r\n標準=\r\nMissing=\r\nLast=\r\n"
      "[Parts]\r\nValueProp=番号,名称\r\nTitleName=No.,Name\r\nNumCols=2\r\n"
      "[NoColumns]\r\nValueProp=a\r\nTitleName=A\r\nNumCols=0\r\n"
      "[NoTitles]\r\nValueProp=a\r\nTitleName=\r\nNumCols=1\r\n"
      "[Last]\r\nValueProp=x,y,z\r\nTitleName=X,Y,Z\r\nNumCols=3\r\n"));
  std::vector<Form> expected = {{"Parts", rkSjis("番号,名称"), "No.,Name", 2}, builtIn(), {"Last", "x,y,z", "X,Y,Z", 3}};
  EXPECT_EQ(forms(file), expected);
  EXPECT_EQ(sysPropReadEnumFormRecs(nullptr, file.c_str()), 6) << "without an array every name counts";
  int result = 0;
  std::vector<std::string> expectedNames = {"Parts", "NoColumns", "NoTitles", rkSjis("標準"), "Missing", "Last"};
  EXPECT_EQ(names(file, &result), expectedNames);
  // Each name's bytes plus its zero, 43 in all; Parts, for example, takes 5 + 1.
  EXPECT_EQ(result, 6 + 10 + 9 + 5 + 8 + 5);
}

TEST_F(PropertyForms, ReadingOneForm) {
  // 31 single bytes and a two-byte character make 33 bytes. A cut at 32 would halve that
  // character, so it goes whole. The section is still found by the full name; only the record's
  // copy is shortened.
  const std::string longName = std::string(31, 'n') + rkSjis("名");
  std::string file = write("one.pft", "[" + longName + "]\r\nValueProp=" + std::string(250, 'v') +
                                          "\r\nTitleName=" + std::string(450, 't') + "\r\nNumCols=12\r\n" +
                                          rkSjis("[標準]\r\nValueProp=\r\nTitleName=T\r\nNumCols=1\r\n") +
                                          "[Wrapped]\r\nValueProp=a\r\nTitleName=A\r\nNumCols=65536\r\n");
  FormRec r;
  std::memset(&r, 'x', sizeof r);
  ASSERT_EQ(sysPropReadFormRec(&r, longName.c_str(), file.c_str()), 1);
  EXPECT_EQ(std::string(r.name), std::string(31, 'n')) << "cut to 32 bytes on a character boundary";
  EXPECT_EQ(std::string(r.ValueProp), std::string(kRkFormValuePropChars, 'v'));
  EXPECT_EQ(std::string(r.TitleName), std::string(kRkFormTitleNameChars, 't'));
  EXPECT_EQ(r.NumCols, 12);

  // The section has its own title and a count of 1, yet neither shows in the result: with
  // ValueProp empty the built-in form replaces the whole record.
  ASSERT_EQ(sysPropReadFormRec(&r, rkSjis("標準"), file.c_str()), 1);
  EXPECT_EQ(formOf(r), builtIn()) << "the built-in name without a ValueProp";
  EXPECT_EQ(sysPropReadFormRec(&r, "Other", file.c_str()), 0);
  EXPECT_EQ(sysPropReadFormRec(&r, "Wrapped", file.c_str()), 0) << "a column count that is 0 as 16 bits";
  EXPECT_EQ(sysPropReadFormRec(nullptr, "Other", file.c_str()), 0);
}

TEST_F(PropertyForms, SavingListsExactlyTheFormsSaved) {
  std::string file = path("saved.pft");
  std::vector<Form> three = {{"A", "a", "TA", 1}, {rkSjis("部品表"), "p,q", rkSjis("品,量"), 2}, {"C", "c", "TC", 1}};
  std::vector<FormRec> recs;
  for (const Form& f : three) recs.push_back(recOf(f));
  ASSERT_EQ(sysPropSaveEnumFormRecs(recs.data(), 3, file.c_str()), 3);
  EXPECT_EQ(forms(file), three);

  // One save that changes C, moves it to the front and drops the middle form.
  std::vector<FormRec> two = {recOf({"C", "c2", "TC2", 1}), recOf(three[0])};
  ASSERT_EQ(sysPropSaveEnumFormRecs(two.data(), 2, file.c_str()), 2);
  std::vector<Form> expected = {{"C", "c2", "TC2", 1}, three[0]};
  EXPECT_EQ(forms(file), expected) << "the list and its order are the saved ones";
  FormRec r;
  ASSERT_EQ(sysPropReadFormRec(&r, rkSjis("部品表"), file.c_str()), 1) << "the unlisted form's section stays";
  EXPECT_EQ(formOf(r), three[1]);

  // Saving no forms empties the list, so the enumeration falls back to the built-in form. The
  // result 0 is the same as for the refused calls below.
  ASSERT_EQ(sysPropSaveEnumFormRecs(recs.data(), 0, file.c_str()), 0);
  EXPECT_EQ(forms(file), std::vector<Form>{builtIn()});
  EXPECT_EQ(sysPropSaveEnumFormRecs(nullptr, 1, file.c_str()), 0);
  EXPECT_EQ(sysPropSaveEnumFormRecs(recs.data(), 1, path("no/such/folder.pft").c_str()), 0);
}

// The path in use is taken once, from the profile, and kept.
TEST_F(PropertyForms, TheFormsFileInUse) {
  const std::string configured = "C:\\forms\\mine.pft";
  ASSERT_TRUE(sysKrnlWriteProfileString("System Generation", "PftFileName", configured.c_str()));
  char buffer[kRkPathSize];
  ASSERT_EQ(sysPropGetPropFormFile(buffer, sizeof buffer), 1);
  EXPECT_EQ(std::string(buffer), configured);
  ASSERT_TRUE(sysKrnlWriteProfileString("System Generation", "PftFileName", "C:\\other.pft"));
  ASSERT_EQ(sysPropGetPropFormFile(buffer, sizeof buffer), 1);
  EXPECT_EQ(std::string(buffer), configured) << "the known path is kept";

  // The path has 17 characters, so a size of 17 is refused and 18 is enough. The refusal leaves
  // the first byte as it was instead of giving a cut path.
  const int length = static_cast<int>(configured.size());
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(sysPropGetPropFormFile(buffer, length), 0) << "no room for the zero";
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(sysPropGetPropFormFile(buffer, length + 1), 1);
  EXPECT_EQ(sysPropGetPropFormFile(nullptr, 100), 0);
}

}  // namespace
