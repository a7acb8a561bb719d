// BSTR: a byte count, the bytes and a terminating zero; the BSTR points at the bytes.
#include <oleauto.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kPrefix = sizeof(uint32_t);
// Two zero bytes follow the text so that a reader of a wide terminator stays inside.
constexpr size_t kTerminator = 2;
constexpr size_t kMaxBytes = 0x7FFFFFF0u;

uint32_t* header(BSTR b) { return reinterpret_cast<uint32_t*>(b - kPrefix); }

BSTR allocate(const char* bytes, size_t len) {
  if (len > kMaxBytes) return nullptr;
  char* block = static_cast<char*>(std::malloc(kPrefix + len + kTerminator));
  if (!block) return nullptr;
  uint32_t count = static_cast<uint32_t>(len);
  std::memcpy(block, &count, kPrefix);
  BSTR b = block + kPrefix;
  if (bytes) std::memcpy(b, bytes, len);
  else std::memset(b, 0, len);
  std::memset(b + len, 0, kTerminator);
  return b;
}

}  // namespace

BSTR SysAllocString(const OLECHAR* psz) { return psz ? allocate(psz, std::strlen(psz)) : nullptr; }

BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui) { return allocate(strIn, ui); }

BSTR SysAllocStringByteLen(LPCSTR psz, UINT len) { return allocate(psz, len); }

INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len) {
  if (!pbstr) return FALSE;
  // psz may point into the old string, so the new one is made before the old one goes.
  BSTR fresh = allocate(psz, len);
  if (!fresh) return FALSE;
  SysFreeString(*pbstr);
  *pbstr = fresh;
  return TRUE;
}

INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz) {
  if (!pbstr) return FALSE;
  if (!psz) {
    SysFreeString(*pbstr);
    *pbstr = nullptr;
    return TRUE;
  }
  return SysReAllocStringLen(pbstr, psz, static_cast<UINT>(std::strlen(psz)));
}

void SysFreeString(BSTR bstrString) {
  if (bstrString) std::free(header(bstrString));
}

UINT SysStringLen(BSTR pbstr) { return pbstr ? *header(pbstr) : 0; }

UINT SysStringByteLen(BSTR bstr) { return bstr ? *header(bstr) : 0; }
