// Automation objects in process: members by position and by name in any
// case, arguments converted to the entry's types or refused before the
// member runs, properties read and written, results handed over with
// their ownership, reference counts and the application lock, factories by
// program id and class id, and the strings, arrays and values themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>

#include "RkAutomation.h"
#include "variants.h"

namespace {

using rk::automation::Call;
using rk::automation::Member;
using rk::automation::MemberKind;
using autotest::i2;
using autotest::i4;
using autotest::r8;
using autotest::text;

// A small class whose members record what reached them.
class Probe : public RkDispatch {
 public:
  // Counts the Probe objects in existence, which lets the tests see whether a Release really
  // destroyed one.
  static int live;
  Probe() {
    ++live;
    // Each Probe holds one application lock for its whole life, given back in the destructor. The
    // lock count therefore follows the number of objects, as the lifetime test below relies on.
    rkAppLock();
  }
  ~Probe() override {
    --live;
    rkAppUnlock();
  }
  rk::automation::Table dispatchTable() const override;

  int16_t width = 7;
  double lastR8 = 0;
  int32_t lastI4 = 0;
  bool lastBool = false;
  std::string lastText;
  // Raised by each method of the table, though not by the properties. The tests compare it to
  // prove that a refused call never reached its member.
  int calls = 0;
};
int Probe::live = 0;

// The cast is unchecked. It holds because this table is handed out by Probe alone, so the object
// passed to its functions is a Probe.
Probe& self(RkDispatch& d) { return static_cast<Probe&>(d); }

// The position in this table, counted from 1, is the member's id: Width 1, Count 2, Mixed 3, Twice
// 4, Name 5, Other 6. The tests use these numbers directly, so an entry added or moved in the
// middle shifts them.
constexpr Member kProbeMembers[] = {
    {"Width", MemberKind::kProperty, VT_I2, {}, 0, [](RkDispatch& d, Call& c) { c.returnI2(self(d).width); },
     [](RkDispatch& d, Call& c) { self(d).width = c.i2(0); }},
    {"Count", MemberKind::kReadOnlyProperty, VT_I4, {}, 0, [](RkDispatch& d, Call& c) { c.returnI4(self(d).calls); },
     nullptr},
    {"Mixed", MemberKind::kMethod, VT_BOOL, {VT_I4, VT_R8, VT_BOOL, VT_BSTR}, 4,
     [](RkDispatch& d, Call& c) {
       Probe& p = self(d);
       ++p.calls;
       // Arguments are fetched by their index in the declared type list and have already been
       // converted by then, so each getter must match the type declared for that index.
       p.lastI4 = c.i4(0);
       p.lastR8 = c.r8(1);
       p.lastBool = c.boolean(2);
       p.lastText = c.text(3);
       c.returnBool(true);
     },
     nullptr},
    {"Twice", MemberKind::kMethod, VT_EMPTY, {VT_BYREF | VT_R8, VT_BYREF | VT_I2}, 2,
     [](RkDispatch& d, Call& c) {
       ++self(d).calls;
       *c.r8Ref(0) *= 2;
       *c.i2Ref(1) *= 2;
     },
     nullptr},
    {"Name", MemberKind::kMethod, VT_BSTR, {VT_BYREF | VT_BSTR}, 1,
     [](RkDispatch& d, Call& c) {
       ++self(d).calls;
       *c.textRef(0) = SysAllocString("out");
       // The new string is handed to the call object, which passes it to the caller or frees it
       // when no result was asked for.
       c.returnText(SysAllocString("answer"));
     },
     nullptr},
    {"Other", MemberKind::kMethod, VT_DISPATCH, {VT_VARIANT}, 1,
     [](RkDispatch& d, Call& c) {
       ++self(d).calls;
       d.AddRef();
       c.returnObject(c.variant(0).vt == VT_EMPTY ? &d : nullptr);
     },
     nullptr},
};

// Hands out a pointer to the constant table and its length; nothing is copied or owned. It is
// defined here because the array has to be complete before its size can be taken.
rk::automation::Table Probe::dispatchTable() const { return {kProbeMembers, std::size(kProbeMembers)}; }


// Gives the id alone and drops the status, so the test for an unknown name calls GetIDsOfNames
// itself.
DISPID idOf(RkDispatch& d, const char* name) {
  DISPID id = -1;
  d.GetIDsOfNames(name, &id);
  return id;
}

TEST(Dispatch, MembersAreFoundByPositionAndByNameInAnyCase) {
  // A new object starts with one reference owned by its creator, so the single Release at the end
  // destroys it.
  Probe* p = new Probe;
  EXPECT_EQ(idOf(*p, "Width"), 1);
  EXPECT_EQ(idOf(*p, "mIXED"), 3);
  EXPECT_EQ(idOf(*p, "OTHER"), 6);
  DISPID id = 0;
  EXPECT_EQ(p->GetIDsOfNames("Height", &id), DISP_E_UNKNOWNNAME);
  VARIANT out;
  // Ids run from 1 to 6, so 0 and 7 test both ends of the range.
  EXPECT_EQ(p->Invoke(0, DISPATCH_METHOD, nullptr, 0, &out), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(p->Invoke(7, DISPATCH_METHOD, nullptr, 0, &out), DISP_E_MEMBERNOTFOUND);
  p->Release();
}

TEST(Dispatch, PropertiesAreReadAndWrittenAndReadOnlyOnesRefuseWrites) {
  Probe* p = new Probe;
  VARIANT out;
  ASSERT_EQ(p->Invoke(1, DISPATCH_PROPERTYGET, nullptr, 0, &out), S_OK);
  EXPECT_EQ(out.vt, VT_I2);
  EXPECT_EQ(out.iVal, 7);
  // The conversion rounds instead of cutting off: 41.6 is stored as 42.
  VARIANT value = r8(41.6);  // converted to a 16-bit integer
  EXPECT_EQ(p->Invoke(1, DISPATCH_PROPERTYPUT, &value, 1, nullptr), S_OK);
  EXPECT_EQ(p->width, 42);
  // 70000 is beyond the 16-bit maximum of 32767. The write is refused rather than wrapped, and the
  // width stays 42.
  VARIANT big = i4(70000);
  EXPECT_EQ(p->Invoke(1, DISPATCH_PROPERTYPUT, &big, 1, nullptr), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(p->width, 42);
  VARIANT count = i4(3);
  EXPECT_EQ(p->Invoke(2, DISPATCH_PROPERTYPUT, &count, 1, nullptr), DISP_E_MEMBERNOTFOUND);
  // Member 3 is a method. A property write to it gets the same answer as one to the read-only
  // Count.
  EXPECT_EQ(p->Invoke(3, DISPATCH_PROPERTYPUT, &count, 1, nullptr), DISP_E_MEMBERNOTFOUND);
  p->Release();
}

TEST(Dispatch, ArgumentsAreConvertedOrTheMemberIsNotCalled) {
  Probe* p = new Probe;
  BSTR hello = SysAllocString("hello");
  // The arguments stand in declared order, first one first, unlike the reversed order of COM's
  // DISPPARAMS. They arrive as 2, 3.0, true (from the nonzero -5) and "hello".
  VARIANT args[4] = {r8(2.5), i2(3), i4(-5), text(hello)};  // 2.5 rounds to even
  VARIANT out;
  ASSERT_EQ(p->Invoke(3, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args, 4, &out), S_OK);
  EXPECT_EQ(out.vt, VT_BOOL);
  EXPECT_EQ(p->lastI4, 2);
  EXPECT_EQ(p->lastR8, 3.0);
  EXPECT_TRUE(p->lastBool);
  EXPECT_EQ(p->lastText, "hello");
  struct Case {
    const char* why;
    int slot;
    VARIANT value;
    HRESULT expected;
  };
  VARIANT nullText = text(nullptr);
  const Case cases[] = {{"text for a number", 0, text(hello), DISP_E_TYPEMISMATCH},
                        {"number for text", 3, i2(1), DISP_E_TYPEMISMATCH},
                        {"not a finite number", 0, r8(INFINITY), DISP_E_TYPEMISMATCH},
                        {"a null string is empty", 3, nullText, S_OK}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    VARIANT call[4] = {r8(2), i2(3), i4(-5), text(hello)};
    // Each case replaces one argument of an otherwise valid call, so the outcome depends on that
    // argument alone.
    call[c.slot] = c.value;
    int before = p->calls;
    EXPECT_EQ(p->Invoke(3, DISPATCH_METHOD, call, 4, &out), c.expected);
    EXPECT_EQ(p->calls, before + (c.expected == S_OK ? 1 : 0));
  }
  EXPECT_EQ(p->Invoke(3, DISPATCH_METHOD, args, 3, &out), DISP_E_BADPARAMCOUNT);
  // The variants in this test all use this one string and are never cleared, so it is freed once,
  // after the last call.
  SysFreeString(hello);
  p->Release();
}

TEST(Dispatch, ByReferenceArgumentsMustBeOfTheirExactType) {
  Probe* p = new Probe;
  double x = 1.5;
  int16_t n = 4;
  VARIANT args[2];
  VariantInit(&args[0]);
  VariantInit(&args[1]);
  args[0].vt = VT_BYREF | VT_R8;
  // The variants carry the addresses of x and n, and Twice works directly on them: 1.5 becomes 3.0
  // and 4 becomes 8.
  args[0].pdblVal = &x;
  args[1].vt = VT_BYREF | VT_I2;
  args[1].piVal = &n;
  ASSERT_EQ(p->Invoke(4, DISPATCH_METHOD, args, 2, nullptr), S_OK);
  EXPECT_EQ(x, 3.0);
  EXPECT_EQ(n, 8);
  args[0] = r8(1.0);  // a plain double is no reference
  EXPECT_EQ(p->Invoke(4, DISPATCH_METHOD, args, 2, nullptr), DISP_E_TYPEMISMATCH);
  args[0].vt = VT_BYREF | VT_R8;
  // The type is right this time but the pointer is null. It has to be refused before the call,
  // since Twice dereferences it without a check.
  args[0].pdblVal = nullptr;
  EXPECT_EQ(p->Invoke(4, DISPATCH_METHOD, args, 2, nullptr), DISP_E_TYPEMISMATCH);
  // Of the three calls only the first reached the member.
  EXPECT_EQ(p->calls, 1);
  p->Release();
}

TEST(Dispatch, ResultsPassToTheCallerOrAreFreedWithoutOne) {
  // The number of live strings is taken before any are made, so the later comparison shows a leak
  // or an extra free within this test, whatever existed earlier.
  size_t strings = rkSysStringLiveCount();
  Probe* p = new Probe;
  BSTR name = nullptr;
  VARIANT arg;
  VariantInit(&arg);
  arg.vt = VT_BYREF | VT_BSTR;
  arg.pbstrVal = &name;
  VARIANT out;
  ASSERT_EQ(p->Invoke(5, DISPATCH_METHOD, &arg, 1, &out), S_OK);
  EXPECT_STREQ(out.bstrVal, "answer");
  EXPECT_EQ(SysStringLen(out.bstrVal), 6u);
  EXPECT_STREQ(name, "out");
  VariantClear(&out);
  SysFreeString(name);
  // Name stores a new string over this pointer, so it starts from null again once the old string
  // has been freed.
  name = nullptr;
  ASSERT_EQ(p->Invoke(5, DISPATCH_METHOD, &arg, 1, nullptr), S_OK);  // the answer is freed here
  SysFreeString(name);
  EXPECT_EQ(rkSysStringLiveCount(), strings);
  VARIANT empty;
  VariantInit(&empty);
  ASSERT_EQ(p->Invoke(6, DISPATCH_METHOD, &empty, 1, &out), S_OK);
  // An empty argument makes Other return the object itself, with a reference of its own for the
  // caller. Clearing the variant gives that one back, and the creator's reference keeps the object
  // alive until the Release below.
  EXPECT_EQ(out.pdispVal, p);
  VariantClear(&out);  // the reference it added goes again
  EXPECT_EQ(Probe::live, 1);
  p->Release();
  EXPECT_EQ(Probe::live, 0);
}

// Lives outside the test because the handler lambda captures nothing.
int g_released = 0;

TEST(Dispatch, TheLastReferenceEndsTheObjectAndTheLastLockTheApplication) {
  rkSetAppReleasedHandler([] { ++g_released; });
  long locks = rkAppLockCount();
  // The handler fires when the count falls to zero, so a lock left over from an earlier test would
  // spoil the counts below.
  ASSERT_EQ(locks, 0);
  Probe* a = new Probe;
  Probe* b = new Probe;
  EXPECT_EQ(rkAppLockCount(), 2);
  a->AddRef();
  EXPECT_EQ(a->Release(), 1u);
  EXPECT_EQ(a->Release(), 0u);
  // The first object is gone, but the second still holds its lock, so the handler must not have
  // run yet.
  EXPECT_EQ(g_released, 0);
  b->Release();
  EXPECT_EQ(g_released, 1);
  rkAppUnlock();  // an unlock too many changes nothing
  EXPECT_EQ(rkAppLockCount(), 0);
  EXPECT_EQ(g_released, 1);
  // Later tests also create and release Probes, which would otherwise keep calling this handler.
  rkSetAppReleasedHandler(nullptr);
}

TEST(Factories, ObjectsAreMadeByProgramIdOrClassIdInAnyCase) {
  ASSERT_TRUE(rkRegisterClassObject("Probe.Object", "{11111111-2222-3333-4444-555555555555}",
                                    []() -> RkDispatch* { return new Probe; }));
  // The class id is new here, but the program id is already taken in another case. That alone is
  // enough to refuse the registration.
  EXPECT_FALSE(rkRegisterClassObject("probe.object", "{00000000-0000-0000-0000-000000000000}",
                                     []() -> RkDispatch* { return nullptr; }));
  for (const char* name : {"Probe.Object", "PROBE.OBJECT", "{11111111-2222-3333-4444-555555555555}"}) {
    SCOPED_TRACE(name);
    RkDispatch* made = nullptr;
    ASSERT_EQ(rkCreateObject(name, &made), S_OK);
    EXPECT_EQ(Probe::live, 1);
    made->Release();
  }
  // Starts from a non-null value to show that a failed creation sets the output to null.
  RkDispatch* none = reinterpret_cast<RkDispatch*>(1);
  EXPECT_EQ(rkCreateObject("Probe.Other", &none), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(none, nullptr);
  rkRevokeClassObjects();
  EXPECT_EQ(rkCreateObject("Probe.Object", &none), REGDB_E_CLASSNOTREG);
}

TEST(Values, ClearingFreesWhatAValueOwnsAndNothingByReference) {
  size_t strings = rkSysStringLiveCount();
  // The explicit length keeps the zero inside the string: all 4 bytes count, where a plain C
  // string would end after "ab".
  VARIANT v = text(SysAllocStringLen("ab\0c", 4));
  EXPECT_EQ(SysStringLen(v.bstrVal), 4u);
  VariantClear(&v);
  EXPECT_EQ(v.vt, VT_EMPTY);
  BSTR kept = SysAllocString("kept");
  // The variant now merely points at the caller's string variable, so clearing it must leave the
  // string for the explicit free below.
  v.vt = VT_BYREF | VT_BSTR;
  v.pbstrVal = &kept;
  VariantClear(&v);
  EXPECT_STREQ(kept, "kept");
  SysFreeString(kept);
  EXPECT_EQ(rkSysStringLiveCount(), strings);
  SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, 3);
  ASSERT_NE(array, nullptr);
  // The elements of a new array start at zero, and each takes 8 bytes, the size of a double.
  EXPECT_EQ(static_cast<double*>(array->pvData)[2], 0.0);
  EXPECT_EQ(array->cbElements, 8u);
  v.vt = VT_ARRAY | VT_R8;
  v.parray = array;
  VariantClear(&v);  // the array goes with it (the leak check sees it)
  // A vector of 32-bit integers is not supported and gives null, as does a string made from a null
  // pointer.
  EXPECT_EQ(SafeArrayCreateVector(VT_I4, 0, 3), nullptr);
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  SysFreeString(nullptr);
}

TEST(Application, TheMainWindowIsForgottenWhenItGoes) {
  HWND w = CreateWindowExA(0, "Static", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  rkSetAppMainWindow(w);
  EXPECT_EQ(rkGetAppMainWindow(), w);
  // Destroying the window is enough to reset the stored handle, so nobody can later fetch one that
  // no longer refers to a window.
  DestroyWindow(w);
  EXPECT_EQ(rkGetAppMainWindow(), nullptr);
  rkSetAppMainWindow(nullptr);
}

}  // namespace
