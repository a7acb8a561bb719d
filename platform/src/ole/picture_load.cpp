// Pictures loaded from files: the file's first bytes say whether it holds a bitmap (BMP or PNG),
// an icon or a cursor, and the graphics layer's image loader reads it.
#include <olectl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace {

constexpr size_t kSignatureBytes = 8;
constexpr unsigned char kPngSignature[kSignatureBytes] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr unsigned char kIconSignature[4] = {0, 0, 1, 0};
constexpr unsigned char kCursorSignature[4] = {0, 0, 2, 0};

// The error a file that cannot be opened or read gives, from errno.
HRESULT file_error(int error, const std::string& path) {
  switch (error) {
    case ENOENT: {
      // A missing folder is a bad path; a missing file in an existing folder is a missing file.
      size_t slash = path.rfind('/');
      if (slash == std::string::npos || slash == 0) return CTL_E_FILENOTFOUND;
      struct stat folder {};
      return stat(path.substr(0, slash).c_str(), &folder) == 0 && S_ISDIR(folder.st_mode) ? CTL_E_FILENOTFOUND
                                                                                          : CTL_E_PATHNOTFOUND;
    }
    case ENOTDIR: return CTL_E_PATHNOTFOUND;
    case EACCES:
    case EPERM: return CTL_E_PERMISSIONDENIED;
    default: return CTL_E_PATHFILEACCESSERROR;
  }
}

// Which image type LoadImageA is to read the file as, from its first bytes.
HRESULT image_type_of(const std::string& path, UINT& type) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return file_error(errno, path);
  unsigned char head[kSignatureBytes] = {};
  size_t n = std::fread(head, 1, sizeof head, f);
  int read_error = std::ferror(f) ? errno : 0;
  std::fclose(f);
  if (read_error) return file_error(read_error, path);
  if (n >= 2 && head[0] == 'B' && head[1] == 'M') {
    type = IMAGE_BITMAP;
  } else if (n == kSignatureBytes && std::memcmp(head, kPngSignature, kSignatureBytes) == 0) {
    type = IMAGE_BITMAP;
  } else if (n >= 4 && std::memcmp(head, kIconSignature, 4) == 0) {
    type = IMAGE_ICON;
  } else if (n >= 4 && std::memcmp(head, kCursorSignature, 4) == 0) {
    type = IMAGE_CURSOR;
  } else {
    return CTL_E_INVALIDPICTURE;
  }
  return S_OK;
}

HRESULT load_picture(std::string_view path_text, REFIID riid, void** out) {
  if (path_text.empty() || path_text.find('\0') != std::string_view::npos) return CTL_E_BADFILENAME;
  std::string path(path_text);
  UINT type = IMAGE_BITMAP;
  if (HRESULT hr = image_type_of(path, type); FAILED(hr)) return hr;
  HANDLE image = LoadImageA(nullptr, path.c_str(), type, 0, 0, LR_LOADFROMFILE);
  if (!image) return CTL_E_INVALIDPICTURE;
  PICTDESC desc{};
  desc.cbSizeofstruct = sizeof desc;
  if (type == IMAGE_BITMAP) {
    desc.picType = PICTYPE_BITMAP;
    desc.bmp.hbitmap = static_cast<HBITMAP>(image);
  } else {
    desc.picType = PICTYPE_ICON;  // a cursor is shown as the icon it is drawn like
    desc.icon.hicon = static_cast<HICON>(image);
  }
  HRESULT hr = OleCreatePictureIndirect(&desc, riid, TRUE, out);
  if (FAILED(hr)) {
    if (type == IMAGE_BITMAP) DeleteObject(image);
    else DestroyIcon(static_cast<HICON>(image));
  }
  return hr;
}

}  // namespace

HRESULT OleLoadPicturePath(LPOLESTR szURLorPath, LPUNKNOWN, DWORD, OLE_COLOR, REFIID riid, LPVOID* ppvRet) {
  if (!ppvRet) return E_POINTER;
  *ppvRet = nullptr;
  if (!szURLorPath) return E_INVALIDARG;
  return load_picture(szURLorPath, riid, ppvRet);
}

HRESULT OleLoadPictureFile(VARIANT varFileName, LPDISPATCH* lplpdispPicture) {
  if (!lplpdispPicture) return E_POINTER;
  *lplpdispPicture = nullptr;
  VARIANT name;
  VariantInit(&name);
  HRESULT hr = VariantChangeType(&name, &varFileName, 0, VT_BSTR);
  if (FAILED(hr)) return hr;
  std::string_view path(name.bstrVal, SysStringByteLen(name.bstrVal));
  IPictureDisp* picture = nullptr;
  hr = load_picture(path, IID_IPictureDisp, reinterpret_cast<void**>(&picture));
  VariantClear(&name);
  if (SUCCEEDED(hr)) *lplpdispPicture = picture;
  return hr;
}
