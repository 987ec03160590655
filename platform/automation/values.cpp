// System strings, arrays of doubles and VARIANT values: the currency of the
// automation members. A string is one allocation holding its length, its
// bytes and a zero; the live count lets tests find strings never freed.
#include <cstring>
#include <new>

#include "RkAutomation.h"

namespace {

// Allocates, measures and releases the strings, arrays and variants that automation members
// exchange. A string pointer addresses the text just after its hidden length, so strings must be
// made and freed by this pair of functions. VariantClear ties the kinds together by releasing
// whatever a variant owns.
constexpr size_t kLengthBytes = sizeof(uint32_t);
size_t g_liveStrings = 0;

// Size 0 marks an unsupported type, which SafeArrayCreateVector refuses.
size_t elementSize(WORD type) {
  switch (type) {
    case VT_R8: return sizeof(double);
    case VT_UI1: return 1;
    default: return 0;
  }
}

}  // namespace

RK_PLAT_API BSTR SysAllocStringLen(const char* text, UINT length) {
  // "abc" takes 4 + 3 + 1 = 8 bytes, and the caller receives the address of offset 4.
  char* block = new (std::nothrow) char[kLengthBytes + length + 1];
  if (!block) return nullptr;
  uint32_t stored = length;
  std::memcpy(block, &stored, kLengthBytes);
  char* bytes = block + kLengthBytes;
  if (text)
    std::memcpy(bytes, text, length);
  else
    std::memset(bytes, 0, length);
  bytes[length] = 0;
  ++g_liveStrings;
  return bytes;
}

RK_PLAT_API BSTR SysAllocString(const char* text) {
  // Null stays null, while an empty text gets a real allocation of length 0.
  return text ? SysAllocStringLen(text, static_cast<UINT>(std::strlen(text))) : nullptr;
}

RK_PLAT_API void SysFreeString(BSTR text) {
  if (!text) return;
  --g_liveStrings;
  delete[] (text - kLengthBytes);
}

RK_PLAT_API UINT SysStringLen(BSTR text) {
  if (!text) return 0;
  uint32_t length;
  // The stored length is read, so zeros inside the text count too.
  std::memcpy(&length, text - kLengthBytes, kLengthBytes);
  return length;
}

RK_PLAT_API size_t rkSysStringLiveCount(void) { return g_liveStrings; }

RK_PLAT_API SAFEARRAY* SafeArrayCreateVector(WORD type, LONG lowerBound, ULONG elements) {
  size_t size = elementSize(type);
  if (size == 0) return nullptr;
  auto* array = new (std::nothrow) SAFEARRAY{};
  if (!array) return nullptr;
  // The trailing parentheses zero the elements; an empty array has a descriptor but no data.
  array->pvData = elements ? new (std::nothrow) unsigned char[size * elements]() : nullptr;
  if (elements && !array->pvData) {
    delete array;
    return nullptr;
  }
  array->cDims = 1;
  array->cbElements = static_cast<ULONG>(size);
  array->rgsabound[0] = {elements, lowerBound};
  return array;
}

RK_PLAT_API HRESULT SafeArrayDestroy(SAFEARRAY* array) {
  if (!array) return S_OK;
  delete[] static_cast<unsigned char*>(array->pvData);
  delete array;
  return S_OK;
}

RK_PLAT_API void VariantInit(VARIANT* value) {
  if (!value) return;
  std::memset(value, 0, sizeof *value);
  value->vt = VT_EMPTY;
}

RK_PLAT_API HRESULT VariantClear(VARIANT* value) {
  if (!value) return E_INVALIDARG;
  // A by-reference variant only borrows its target, so nothing is released.
  if (!(value->vt & VT_BYREF)) {
    // VT_ARRAY is a flag combined with the element type, hence the bit test before the exact
    // comparisons.
    if (value->vt & VT_ARRAY) {
      SafeArrayDestroy(value->parray);
    } else if (value->vt == VT_BSTR) {
      SysFreeString(value->bstrVal);
    } else if (value->vt == VT_DISPATCH && value->pdispVal) {
      value->pdispVal->Release();
    }
  }
  // Emptying the variant makes a second clear harmless.
  VariantInit(value);
  return S_OK;
}
