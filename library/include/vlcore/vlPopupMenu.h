// An owner-drawn popup menu of keyed items, mirrored into real popup menus of the platform.
//
// Items are numbered from 1 in the order they were made; a key argument (VARIANT) that is a
// number, or a text that reads as one, is an index from 1 to Count, anything else is compared
// with the items' keys exactly. A caption carries its own syntax: "-" alone is a separator, a
// leading "-" makes a header (a titled separator or caption bar), "|" and "^" start a new column
// with or without a line ("||" and "^^" stand for the character), a TAB is followed by the
// shortcut text ("Ctrl+Shift+F5"), and "&" marks the access key. Shortcuts reach the menu
// through a keyboard hook while its owner window is the active window and enabled.
//
//   menu->put_hWndOwner(LongOf(hwnd));
//   menu->AddItem(Bstr("&File"), Bstr(""), 0, 0, -1, VARIANT_FALSE, VARIANT_TRUE, Bstr("top"), &file);
//   menu->AddItem(Bstr("&Open...\tCtrl+O"), Bstr(""), 0, file, 2, VARIANT_FALSE, VARIANT_TRUE,
//                 Bstr("open"), &open);
//
// Item-indexed members raise "Subscript out of range" for an index outside the list; errors carry
// the source "vlcore.cPopupMenu".
#pragma once

#include "ocidl.h"
#include "oleauto.h"
#include "vlcore/vlcore_enums.h"

struct _vlPopupMenu : IDispatch {
  // A picture object (IPicture) tiled behind every item; ClearBackgroundPicture removes it.
  virtual HRESULT STDMETHODCALLTYPE putref_BackgroundPicture(IDispatch* picture) = 0;
  virtual HRESULT STDMETHODCALLTYPE ClearBackgroundPicture() = 0;
  // The command identifier of an item (its submenu's handle once it has children); 0 out of range.
  virtual HRESULT STDMETHODCALLTYPE get_IDForItem(LONG lIndex, LONG* id) = 0;
  // The first item whose identifier is wID, or 0.
  virtual HRESULT STDMETHODCALLTYPE get_ItemForID(LONG wID, LONG* index) = 0;
  // Raises Click for the first item whose identifier is wID.
  virtual HRESULT STDMETHODCALLTYPE EmulateMenuClick(LONG wID) = 0;
  // A selected item's background runs from the highlight colour to the menu colour.
  virtual HRESULT STDMETHODCALLTYPE get_GradientHighlight(VARIANT_BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_GradientHighlight(VARIANT_BOOL value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_HeaderStyle(ECNMHeaderStyle* style) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_HeaderStyle(ECNMHeaderStyle style) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Count(LONG* count) = 0;
  // Checked items show a lighter (or patterned) box behind their mark; True at creation.
  virtual HRESULT STDMETHODCALLTYPE get_HighlightCheckedItems(VARIANT_BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_HighlightCheckedItems(VARIANT_BOOL value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Tag(BSTR* tag) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Tag(BSTR tag) = 0;
  // Keeps a named copy of the items; Restore rebuilds the menu from it.
  virtual HRESULT STDMETHODCALLTYPE Store(BSTR sKey) = 0;
  virtual HRESULT STDMETHODCALLTYPE Restore(BSTR sKey) = 0;
  // Writes every stored copy to a file: iFIle -1 names the file by sFIle (replaced whole, or
  // not at all), another number is a file the caller opened in binary mode. *result is Empty.
  virtual HRESULT STDMETHODCALLTYPE StoreToFile(LONG iFIle, BSTR sFIle, VARIANT* result) = 0;
  // Reads the stored copies back (the menu is then empty; Restore a key). A stream that is not
  // sound in every part raises "Subscript out of range" and changes
  // nothing. *result is True.
  virtual HRESULT STDMETHODCALLTYPE RestoreFromFile(LONG iFIle, BSTR sFIle, VARIANT* result) = 0;
  // The window whose menu messages the menu answers. Writing it empties the menu.
  virtual HRESULT STDMETHODCALLTYPE get_hWndOwner(LONG* hwnd) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_hWndOwner(LONG hwnd) = 0;
  // An image-list handle (Long), or an image-list control object (its hImageList is taken).
  virtual HRESULT STDMETHODCALLTYPE put_ImageList(VARIANT imageList) = 0;
  // Appends an item under lParentIndex (0: the top level); *index is its number.
  virtual HRESULT STDMETHODCALLTYPE AddItem(BSTR sCaption, BSTR sHelptext, LONG lItemData, LONG lParentIndex,
                                            LONG lIconIndex, VARIANT_BOOL bChecked, VARIANT_BOOL bEnabled, BSTR sKey,
                                            LONG* index) = 0;
  // Places a new item before the item vKeyBefore, in that item's menu; *index is its number
  // (Count), or 0 when there is no such item.
  virtual HRESULT STDMETHODCALLTYPE InsertItem(BSTR sCaption, VARIANT vKeyBefore, BSTR sHelptext, LONG lItemData,
                                               LONG lIconIndex, VARIANT_BOOL bChecked, VARIANT_BOOL bEnabled, BSTR sKey,
                                               LONG* index) = 0;
  // Changes the given fields of an item (a missing argument, VT_ERROR, leaves its field);
  // *result is always 0.
  virtual HRESULT STDMETHODCALLTYPE ReplaceItem(VARIANT vKey, VARIANT sCaption, VARIANT sHelptext, VARIANT lItemData,
                                                VARIANT lIconIndex, VARIANT bChecked, VARIANT bEnabled,
                                                LONG* result) = 0;
  // Removes an item and everything under it; later items move down.
  virtual HRESULT STDMETHODCALLTYPE RemoveItem(VARIANT vKey) = 0;
  // Removes the items under an item; *index is the item's number afterwards, 0 if not found.
  virtual HRESULT STDMETHODCALLTYPE ClearSubMenusOfItem(VARIANT vKey, LONG* index) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IndexForKey(VARIANT sKey, LONG* index) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ItemKey(LONG lIndex, BSTR* key) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ItemKey(LONG lIndex, BSTR key) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ItemData(LONG lIndex, LONG* data) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ItemData(LONG lIndex, LONG data) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ItemParentIndex(LONG lIndex, LONG* parent) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ItemIcon(LONG lIndex, LONG* icon) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ItemIcon(LONG lIndex, LONG icon) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Checked(LONG lIndex, VARIANT_BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Checked(LONG lIndex, VARIANT_BOOL value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RadioCheck(LONG lIndex, VARIANT_BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_RadioCheck(LONG lIndex, VARIANT_BOOL value) = 0;
  // Gives the item the option mark and takes it from its neighbours up to the next separators.
  virtual HRESULT STDMETHODCALLTYPE GroupToggle(LONG lIndex, VARIANT_BOOL bRadio) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Enabled(LONG lIndex, VARIANT_BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Enabled(LONG lIndex, VARIANT_BOOL value) = 0;
  // The display caption; writing it takes the text as it is (no caption syntax).
  virtual HRESULT STDMETHODCALLTYPE get_Caption(LONG lIndex, BSTR* caption) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Caption(LONG lIndex, BSTR caption) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Header(LONG lIndex, VARIANT_BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Header(LONG lIndex, VARIANT_BOOL value) = 0;
  // The caller measures and draws the item too (events MeasureItem and DrawItem).
  virtual HRESULT STDMETHODCALLTYPE get_OwnerDraw(LONG lIndex, VARIANT_BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_OwnerDraw(LONG lIndex, VARIANT_BOOL value) = 0;
  // Drawn in bold.
  virtual HRESULT STDMETHODCALLTYPE get_Default(LONG lIndex, VARIANT_BOOL* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Default(LONG lIndex, VARIANT_BOOL value) = 0;
  virtual HRESULT STDMETHODCALLTYPE Clear() = 0;
  // Shows the top menu at (lLeft, lTOp), twips in the owner's client area, avoiding the
  // exclusion rectangle when it is not empty; *index is the item chosen, 0 for none.
  virtual HRESULT STDMETHODCALLTYPE ShowPopupMenu(LONG lLeft, LONG lTOp, LONG lExcludeLeft, LONG lExcludeTop,
                                                  LONG lExcludeRight, LONG lExcludeBottom, VARIANT_BOOL bTryToKeepLeft,
                                                  LONG* index) = 0;
  // The same for the menu that holds item lIndex.
  virtual HRESULT STDMETHODCALLTYPE ShowPopupMenuAtIndex(LONG lLeft, LONG lTOp, LONG lExcludeLeft, LONG lExcludeTop,
                                                         LONG lExcludeRight, LONG lExcludeBottom,
                                                         VARIANT_BOOL bTryToKeepLeft, LONG lIndex, LONG* index) = 0;
  // The menu that holds item lIndex at a screen position in pixels.
  virtual HRESULT STDMETHODCALLTYPE ShowPopupAbsolute(LONG lLeftPixel, LONG lTopPixel, LONG lIndex,
                                                      VARIANT_BOOL bTryToKeepLeft, LONG* index) = 0;
  // The handle of the menu that holds item lIndex.
  virtual HRESULT STDMETHODCALLTYPE get_hMenu(LONG lIndex, LONG* hMenu) = 0;
  // Image-list indexes drawn for the check and option marks; -1 draws the system marks.
  virtual HRESULT STDMETHODCALLTYPE get_TickIconIndex(LONG* index) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_TickIconIndex(LONG index) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_OptionIconIndex(LONG* index) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_OptionIconIndex(LONG index) = 0;
  // Starts answering the menu messages of a window (measuring, painting, commands, access
  // keys); DestroySubClass stops it.
  virtual HRESULT STDMETHODCALLTYPE CreateSubClass(LONG* hWndA) = 0;
  virtual HRESULT STDMETHODCALLTYPE DestroySubClass() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_MenuItemHeight(LONG lIndex, LONG* pixels) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_MenuItemWidth(LONG lIndex, LONG* pixels) = 0;

  // Dispatch identifiers for late binding.
  enum : DISPID {
    dispidBackgroundPicture = 1,
    dispidClearBackgroundPicture,
    dispidIDForItem,
    dispidItemForID,
    dispidEmulateMenuClick,
    dispidGradientHighlight,
    dispidHeaderStyle,
    dispidCount,
    dispidHighlightCheckedItems,
    dispidTag,
    dispidStore,
    dispidRestore,
    dispidStoreToFile,
    dispidRestoreFromFile,
    dispidhWndOwner,
    dispidImageList,
    dispidAddItem,
    dispidInsertItem,
    dispidReplaceItem,
    dispidRemoveItem,
    dispidClearSubMenusOfItem,
    dispidIndexForKey,
    dispidItemKey,
    dispidItemData,
    dispidItemParentIndex,
    dispidItemIcon,
    dispidChecked,
    dispidRadioCheck,
    dispidGroupToggle,
    dispidEnabled,
    dispidCaption,
    dispidHeader,
    dispidOwnerDraw,
    dispidDefault,
    dispidClear,
    dispidShowPopupMenu,
    dispidShowPopupMenuAtIndex,
    dispidShowPopupAbsolute,
    dispidhMenu,
    dispidTickIconIndex,
    dispidOptionIconIndex,
    dispidCreateSubClass,
    dispidDestroySubClass,
    dispidMenuItemHeight,
    dispidMenuItemWidth,
  };

 protected:
  ~_vlPopupMenu() = default;
};
DECLARE_INTERFACE_IID(_vlPopupMenu, "2CDC6C70-759B-11D3-9F15-0080AD2E8A32");
using vlPopupMenu = _vlPopupMenu;

// The class's event interface (dispatch only). Arguments in order; every one is by reference
// (VT_BYREF), so a handler can answer through them.
//   Click (ItemNumber)                        an item was chosen
//   ItemHighlight (ItemNumber, bEnabled, bSeparator)  the highlight moved onto a command item
//   MenuExit ()                               the highlight moved onto something else
//   InitPopupMenu (ParentItemNumber)          a submenu is about to open
//   DrawItem (hdc, lMenuIndex, lLeft, lTOp, lRight, lBottom, bSelected, bChecked, bDisabled,
//             bDoDefault)                     before an OwnerDraw item is painted; set
//                                             bDoDefault True to have the menu paint it too
//   MeasureItem (lMenuIndex, lWidth, lHeight) after an OwnerDraw item was measured
struct __vlPopupMenu : IDispatch {
  enum : DISPID {
    dispidClick = 1,
    dispidItemHighlight = 2,
    dispidMenuExit = 3,
    dispidInitPopupMenu = 4,
    dispidDrawItem = 5,
    dispidMeasureItem = 6,
  };

 protected:
  ~__vlPopupMenu() = default;
};
DECLARE_INTERFACE_IID(__vlPopupMenu, "2CDC6C72-759B-11D3-9F15-0080AD2E8A32");
