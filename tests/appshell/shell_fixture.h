// Shared by the shell's tests: the program's application started in
// process as its main does (the engine, the main frame and both class
// factories), automation calls by member name, and the argument values the
// members take (numbers, texts, objects, by-reference values and arrays
// of doubles).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../kernel/kernel_fixture.h"
#include "../platform/automation/variants.h"
#include "RkAutomation.h"
#include "RkWinSock.h"
#include "RkWinTestModal.h"
#include "tvornwin.h"

namespace shelltest {

// One reference to an automation object, released with the holder.
class Ref {
 public:
  Ref() = default;
  explicit Ref(RkDispatch* object) : object_(object) {}
  Ref(Ref&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
  Ref& operator=(Ref&& other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~Ref() { reset(); }
  void reset() {
    if (object_) object_->Release();
    object_ = nullptr;
  }
  RkDispatch* get() const { return object_; }
  RkDispatch* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  RkDispatch* object_ = nullptr;
};

using autotest::boolean;
using autotest::i2;
using autotest::i2Ref;
using autotest::i4;
using autotest::object;
using autotest::r8;
using autotest::r8Ref;
using autotest::textRef;

// System strings the test passes, freed with the holder.
class Texts {
 public:
  ~Texts() {
    for (BSTR t : all_) SysFreeString(t);
  }
  VARIANT operator()(const char* text) {
    all_.push_back(SysAllocString(text));
    return autotest::text(all_.back());
  }

 private:
  std::vector<BSTR> all_;
};

// An array of doubles passed by reference, as points and regions are.
class Doubles {
 public:
  explicit Doubles(std::vector<double> values) {
    array_ = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(values.size()));
    std::memcpy(array_->pvData, values.data(), values.size() * sizeof(double));
  }
  ~Doubles() { SafeArrayDestroy(array_); }
  Doubles(const Doubles&) = delete;
  Doubles& operator=(const Doubles&) = delete;
  VARIANT arg() {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_BYREF | VT_ARRAY | VT_R8;
    x.pparray = &array_;
    return x;
  }
  double operator[](size_t i) const { return static_cast<const double*>(array_->pvData)[i]; }

 private:
  SAFEARRAY* array_ = nullptr;
};

inline DISPID idOf(RkDispatch* o, const char* name) {
  DISPID id = -1;
  EXPECT_EQ(o->GetIDsOfNames(name, &id), S_OK) << name;
  return id;
}

// Calls the member by name with the arguments in table order; the answer.
inline VARIANT call(RkDispatch* o, const char* name, std::vector<VARIANT> args = {}, WORD flags = DISPATCH_METHOD) {
  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(o->Invoke(idOf(o, name), flags, args.data(), static_cast<UINT>(args.size()), &result), S_OK) << name;
  return result;
}
inline VARIANT get(RkDispatch* o, const char* name) { return call(o, name, {}, DISPATCH_PROPERTYGET); }
inline void put(RkDispatch* o, const char* name, VARIANT value) {
  EXPECT_EQ(o->Invoke(idOf(o, name), DISPATCH_PROPERTYPUT, &value, 1, nullptr), S_OK) << name;
}
inline Ref objectOf(VARIANT v) {
  EXPECT_TRUE(v.vt == VT_DISPATCH || v.vt == VT_EMPTY);
  return Ref(v.vt == VT_DISPATCH ? v.pdispVal : nullptr);
}

// The program's application started as its main starts it, for automation
// unless a test says that a user started it.
class ShellTest : public kerneltest::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    // The engine does not start without its default stroke font in the configuration folder.
    std::filesystem::copy_file(std::filesystem::path(RK_BIN_DIR) / "TVORNWIN.TSF", confFolder() / "TVORNWIN.TSF",
                               std::filesystem::copy_options::overwrite_existing);
    vokClearRecordedOperations();
    vokScriptOperationAnswer(0, 0, 0);
    CKOxDa::sm_uAttrMsgX = CKOxDa::sm_uAttrOpX = 0;
    _CKMVar::sm_iPmode = 0;
    strings_ = rkSysStringLiveCount();
    app_ = std::make_unique<CTVornWinApp>();
  }
  void TearDown() override {
    app_doc_.reset();
    app_object_.reset();
    if (started_) app_->ExitInstance();
    app_.reset();
    EXPECT_EQ(rkSysStringLiveCount(), strings_) << "system strings left";
    EXPECT_EQ(rkAppLockCount(), 0);
    rk::wintest::setModalResponder({});
    rk::setBoxResponder(nullptr);
    rkWsaStartupFailWith(0);
    rkClockUseReal();
    rk::wintest::reset();
  }
  void startApp(bool user = false) {
    app_->SetUserControl(user);
    ASSERT_TRUE(app_->InitInstance());
    started_ = true;
    RkDispatch* o = nullptr;
    ASSERT_EQ(rkCreateObject(shell::kAppProgId, &o), S_OK);
    app_object_ = Ref(o);
  }
  // The document an automation client gets first.
  RkDispatch* startWithDocument(bool user = false) {
    startApp(user);
    app_doc_ = objectOf(get(app_object_.get(), "ActiveDocument"));
    EXPECT_TRUE(app_doc_);
    return app_doc_.get();
  }
  CTVornWinDoc* doc() const { return static_cast<CTVornWinDoc*>(app_doc_.get()); }
  RkDispatch* appObject() const { return app_object_.get(); }
  // Handles what is posted.
  static void pump() {
    MSG msg{};
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) break;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }

  std::unique_ptr<CTVornWinApp> app_;
  Ref app_object_;
  Ref app_doc_;
  bool started_ = false;
  size_t strings_ = 0;
};

}  // namespace shelltest
