// An owner-drawn popup menu of keyed items, mirrored into platform popup menus. Creatable.
// The item model is here (vlPopupMenu.cpp), showing, events, subclassing and shortcut keys in
// vlPopupMenuDisplay.cpp, measuring and painting in vlPopupMenuPaint.cpp, and the stored copies
// in vlStoreMenu.
#pragma once

#include "vlNCMetrics.h"
#include "vlPopupMenuItem.h"
#include "vlStoreMenu.h"

#include "vlcore/vlISubclass.h"
#include "vlcore/vlPopupMenu.h"
#include "vlcore/vlcore_ids.h"

#include "platform/gdi_scope.h"
#include "runtime/com/com_ptr.h"
#include "runtime/com/connection_point.h"
#include "runtime/com/dispatch.h"
#include "runtime/com/object.h"

#include "windows.h"

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace vlcore {

// A COM object that serves the _vlPopupMenu and _vlISubclass interfaces and is a connection point
// container; the public methods return HRESULTs, while the private helpers below take plain C++
// types.
class vlPopupMenu final
    : public runtime::com::Object<vlPopupMenu, _vlPopupMenu, _vlISubclass, runtime::com::ConnectionPointContainer> {
 public:
  // The class identifier from vlcore_ids.h under which the object is created.
  static constexpr CLSID clsid = CLSID_vlPopupMenu;

  vlPopupMenu();
  ~vlPopupMenu() override;

  HRESULT STDMETHODCALLTYPE putref_BackgroundPicture(IDispatch* picture) override;
  HRESULT STDMETHODCALLTYPE ClearBackgroundPicture() override;
  // get_IDForItem and get_ItemForID convert between an item's position in the list and its command
  // identifier, the number NextCommandId hands out.
  HRESULT STDMETHODCALLTYPE get_IDForItem(LONG lIndex, LONG* id) override;
  HRESULT STDMETHODCALLTYPE get_ItemForID(LONG wID, LONG* index) override;
  HRESULT STDMETHODCALLTYPE EmulateMenuClick(LONG wID) override;
  HRESULT STDMETHODCALLTYPE get_GradientHighlight(VARIANT_BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_GradientHighlight(VARIANT_BOOL value) override;
  HRESULT STDMETHODCALLTYPE get_HeaderStyle(ECNMHeaderStyle* style) override;
  HRESULT STDMETHODCALLTYPE put_HeaderStyle(ECNMHeaderStyle style) override;
  HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override;
  HRESULT STDMETHODCALLTYPE get_HighlightCheckedItems(VARIANT_BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_HighlightCheckedItems(VARIANT_BOOL value) override;
  HRESULT STDMETHODCALLTYPE get_Tag(BSTR* tag) override;
  HRESULT STDMETHODCALLTYPE put_Tag(BSTR tag) override;
  // Store and Restore work with the vlStoreMenu copies in m_tStored, which read the item records
  // through Items(); RestoreFrom loads one of them back.
  HRESULT STDMETHODCALLTYPE Store(BSTR sKey) override;
  HRESULT STDMETHODCALLTYPE Restore(BSTR sKey) override;
  HRESULT STDMETHODCALLTYPE StoreToFile(LONG iFIle, BSTR sFIle, VARIANT* result) override;
  HRESULT STDMETHODCALLTYPE RestoreFromFile(LONG iFIle, BSTR sFIle, VARIANT* result) override;
  HRESULT STDMETHODCALLTYPE get_hWndOwner(LONG* hwnd) override;
  HRESULT STDMETHODCALLTYPE put_hWndOwner(LONG hwnd) override;
  HRESULT STDMETHODCALLTYPE put_ImageList(VARIANT imageList) override;
  // The BSTR texts reach DoAddItem as std::string_view, so the item model keeps narrow strings;
  // lParentIndex names the item under which the new one is placed.
  HRESULT STDMETHODCALLTYPE AddItem(BSTR sCaption, BSTR sHelptext, LONG lItemData, LONG lParentIndex, LONG lIconIndex,
                                    VARIANT_BOOL bChecked, VARIANT_BOOL bEnabled, BSTR sKey, LONG* index) override;
  // vKeyBefore is a VARIANT so that it can be passed to ResolveKey, which yields 0 when no item
  // matches.
  HRESULT STDMETHODCALLTYPE InsertItem(BSTR sCaption, VARIANT vKeyBefore, BSTR sHelptext, LONG lItemData,
                                       LONG lIconIndex, VARIANT_BOOL bChecked, VARIANT_BOOL bEnabled, BSTR sKey,
                                       LONG* index) override;
  // Every field is a VARIANT here and reaches DoReplaceItem as a separate pointer, so each field
  // is handled on its own.
  HRESULT STDMETHODCALLTYPE ReplaceItem(VARIANT vKey, VARIANT sCaption, VARIANT sHelptext, VARIANT lItemData,
                                        VARIANT lIconIndex, VARIANT bChecked, VARIANT bEnabled, LONG* result) override;
  HRESULT STDMETHODCALLTYPE RemoveItem(VARIANT vKey) override;
  HRESULT STDMETHODCALLTYPE ClearSubMenusOfItem(VARIANT vKey, LONG* index) override;
  HRESULT STDMETHODCALLTYPE get_IndexForKey(VARIANT sKey, LONG* index) override;
  HRESULT STDMETHODCALLTYPE get_ItemKey(LONG lIndex, BSTR* key) override;
  HRESULT STDMETHODCALLTYPE put_ItemKey(LONG lIndex, BSTR key) override;
  HRESULT STDMETHODCALLTYPE get_ItemData(LONG lIndex, LONG* data) override;
  HRESULT STDMETHODCALLTYPE put_ItemData(LONG lIndex, LONG data) override;
  HRESULT STDMETHODCALLTYPE get_ItemParentIndex(LONG lIndex, LONG* parent) override;
  HRESULT STDMETHODCALLTYPE get_ItemIcon(LONG lIndex, LONG* icon) override;
  HRESULT STDMETHODCALLTYPE put_ItemIcon(LONG lIndex, LONG icon) override;
  HRESULT STDMETHODCALLTYPE get_Checked(LONG lIndex, VARIANT_BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_Checked(LONG lIndex, VARIANT_BOOL value) override;
  HRESULT STDMETHODCALLTYPE get_RadioCheck(LONG lIndex, VARIANT_BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_RadioCheck(LONG lIndex, VARIANT_BOOL value) override;
  // bRadio picks between the radio and check forms; SetRadio is the private helper that sets an
  // item's radio flag.
  HRESULT STDMETHODCALLTYPE GroupToggle(LONG lIndex, VARIANT_BOOL bRadio) override;
  HRESULT STDMETHODCALLTYPE get_Enabled(LONG lIndex, VARIANT_BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_Enabled(LONG lIndex, VARIANT_BOOL value) override;
  HRESULT STDMETHODCALLTYPE get_Caption(LONG lIndex, BSTR* caption) override;
  HRESULT STDMETHODCALLTYPE put_Caption(LONG lIndex, BSTR caption) override;
  HRESULT STDMETHODCALLTYPE get_Header(LONG lIndex, VARIANT_BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_Header(LONG lIndex, VARIANT_BOOL value) override;
  HRESULT STDMETHODCALLTYPE get_OwnerDraw(LONG lIndex, VARIANT_BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_OwnerDraw(LONG lIndex, VARIANT_BOOL value) override;
  HRESULT STDMETHODCALLTYPE get_Default(LONG lIndex, VARIANT_BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_Default(LONG lIndex, VARIANT_BOOL value) override;
  HRESULT STDMETHODCALLTYPE Clear() override;
  HRESULT STDMETHODCALLTYPE ShowPopupMenu(LONG lLeft, LONG lTOp, LONG lExcludeLeft, LONG lExcludeTop,
                                          LONG lExcludeRight, LONG lExcludeBottom, VARIANT_BOOL bTryToKeepLeft,
                                          LONG* index) override;
  HRESULT STDMETHODCALLTYPE ShowPopupMenuAtIndex(LONG lLeft, LONG lTOp, LONG lExcludeLeft, LONG lExcludeTop,
                                                 LONG lExcludeRight, LONG lExcludeBottom, VARIANT_BOOL bTryToKeepLeft,
                                                 LONG lIndex, LONG* index) override;
  // Unlike the two ShowPopupMenu forms, which take an exclusion rectangle, this form takes its
  // position by pixel names and has no rectangle.
  HRESULT STDMETHODCALLTYPE ShowPopupAbsolute(LONG lLeftPixel, LONG lTopPixel, LONG lIndex, VARIANT_BOOL bTryToKeepLeft,
                                              LONG* index) override;
  HRESULT STDMETHODCALLTYPE get_hMenu(LONG lIndex, LONG* hMenu) override;
  HRESULT STDMETHODCALLTYPE get_TickIconIndex(LONG* index) override;
  HRESULT STDMETHODCALLTYPE put_TickIconIndex(LONG index) override;
  HRESULT STDMETHODCALLTYPE get_OptionIconIndex(LONG* index) override;
  HRESULT STDMETHODCALLTYPE put_OptionIconIndex(LONG index) override;
  // The window that is subclassed is kept in m_hWndSubclassed, separate from m_hWndOwner.
  HRESULT STDMETHODCALLTYPE CreateSubClass(LONG* hWndA) override;
  HRESULT STDMETHODCALLTYPE DestroySubClass() override;
  HRESULT STDMETHODCALLTYPE get_MenuItemHeight(LONG lIndex, LONG* pixels) override;
  HRESULT STDMETHODCALLTYPE get_MenuItemWidth(LONG lIndex, LONG* pixels) override;

  // vlISubclass: the owner's menu messages.
  HRESULT STDMETHODCALLTYPE get_MsgResponse(EMsgResponse* response) override;
  HRESULT STDMETHODCALLTYPE put_MsgResponse(EMsgResponse response) override;
  // The handle and message arrive as LONG, while wParam, lParam and the result use LONG_PTR; the
  // On* handlers below take the same LONG_PTR values and return the result as LONG_PTR.
  HRESULT STDMETHODCALLTYPE WindowProc(LONG hwnd, LONG iMsg, LONG_PTR wParam, LONG_PTR lParam,
                                       LONG_PTR* result) override;

  // The late-binding table for this class; the Disp* pair below is reached through it rather than
  // through the interface.
  static const runtime::com::DispatchTable<vlPopupMenu>& dispatch_table();
  // The header style as a number, for late binding.
  HRESULT STDMETHODCALLTYPE DispGetHeaderStyle(LONG* style);
  // Takes the header style as a plain LONG instead of ECNMHeaderStyle.
  HRESULT STDMETHODCALLTYPE DispPutHeaderStyle(LONG style);

  // For the keyboard hook: raises Click for the first enabled item with this shortcut, when the
  // thread's active window is the owner (or one of its MDI children) and the owner is enabled.
  bool HandleAcceleratorKey(SHORT keyCode, SHORT shiftMask);

  // The item records, for the stored copies.
  const std::vector<PopupMenuItem>& Items() const { return m_tItems; }

 private:
  // ---- Item model (vlPopupMenu.cpp) ----
  PopupMenuItem& Item(LONG lIndex);
  // The vector's size is narrowed to LONG to match the interface's index type.
  LONG Count() const { return static_cast<LONG>(m_tItems.size()); }
  LONG ResolveKey(const VARIANT& key) const;  // 1..Count, or 0
  // Draws from m_lNextId, which starts at 0; ResetNextCommandId sets the counter back to its
  // starting point.
  LONG NextCommandId();
  void ResetNextCommandId();
  // Stays const although it can grow the set, because m_tIdsInUse and m_lIdsIndexed are mutable;
  // items beyond m_lIdsIndexed are the ones still to be put in the set.
  bool IdInUse(LONG id) const;
  // The identifiers of the items, kept beside the list so that adding an item costs no search.
  void NoteIdInUse(LONG id);
  // Also const, for the same reason: it touches only the mutable index fields and leaves the items
  // as they are.
  void ForgetIdsInUse() const;
  // Returns the new item's index.
  LONG DoAddItem(std::string_view caption, std::string_view helpText, LONG itemData, LONG parentIndex, LONG iconIndex,
                 bool checked, bool enabled, std::string_view key);
  LONG DoInsertItem(std::string_view caption, const VARIANT& keyBefore, std::string_view helpText, LONG itemData,
                    LONG iconIndex, bool checked, bool enabled, std::string_view key);
  void DoReplaceItem(LONG index, const VARIANT* caption, const VARIANT* helpText, const VARIANT* itemData,
                     const VARIANT* iconIndex, const VARIANT* checked, const VARIANT* enabled);
  // DoRemoveItem and DoClear change m_tItems, which the identifier set and its m_lIdsIndexed count
  // are built from.
  void DoRemoveItem(LONG index);
  void DoClear();
  HMENU RootMenu() const;
  // The handles made here are kept in m_tSubMenus, next to m_hRootMenu.
  HMENU NewSubmenu();
  UINT ItemFlags(const PopupMenuItem& item) const;
  // The position of an item in the menu that holds it (by its command identifier), or -1.
  int PositionInMenu(const PopupMenuItem& item) const;
  // Rebuilds the Windows menu entry that mirrors this record, from the record's current fields.
  void RemakeWindowsItem(PopupMenuItem& item);
  void SetWindowsItemData(const PopupMenuItem& item, ULONG_PTR data) const;
  LONG HeightFor(const PopupMenuItem& item) const;
  void SetRadio(LONG index, bool value);
  void RestoreFrom(const vlStoreMenu& copy);

  // ---- Display, events, subclassing (vlPopupMenuDisplay.cpp) ----
  LONG Show(HMENU menu, POINT at, const RECT* exclude, bool keepLeft, bool extended);
  LONG ShowTwips(LONG left, LONG top, LONG exLeft, LONG exTop, LONG exRight, LONG exBottom, bool keepLeft, LONG index);
  void DoCreateSubClass(HWND hwnd);
  void DoDestroySubClass();
  void RaiseClick(LONG index);
  LONG_PTR OnDrawItem(LONG_PTR lParam);
  LONG_PTR OnMeasureItem(LONG_PTR lParam);
  LONG_PTR OnCommand(LONG_PTR wParam, LONG_PTR lParam);
  LONG_PTR OnInitMenuPopup(LONG_PTR wParam, LONG_PTR lParam);
  LONG_PTR OnMenuSelect(LONG_PTR wParam, LONG_PTR lParam);
  LONG_PTR OnMenuChar(LONG_PTR wParam, LONG_PTR lParam);
  LONG_PTR OnSettingChange();
  bool OwnerIsActive() const;

  // ---- Measuring and painting (vlPopupMenuPaint.cpp) ----
 public:
  // Public so that code outside the class can refresh the cached metrics and ask for measurements
  // and painting.
  void RefreshMetrics();
  bool MeasureMenuItem(LONG id, LONG& width, LONG& height);
  bool PaintMenuItem(const DRAWITEMSTRUCT& dis);
  // Answers a menu-character lookup for one menu handle; OnMenuChar handles the message itself.
  LONG MenuCharAnswer(HMENU menu, LONG character);
  LONG StandardHeight() const { return m_lStandardHeight; }

 private:
  void LoadHighlightPattern();
  void DeleteHighlightPattern();
  void ReleaseMeasuringContext();
  void PaintSeparator(HDC hdc, const RECT& rect);
  void PaintHeader(HDC hdc, const RECT& rect, const PopupMenuItem& item);
  void PaintText(HDC hdc, const RECT& rect, const PopupMenuItem& item, bool bold);
  void PaintCheckBox(HDC hdc, const RECT& rect, const PopupMenuItem& item, bool selected, bool disabled, bool radio);
  void PaintIcon(HDC hdc, const RECT& rect, const PopupMenuItem& item, bool disabled);
  void PaintItemBackground(HDC hdc, const RECT& rect, bool selected, bool hasIconColumn);
  _vlNCMetrics& Metrics();
  HFONT MenuFont();

  // The item records in list order; each of them is mirrored into m_hRootMenu or one of
  // m_tSubMenus.
  std::vector<PopupMenuItem> m_tItems;
  LONG m_lNextId = 0;
  mutable std::unordered_set<LONG> m_tIdsInUse;
  mutable size_t m_lIdsIndexed = 0;  // the items whose identifiers are in the set
  std::vector<HMENU> m_tSubMenus;
  // The root menu handle, null until one exists; RootMenu reads it.
  HMENU m_hRootMenu = nullptr;
  HWND m_hWndOwner = nullptr;
  // The DC items are measured on, with the menu font selected into it.
  platform::MemoryDc m_cMeasureDC;
  // Declared after m_cMeasureDC, so it is destroyed first: the font selection is undone while the
  // DC still exists. An empty optional means no font is selected.
  std::optional<platform::SelectInDc> m_cMeasureFont;
  // Starts at 22 and is returned as is by StandardHeight.
  LONG m_lStandardHeight = 22;
  // The image list that icon indexes refer to, null until one is set.
  HIMAGELIST m_hIml = nullptr;
  // The tick and option icon indexes both start at -1.
  LONG m_lTickIconIndex = -1;
  LONG m_lOptionIconIndex = -1;
  bool m_bHighlightCheckedItems = false;
  // The bitmap for the highlight pattern, loaded and deleted by LoadHighlightPattern and
  // DeleteHighlightPattern.
  platform::GdiHandle<HBITMAP> m_cPatternBitmap;
  bool m_bGradientHighlight = false;
  bool m_bHeaderSeparator = false;
  std::string m_sTag;
  // The private copy of the background picture.
  platform::MemoryDc m_cBackgroundDC;
  platform::GdiHandle<HBITMAP> m_cBackgroundBitmap;
  // Declared after the background DC and bitmap, so it is destroyed before them and the bitmap is
  // selected out before either is freed.
  std::optional<platform::SelectInDc> m_cBackgroundSelection;
  // The size of the background copy; both values start at 0.
  LONG m_lBackgroundWidth = 0;
  LONG m_lBackgroundHeight = 0;
  LONG m_lLastNavigatedDisabled = 0;
  HWND m_hWndSubclassed = nullptr;
  // The stored copies, looked up by the key passed to Store and Restore.
  std::vector<vlStoreMenu> m_tStored;
  // A counted reference to the metrics object, which Metrics() hands out as _vlNCMetrics.
  runtime::com::ComPtr<vlNCMetrics> m_cMetrics;
  // Built from the object's identity and this object for the event interface IID___vlPopupMenu; as
  // the last member it is constructed after every other field and destroyed before them.
  runtime::com::ConnectionPoint m_cEvents{*identity(), *this, IID___vlPopupMenu};
};

}  // namespace vlcore
