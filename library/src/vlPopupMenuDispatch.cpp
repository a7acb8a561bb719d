// vlPopupMenu's members by name, for late binding.
#include "vlPopupMenu.h"

namespace vlcore {

// Adapts get_HeaderStyle's enum out-parameter to a LONG for late-bound callers; a null pointer
// returns E_POINTER before the getter is called.
HRESULT vlPopupMenu::DispGetHeaderStyle(LONG* style) {
  if (!style) return E_POINTER;
  // The seed gives *style a defined value even when get_HeaderStyle fails without writing. The
  // write still happens, and the getter's failure code is then returned.
  ECNMHeaderStyle value = ecnmHeaderCaptionBar;
  const HRESULT hr = get_HeaderStyle(&value);
  *style = value;
  return hr;
}

// Any LONG is cast to the enum unchecked, so range handling is entirely put_HeaderStyle's.
HRESULT vlPopupMenu::DispPutHeaderStyle(LONG style) { return put_HeaderStyle(static_cast<ECNMHeaderStyle>(style)); }

// The Variants below are locals built on every call, but only the first call reads them, because
// that call initialises the static table; every later call returns the same table.
const runtime::com::DispatchTable<vlPopupMenu>& vlPopupMenu::dispatch_table() {
  using namespace runtime::com;
  using Self = vlPopupMenu;
  // Default for optional string parameters such as sHelptext, sKey and sFIle.
  const Variant none("");
  const Variant zero(LONG{0});
  // Default lIconIndex for AddItem and InsertItem, matching PopupMenuItem's own lIconIndex default
  // of -1.
  const Variant noIcon(LONG{-1});
  const Variant no(false);
  const Variant yes(true);
  // Each entry pairs a script-visible name with its dispid, its kind (get, put, putref or method)
  // and its parameter names in call order. A property's get and put share one name and dispid and
  // differ only in kind. opt marks an optional parameter with the default passed when the caller
  // omits it; ReplaceItem's opt entries carry no default. HeaderStyle goes through the LONG
  // wrappers above instead of get_/put_HeaderStyle. Indexed properties such as ItemKey list lIndex
  // for both get and put.
  static const DispatchTable<vlPopupMenu> table{
      property_putref<&Self::putref_BackgroundPicture>("BackgroundPicture", dispidBackgroundPicture),
      method<&Self::ClearBackgroundPicture>("ClearBackgroundPicture", dispidClearBackgroundPicture),
      property_get<&Self::get_IDForItem>("IDForItem", dispidIDForItem, {"lIndex"}),
      property_get<&Self::get_ItemForID>("ItemForID", dispidItemForID, {"wID"}),
      method<&Self::EmulateMenuClick>("EmulateMenuClick", dispidEmulateMenuClick, {"wID"}),
      property_get<&Self::get_GradientHighlight>("GradientHighlight", dispidGradientHighlight),
      property_put<&Self::put_GradientHighlight>("GradientHighlight", dispidGradientHighlight),
      property_get<&Self::DispGetHeaderStyle>("HeaderStyle", dispidHeaderStyle),
      property_put<&Self::DispPutHeaderStyle>("HeaderStyle", dispidHeaderStyle),
      property_get<&Self::get_Count>("Count", dispidCount),
      property_get<&Self::get_HighlightCheckedItems>("HighlightCheckedItems", dispidHighlightCheckedItems),
      property_put<&Self::put_HighlightCheckedItems>("HighlightCheckedItems", dispidHighlightCheckedItems),
      property_get<&Self::get_Tag>("Tag", dispidTag),
      property_put<&Self::put_Tag>("Tag", dispidTag),
      method<&Self::Store>("Store", dispidStore, {"sKey"}),
      method<&Self::Restore>("Restore", dispidRestore, {"sKey"}),
      method<&Self::StoreToFile>("StoreToFile", dispidStoreToFile,
                                 {opt("iFIle", Variant(LONG{-1})), opt("sFIle", none)}),
      method<&Self::RestoreFromFile>("RestoreFromFile", dispidRestoreFromFile,
                                     {opt("iFIle", Variant(LONG{-1})), opt("sFIle", none)}),
      property_get<&Self::get_hWndOwner>("hWndOwner", dispidhWndOwner),
      property_put<&Self::put_hWndOwner>("hWndOwner", dispidhWndOwner),
      property_put<&Self::put_ImageList>("ImageList", dispidImageList),
      method<&Self::AddItem>("AddItem", dispidAddItem,
                             {"sCaption", opt("sHelptext", none), opt("lItemData", zero), opt("lParentIndex", zero),
                              opt("lIconIndex", noIcon), opt("bChecked", no), opt("bEnabled", yes), opt("sKey", none)}),
      method<&Self::InsertItem>(
          "InsertItem", dispidInsertItem,
          {"sCaption", "vKeyBefore", opt("sHelptext", none), opt("lItemData", zero), opt("lIconIndex", noIcon),
           opt("bChecked", no), opt("bEnabled", yes), opt("sKey", none)}),
      method<&Self::ReplaceItem>("ReplaceItem", dispidReplaceItem,
                                 {"vKey", opt("sCaption"), opt("sHelptext"), opt("lItemData"), opt("lIconIndex"),
                                  opt("bChecked"), opt("bEnabled")}),
      method<&Self::RemoveItem>("RemoveItem", dispidRemoveItem, {"vKey"}),
      method<&Self::ClearSubMenusOfItem>("ClearSubMenusOfItem", dispidClearSubMenusOfItem, {"vKey"}),
      property_get<&Self::get_IndexForKey>("IndexForKey", dispidIndexForKey, {"sKey"}),
      property_get<&Self::get_ItemKey>("ItemKey", dispidItemKey, {"lIndex"}),
      property_put<&Self::put_ItemKey>("ItemKey", dispidItemKey, {"lIndex"}),
      property_get<&Self::get_ItemData>("ItemData", dispidItemData, {"lIndex"}),
      property_put<&Self::put_ItemData>("ItemData", dispidItemData, {"lIndex"}),
      property_get<&Self::get_ItemParentIndex>("ItemParentIndex", dispidItemParentIndex, {"lIndex"}),
      property_get<&Self::get_ItemIcon>("ItemIcon", dispidItemIcon, {"lIndex"}),
      property_put<&Self::put_ItemIcon>("ItemIcon", dispidItemIcon, {"lIndex"}),
      property_get<&Self::get_Checked>("Checked", dispidChecked, {"lIndex"}),
      property_put<&Self::put_Checked>("Checked", dispidChecked, {"lIndex"}),
      property_get<&Self::get_RadioCheck>("RadioCheck", dispidRadioCheck, {"lIndex"}),
      property_put<&Self::put_RadioCheck>("RadioCheck", dispidRadioCheck, {"lIndex"}),
      method<&Self::GroupToggle>("GroupToggle", dispidGroupToggle, {"lIndex", opt("bRadio", yes)}),
      property_get<&Self::get_Enabled>("Enabled", dispidEnabled, {"lIndex"}),
      property_put<&Self::put_Enabled>("Enabled", dispidEnabled, {"lIndex"}),
      property_get<&Self::get_Caption>("Caption", dispidCaption, {"lIndex"}),
      property_put<&Self::put_Caption>("Caption", dispidCaption, {"lIndex"}),
      property_get<&Self::get_Header>("Header", dispidHeader, {"lIndex"}),
      property_put<&Self::put_Header>("Header", dispidHeader, {"lIndex"}),
      property_get<&Self::get_OwnerDraw>("OwnerDraw", dispidOwnerDraw, {"lIndex"}),
      property_put<&Self::put_OwnerDraw>("OwnerDraw", dispidOwnerDraw, {"lIndex"}),
      property_get<&Self::get_Default>("Default", dispidDefault, {"lIndex"}),
      property_put<&Self::put_Default>("Default", dispidDefault, {"lIndex"}),
      method<&Self::Clear>("Clear", dispidClear),
      method<&Self::ShowPopupMenu>(
          "ShowPopupMenu", dispidShowPopupMenu,
          {"lLeft", "lTOp", opt("lExcludeLeft", zero), opt("lExcludeTop", zero), opt("lExcludeRight", zero),
           opt("lExcludeBottom", zero), opt("bTryToKeepLeft", yes)}),
      method<&Self::ShowPopupMenuAtIndex>(
          "ShowPopupMenuAtIndex", dispidShowPopupMenuAtIndex,
          {"lLeft", "lTOp", opt("lExcludeLeft", zero), opt("lExcludeTop", zero), opt("lExcludeRight", zero),
           opt("lExcludeBottom", zero), opt("bTryToKeepLeft", yes), opt("lIndex", zero)}),
      method<&Self::ShowPopupAbsolute>("ShowPopupAbsolute", dispidShowPopupAbsolute,
                                       {"lLeftPixel", "lTopPixel", opt("lIndex", zero), opt("bTryToKeepLeft", yes)}),
      property_get<&Self::get_hMenu>("hMenu", dispidhMenu, {"lIndex"}),
      property_get<&Self::get_TickIconIndex>("TickIconIndex", dispidTickIconIndex),
      property_put<&Self::put_TickIconIndex>("TickIconIndex", dispidTickIconIndex),
      property_get<&Self::get_OptionIconIndex>("OptionIconIndex", dispidOptionIconIndex),
      property_put<&Self::put_OptionIconIndex>("OptionIconIndex", dispidOptionIconIndex),
      // The window travels by reference: a Long variable, or a value.
      Member<Self>{"CreateSubClass",
                   dispidCreateSubClass,
                   MemberKind::Method,
                   {Param(VT_VARIANT, "hWndA")},
                   [](Self& self, Args& args, VARIANT&) -> HRESULT {
                     // CreateSubClass takes a LONG pointer. A caller passing a Long variable by
                     // reference arrives as VT_I4|VT_BYREF, and its own pointer is handed through.
                     // Any other value is converted into this local, and its address is passed
                     // instead.
                     LONG hwnd = 0;
                     if (args[0].vt == (VT_I4 | VT_BYREF)) { return self.CreateSubClass(args[0].plVal); }
                     // The conversion runs inside boundary; a failing HRESULT is returned as is,
                     // and CreateSubClass is then not called.
                     HRESULT hr = runtime::com::boundary([&] { hwnd = args.i4(0); });
                     if (FAILED(hr)) return hr;
                     return self.CreateSubClass(&hwnd);
                   }},
      method<&Self::DestroySubClass>("DestroySubClass", dispidDestroySubClass),
      property_get<&Self::get_MenuItemHeight>("MenuItemHeight", dispidMenuItemHeight, {"lIndex"}),
      property_get<&Self::get_MenuItemWidth>("MenuItemWidth", dispidMenuItemWidth, {"lIndex"}),
  };
  return table;
}

}  // namespace vlcore
