// cReBar: a user control that makes a rebar window ("ReBarWindow32") inside a host window its
// caller names, puts other windows into it as bands, keeps it docked to one edge of the host,
// gives every band's child back to its former parent when the band goes, and reports height
// changes, band drags, child resizes, layout changes and chevron presses as events. The control
// itself takes no room on its form at run time. Lengths are pixels unless a member says twips.
//
//   cReBar1.SetImageSource(1);
//   cReBar1.CreateRebar(picBar2.hWnd());
//   cReBar1.AddBandByHwnd(tbrMain.hwnd(), "", true, false, Variant("Toolbar"));
//   cReBar1.HeightChanged.connect([this](LONG& h) { cReBar1_HeightChanged(h); });
//
// Band ids only grow, so a band's id stays its own after other bands go. No member raises.
#pragma once

#include <commctrl.h>

#include <string>
#include <string_view>
#include <vector>

#include "ParentSubclass.h"
#include "runtime/com/com_ptr.h"
#include "runtime/com/variant.h"
#include "runtime/forms/label.h"
#include "runtime/forms/user_control.h"

class cReBar : public runtime::forms::UserControl {
 public:
  enum Positions : LONG { ePositionTop = 0, ePositionLeft = 1, ePositionRight = 2, ePositionBottom = 3 };
  enum ImageSources : LONG { eImageResource = 0, eImageFile = 1, eImagePicture = 2 };

  cReBar(runtime::forms::Container& container, std::string_view name);
  ~cReBar() override;

  void Autosize();
  LONG Position() const { return m_lPosition; }
  void SetPosition(LONG ePosition);
  bool BandVisible(LONG lBand) const;
  void SetBandVisible(LONG lBand, bool bState);
  bool BandChildEdge(LONG lBand) const;
  void SetBandChildEdge(LONG lBand, bool bState);
  bool BandGripper(LONG lBand) const;
  void SetBandGripper(LONG lBand, bool bState);
  bool BandChevron(LONG lBand) const;
  void SetBandChevron(LONG lBand, bool bState);
  LONG BandChildMinHeight(LONG lBand) const;
  void SetBandChildMinHeight(LONG lBand, LONG lHeight);
  LONG BandChildMaxHeight(LONG lBand) const;
  void SetBandChildMaxHeight(LONG lBand, LONG lHeight);
  LONG BandChildMinWidth(LONG lBand) const;
  void SetBandChildMinWidth(LONG lBand, LONG lWidth);
  void BandChildResized(LONG lBand, LONG lWidth, LONG lHeight);
  void BandMove(LONG lBand, LONG lIndexTo);
  void BandMinimise(LONG lBand);
  void BandMaximise(LONG lBand);
  void GetBandRectangle(LONG lBand, LONG* lLeft = nullptr, LONG* lTop = nullptr, LONG* lRight = nullptr,
                        LONG* lBottom = nullptr) const;
  LONG BandCount() const;
  bool HasBitmap();
  void SetImageSource(LONG eSource) { m_lImageSource = eSource; }
  void SetImageResourceID(LONG lId);
  void SetImageResourcehInstance(LONG_PTR hInstance) { m_hImageInstance = hInstance; }
  void SetImageFile(std::string sFile);
  void SetImagePicture(IUnknown* picture);
  const std::string& BackgroundBitmap() const { return m_sImageFile; }
  void SetBackgroundBitmap(std::string sFile);
  LONG AddBandByHwnd(HWND hWnd, const std::string& sBandText = {}, bool bBreakLine = false, bool bFixedSize = false,
                     const runtime::com::Variant& vData = runtime::com::Variant::missing());
  LONG BandIndexForId(LONG wID) const;
  LONG BandIDForIndex(LONG lIndex) const;
  runtime::com::Variant BandData(LONG wID) const;
  LONG BandIndexForData(const runtime::com::Variant& vData) const;
  void RebarSize();
  HWND RebarHwnd() const { return m_hWndRebar; }
  LONG RebarHeight() const;
  LONG RebarWidth() const;
  bool CreateRebar(HWND hWndParent);
  // Leaves room in the host for another window docked at ePosition.
  void AddResizeObject(HWND hWndParent, HWND hWnd, LONG ePosition);
  void DestroyRebar();
  void RemoveAllRebarBands();
  void RemoveBand(LONG lBand);
  bool RebarVisible() const { return m_bVisible; }
  void SetRebarVisible(bool bState);

  runtime::forms::Event<void(LONG& lNewHeight)> HeightChanged;
  runtime::forms::Event<void(LONG wID, bool& bCancel)> BeginBandDrag;
  runtime::forms::Event<void(LONG wID)> EndBandDrag;
  runtime::forms::Event<void(LONG wID, LONG lBandLeft, LONG lBandTop, LONG lBandRight, LONG lBandBottom,
                             LONG& lChildLeft, LONG& lChildTop, LONG& lChildRight, LONG& lChildBottom)>
      BandChildResize;
  runtime::forms::Event<void()> LayoutChanged;
  runtime::forms::Event<void(LONG wID, LONG lLeft, LONG lTop, LONG lRight, LONG lBottom)> ChevronPushed;

  static constexpr char kPositionProperty[] = "wrax:cRebarPosition";

 protected:
  void UserControl_Initialize() override;
  void UserControl_InitProperties() override;
  void UserControl_Resize() override;
  void UserControl_Terminate() override;
  void define_members(runtime::forms::LateMembers& members) override;

 private:
  struct BandEntry {
    LONG wID = 0;
    runtime::com::Variant vData;
  };
  struct ParentEntry {
    HWND hWndChild = nullptr;
    HWND hWndParent = nullptr;
    RECT rect{};
  };

  bool Valid(LONG lBand) const { return lBand >= 0 && lBand < BandCount(); }
  bool AtLeast471() const { return m_lMajor > 4 || (m_lMajor == 4 && m_lMinor >= 71); }
  bool AtLeast5() const { return m_lMajor >= 5; }
  // The band's fields of `mask` (no text); false when it cannot be read.
  bool GetBandInfo(LONG lBand, UINT mask, REBARBANDINFOA& info) const;
  bool SetBandInfo(LONG lBand, REBARBANDINFOA& info);
  void ToggleStyle(LONG lBand, UINT bit, bool bSet);
  DWORD OrientationStyle() const;
  bool InsertBand(LONG wID, HWND hWnd, const std::string& sText, HBITMAP hBitmap, bool bBreakLine, bool bFixedSize);
  LONG AddBandId(const runtime::com::Variant& vData);
  void RemoveBandId(LONG wID);
  void RestoreOriginalParent(HWND hWndChild);
  void SubclassParent();
  void UnsubclassParent();
  HBITMAP GetBackgroundBitmap();
  void ClearBackgroundBitmap();
  LRESULT OnParentMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void OnNotify(LPARAM lParam);

  runtime::forms::Label lblInfo{*this, "lblInfo"};
  HWND m_hWndRebar = nullptr;
  HWND m_hWndHost = nullptr;
  HWND m_hWndForm = nullptr;
  bool m_bTerminating = false;
  LONG m_lMajor = 4, m_lMinor = 0;
  LONG m_lPosition = ePositionTop;
  bool m_bVisible = true;
  LONG m_lImageSource = eImageResource;
  std::string m_sImageFile;
  LONG m_lImageResourceId = 0;
  LONG_PTR m_hImageInstance = 0;
  runtime::com::ComPtr<IUnknown> m_cPicture;
  HBITMAP m_hBitmap = nullptr;
  bool m_bOwnBitmap = false;
  std::vector<BandEntry> m_tBands;
  std::vector<ParentEntry> m_tParents;
  LONG m_lLastBandId = 0;
  ParentSubclass m_cParent;
  // Watches the rebar window itself: when it goes with its host, the children go back first.
  ParentSubclass m_cRebarWatch;
};
