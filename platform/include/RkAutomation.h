// The class library's application and automation services of our platform,
// in process only: the application's main window and its lock, system
// strings, VARIANT values and arrays of doubles, automation objects with
// reference counts and dispatch tables (member ids are positions counted
// from 1, names match in any case), and class factories by program id and
// class id. Nothing is offered to other processes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "RkWin.h"

typedef uint32_t ULONG;

// ---------------------------------------------------------------- the application
// The main window of the application (null when none was set or it is no
// longer a window); libraries that name their shared data after the
// application use it.
RK_PLAT_API void rkSetAppMainWindow(HWND window);
RK_PLAT_API HWND rkGetAppMainWindow(void);
// The application lock: every automation object and document takes it for
// its lifetime. When the last lock goes, the handler the application set
// runs (it ends the application).
RK_PLAT_API void rkAppLock(void);
RK_PLAT_API void rkAppUnlock(void);
RK_PLAT_API long rkAppLockCount(void);
RK_PLAT_API void rkSetAppReleasedHandler(void (*handler)(void));

// ---------------------------------------------------------------- results
typedef LONG HRESULT;
#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define E_INVALIDARG ((HRESULT)0x80070057L)
#define DISP_E_MEMBERNOTFOUND ((HRESULT)0x80020003L)
#define DISP_E_TYPEMISMATCH ((HRESULT)0x80020005L)
#define DISP_E_UNKNOWNNAME ((HRESULT)0x80020006L)
#define DISP_E_BADPARAMCOUNT ((HRESULT)0x8002000EL)
#define DISP_E_EXCEPTION ((HRESULT)0x80020009L)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154L)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

// ---------------------------------------------------------------- system strings
// Code page 932 bytes with their length in the four bytes before them and a
// zero after; the caller of a member that returns one frees it.
typedef char* BSTR;
RK_PLAT_API BSTR SysAllocString(const char* text);               // null for null
RK_PLAT_API BSTR SysAllocStringLen(const char* text, UINT length);  // text may be null: zeros
RK_PLAT_API void SysFreeString(BSTR text);                        // accepts null
RK_PLAT_API UINT SysStringLen(BSTR text);                         // 0 for null
// Live system strings (tests check for leaks).
RK_PLAT_API size_t rkSysStringLiveCount(void);

// ---------------------------------------------------------------- arrays
typedef struct tagSAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
} SAFEARRAYBOUND;
typedef struct tagSAFEARRAY {
  WORD cDims;
  WORD fFeatures;
  ULONG cbElements;
  ULONG cLocks;
  void* pvData;
  SAFEARRAYBOUND rgsabound[1];
} SAFEARRAY;
// A one-dimensional array of zeroed elements; only VT_R8 and VT_UI1 are kept here.
RK_PLAT_API SAFEARRAY* SafeArrayCreateVector(WORD type, LONG lowerBound, ULONG elements);
RK_PLAT_API HRESULT SafeArrayDestroy(SAFEARRAY* array);

// ---------------------------------------------------------------- values
typedef WORD VARTYPE;
#define VT_EMPTY 0
#define VT_NULL 1
#define VT_I2 2
#define VT_I4 3
#define VT_R8 5
#define VT_BSTR 8
#define VT_DISPATCH 9
#define VT_BOOL 11
#define VT_VARIANT 12
#define VT_UI1 17
#define VT_ARRAY 0x2000
#define VT_BYREF 0x4000
typedef int16_t VARIANT_BOOL;
#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

class RkDispatch;
typedef struct tagVARIANT {
  VARTYPE vt;
  WORD reserved1, reserved2, reserved3;
  union {
    int16_t iVal;
    int32_t lVal;
    double dblVal;
    VARIANT_BOOL boolVal;
    BSTR bstrVal;
    RkDispatch* pdispVal;
    SAFEARRAY* parray;
    int16_t* piVal;
    int32_t* plVal;
    double* pdblVal;
    BSTR* pbstrVal;
    SAFEARRAY** pparray;
  };
} VARIANT;
RK_PLAT_API void VariantInit(VARIANT* value);
// Frees what the value owns (a string, an array, a reference to an object);
// by-reference values own nothing. The value becomes VT_EMPTY.
RK_PLAT_API HRESULT VariantClear(VARIANT* value);

// ---------------------------------------------------------------- automation objects
#define DISPATCH_METHOD 0x1
#define DISPATCH_PROPERTYGET 0x2
#define DISPATCH_PROPERTYPUT 0x4
typedef LONG DISPID;

namespace rk::automation {

// One call of a member: its arguments, already of the types its entry
// names (by-value arguments converted, by-reference ones checked), and its
// result. Arguments are numbered from 0 in the order of the table.
class RK_PLAT_API_CPP Call {
 public:
  Call(VARIANT* args, UINT count, VARIANT* result) : args_(args), count_(count), result_(result) {}
  int16_t i2(UINT n) const { return args_[n].iVal; }
  int32_t i4(UINT n) const { return args_[n].lVal; }
  double r8(UINT n) const { return args_[n].dblVal; }
  bool boolean(UINT n) const { return args_[n].boolVal != VARIANT_FALSE; }
  const char* text(UINT n) const { return args_[n].bstrVal ? args_[n].bstrVal : ""; }
  RkDispatch* object(UINT n) const { return args_[n].pdispVal; }  // borrowed; may be null
  int16_t* i2Ref(UINT n) const { return args_[n].piVal; }
  double* r8Ref(UINT n) const { return args_[n].pdblVal; }
  BSTR* textRef(UINT n) const { return args_[n].pbstrVal; }
  const VARIANT& variant(UINT n) const { return args_[n]; }
  UINT count() const { return count_; }
  void returnI2(int16_t v);
  void returnI4(int32_t v);
  void returnR8(double v);
  void returnBool(bool v);
  void returnText(BSTR owned);        // null answers an empty string
  void returnObject(RkDispatch* owned);  // the reference passes to the caller; may be null

 private:
  VARIANT* args_;
  UINT count_;
  VARIANT* result_;
};

enum class MemberKind : uint8_t {
  kMethod,
  kProperty,          // read and write
  kReadOnlyProperty,
};

constexpr size_t kMaxParams = 8;

// One member of a dispatch table; its id is its position from 1.
struct Member {
  const char* name;
  MemberKind kind;
  VARTYPE result;                 // VT_EMPTY: a method without result
  VARTYPE params[kMaxParams];     // VT_VARIANT passes the value as it came
  UINT paramCount;
  void (*call)(RkDispatch& self, Call& call);  // the method, or the property's read
  void (*put)(RkDispatch& self, Call& call);   // the property's write (argument 0); null when read-only
};

struct Table {
  const Member* members;
  size_t count;
};

}  // namespace rk::automation

// An automation object: reference counted (created with one reference),
// answering its table's members by id or by name. The object is deleted
// with its last reference.
class RK_PLAT_API_CPP RkDispatch {
 public:
  RkDispatch() = default;
  RkDispatch(const RkDispatch&) = delete;
  RkDispatch& operator=(const RkDispatch&) = delete;

  ULONG AddRef();
  ULONG Release();
  // The member's id (its position from 1); DISP_E_UNKNOWNNAME otherwise.
  HRESULT GetIDsOfNames(const char* name, DISPID* id) const;
  // Calls a member with its arguments in the table's order; a value of the
  // wrong type that cannot be converted gives DISP_E_TYPEMISMATCH and the
  // member is not called. `result` (may be null) receives the answer.
  HRESULT Invoke(DISPID id, WORD flags, VARIANT* args, UINT count, VARIANT* result);
  // The members of the object's class.
  virtual rk::automation::Table dispatchTable() const = 0;

 protected:
  virtual ~RkDispatch();
  // Told after a release that left references (a class that closes when
  // only its own reference is left watches for it).
  virtual void OnRelease(ULONG remaining);

 private:
  ULONG references_ = 1;
};

// ---------------------------------------------------------------- class factories
typedef RkDispatch* (*RkCreateObjectProc)(void);
// Registers a class under its program id and class id text ("{...}"); false
// when either is registered already.
RK_PLAT_API bool rkRegisterClassObject(const char* progId, const char* classId, RkCreateObjectProc create);
// Removes every registration (the application ends).
RK_PLAT_API void rkRevokeClassObjects(void);
// A new object of the class named by program id or class id (either in any
// case), with one reference; REGDB_E_CLASSNOTREG when none is registered,
// E_OUTOFMEMORY when it cannot be made.
RK_PLAT_API HRESULT rkCreateObject(const char* progIdOrClassId, RkDispatch** out);
