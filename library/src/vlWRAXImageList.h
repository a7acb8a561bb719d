// A keyed image list: a common-controls image list with a text key per image, kept in step
// with the images through every add, removal, swap and copy.
#pragma once

#include "vlcore/vlWRAXImageList.h"
#include "vlcore/vlcore_ids.h"

#include "commctrl.h"

#include "runtime/com/dispatch.h"
#include "runtime/com/object.h"

#include <string>
#include <string_view>
#include <vector>

namespace vlcore {

class vlWRAXImageList final : public runtime::com::Object<vlWRAXImageList, _vlWRAXImageList> {
 public:
  static constexpr CLSID clsid = CLSID_vlWRAXImageList;

  ~vlWRAXImageList() override;

  HRESULT STDMETHODCALLTYPE put_OwnerHDC(LONG hdc) override;
  HRESULT STDMETHODCALLTYPE get_SystemColourDepth(eilColourDepth* depth) override;
  HRESULT STDMETHODCALLTYPE SwapOrCopyImage(VARIANT vKeySrc, VARIANT vKeyDst, eilSwapTypes eSwap) override;
  HRESULT STDMETHODCALLTYPE Create(VARIANT_BOOL* created) override;
  HRESULT STDMETHODCALLTYPE Destroy() override;
  HRESULT STDMETHODCALLTYPE DrawImage(VARIANT vKey, LONG hdc, SHORT xPixels, SHORT yPixels, VARIANT bSelected,
                                      VARIANT bCut, VARIANT bDisabled, LONG oCutDitherColour,
                                      LONG hExternalIml) override;
  HRESULT STDMETHODCALLTYPE get_IconSizeX(LONG* pixels) override;
  HRESULT STDMETHODCALLTYPE put_IconSizeX(LONG pixels) override;
  HRESULT STDMETHODCALLTYPE get_IconSizeY(LONG* pixels) override;
  HRESULT STDMETHODCALLTYPE put_IconSizeY(LONG pixels) override;
  HRESULT STDMETHODCALLTYPE get_ColourDepth(eilColourDepth* depth) override;
  HRESULT STDMETHODCALLTYPE put_ColourDepth(eilColourDepth depth) override;
  HRESULT STDMETHODCALLTYPE get_ImageCount(SHORT* count) override;
  HRESULT STDMETHODCALLTYPE RemoveImage(VARIANT vKey) override;
  HRESULT STDMETHODCALLTYPE get_KeyExists(BSTR sKey, VARIANT_BOOL* exists) override;
  HRESULT STDMETHODCALLTYPE get_ItemIndex(VARIANT vKey, LONG* index) override;
  HRESULT STDMETHODCALLTYPE get_ItemKey(LONG iIndex, VARIANT* key) override;
  HRESULT STDMETHODCALLTYPE put_ItemKey(LONG iIndex, VARIANT key) override;
  HRESULT STDMETHODCALLTYPE get_ItemPicture(VARIANT vKey, IPictureDisp** picture) override;
  HRESULT STDMETHODCALLTYPE get_ItemCopyOfIcon(VARIANT vKey, LONG* hIcon) override;
  HRESULT STDMETHODCALLTYPE Clear() override;
  HRESULT STDMETHODCALLTYPE AddFromFile(BSTR sfileName, ImageTypes iType, VARIANT vKey, VARIANT_BOOL bMapSysColors,
                                        LONG lBackColor, VARIANT vKeyAfter, LONG* added) override;
  HRESULT STDMETHODCALLTYPE AddFromResourceID(LONG lID, LONG hInst, ImageTypes iType, VARIANT vKey,
                                              VARIANT_BOOL bMapSysColors, LONG lBackColor, VARIANT vKeyAfter,
                                              LONG* added) override;
  HRESULT STDMETHODCALLTYPE AddFromHandle(LONG hImage, ImageTypes iType, VARIANT vKey, LONG lBackColor,
                                          VARIANT vKeyAfter, VARIANT_BOOL* added) override;
  HRESULT STDMETHODCALLTYPE AddFromPictureBox(LONG hdc, IDispatch* pic, VARIANT vKey, LONG LeftPixels, LONG TopPixels,
                                              LONG lBackColor, LONG* added) override;
  HRESULT STDMETHODCALLTYPE get_hIml(LONG* himl) override;
  HRESULT STDMETHODCALLTYPE get_ImagePictureStrip(VARIANT vStartKey, VARIANT vEndKey, LONG oBackColor,
                                                  IPictureDisp** picture) override;
  HRESULT STDMETHODCALLTYPE IconToPicture(LONG hIcon, IPictureDisp** picture) override;
  HRESULT STDMETHODCALLTYPE BitmapToPicture(LONG hBmp, IPictureDisp** picture) override;
  HRESULT STDMETHODCALLTYPE TranslateColor(LONG clr, LONG* hPal, LONG* rgb) override;

  static const runtime::com::DispatchTable<vlWRAXImageList>& dispatch_table();

 private:
  // Late binding carries the enumerations as Long.
  HRESULT STDMETHODCALLTYPE DispSystemColourDepth(LONG* depth);
  HRESULT STDMETHODCALLTYPE DispSwapOrCopyImage(VARIANT vKeySrc, VARIANT vKeyDst, LONG eSwap);
  HRESULT STDMETHODCALLTYPE DispGetColourDepth(LONG* depth);
  HRESULT STDMETHODCALLTYPE DispPutColourDepth(LONG depth);
  HRESULT STDMETHODCALLTYPE DispAddFromFile(BSTR sfileName, LONG iType, VARIANT vKey, VARIANT_BOOL bMapSysColors,
                                            LONG lBackColor, VARIANT vKeyAfter, LONG* added);
  HRESULT STDMETHODCALLTYPE DispAddFromResourceID(LONG lID, LONG hInst, LONG iType, VARIANT vKey,
                                                  VARIANT_BOOL bMapSysColors, LONG lBackColor, VARIANT vKeyAfter,
                                                  LONG* added);
  HRESULT STDMETHODCALLTYPE DispAddFromHandle(LONG hImage, LONG iType, VARIANT vKey, LONG lBackColor, VARIANT vKeyAfter,
                                              VARIANT_BOOL* added);

  int Count() const;
  // The 0-based index a number or key names; raises kErrSubscriptOutOfRange when it names no
  // image.
  int ItemIndexOf(const VARIANT& vKey) const;
  bool MakeList();
  void DestroyList();
  // Adds a copy of the image; the caller keeps hImage. False when nothing was added.
  bool AddImage(HANDLE hImage, LONG iType, const VARIANT& vKey, LONG lBackColor, const VARIANT& vKeyAfter);
  // Loads an image with LoadImageA, adds it and frees the loaded copy; -1 when added, else 0.
  LONG AddLoaded(HINSTANCE module, LPCSTR name, LONG iType, int cx, int cy, UINT flags, const VARIANT& vKey,
                 LONG lBackColor, const VARIANT& vKeyAfter);
  // True when an image other than `except` holds the (non-blank) key.
  bool KeyTaken(std::string_view key, size_t except) const;
  // Tells the developer that an add found its key taken (the image went in without it).
  void ReportTakenKey(std::string_view key, size_t index) const;
  void SetItemKey(size_t index, const std::string& key);
  void SyncKeys();
  // Moves the keys of the two images as the list moved the images.
  void SwapKeys(size_t a, size_t b);
  // The RGB value of an OLE colour, -1 when it has none.
  LONG RgbOf(LONG colour, HPALETTE palette = nullptr) const;

  HIMAGELIST m_hIml = nullptr;
  LONG m_lIconSizeX = 16;
  LONG m_lIconSizeY = 16;
  eilColourDepth m_eColourDepth = vlILC_COLOR;
  std::vector<std::string> m_sKey;
  HDC m_hdcOwner = nullptr;
};

}  // namespace vlcore
