// ProgressBar: a user control around one common-controls progress window ("msctls_progress32").
// It keeps range, position, step, orientation, smoothness, border and colours as properties,
// gives them to the window, and makes the window again when a style the window fixes at
// creation (orientation, smoothness) changes. The window exists in design mode too. Lengths
// of the window are pixels; the control's own scale is twips. It raises no events and no
// errors.
//
//   ProgressBar ProgressBar1{*this, "ProgressBar1"};
//   ProgressBar1.SetSavedProperties({{"Smooth", true}, {"Max", 1500}});
//   ProgressBar1.SetPosition(lLine);
#pragma once

#include "runtime/forms/user_control.h"

#include <string_view>

class ProgressBar : public runtime::forms::UserControl {
 public:
  ProgressBar(runtime::forms::Container& container, std::string_view name);
  ~ProgressBar() override;

  // 0 horizontal, 1 vertical.
  LONG Orientation() const { return m_lOrientation; }
  void SetOrientation(LONG value);
  LONG Min() const { return m_lMin; }
  void SetMin(LONG value);
  LONG Max() const { return m_lMax; }
  void SetMax(LONG value);
  bool Smooth() const { return m_bSmooth; }
  void SetSmooth(bool value);
  // The progress window, 0 when there is none.
  HWND hwnd() const { return m_hWndProgress; }
  // 0 none, 1 static edge around the bar, 2 client edge on the control's own window.
  LONG BorderStyle() const { return m_lBorderStyle; }
  void SetBorderStyle(LONG value);
  // The bar's background and bar colours (OLE colours). They are the control's properties, not
  // the user control's own background, which the bar covers.
  OLE_COLOR BackColor() const { return static_cast<OLE_COLOR>(m_lBackColor); }
  void SetBackColor(OLE_COLOR value) override;
  OLE_COLOR ForeColor() const { return static_cast<OLE_COLOR>(m_lForeColor); }
  void SetForeColor(OLE_COLOR value) override;
  LONG Position() const { return m_lPosition; }
  void SetPosition(LONG value);
  LONG Step() const { return m_lStep; }
  void SetStep(LONG value);
  // Moves the bar by Step; with a window the stored Position stays as it was.
  void StepIt();

 protected:
  void UserControl_Initialize() override;
  void UserControl_InitProperties() override;
  void UserControl_ReadProperties(runtime::forms::PropertyBag& PropBag) override;
  void UserControl_WriteProperties(runtime::forms::PropertyBag& PropBag) override;
  void UserControl_Resize() override;
  void UserControl_Terminate() override;
  void define_members(runtime::forms::LateMembers& members) override;

 private:
  void CreateProgressWindow();
  void DestroyProgressWindow();
  void ApplyRange();
  void RecreateProgressWindow();
  // The bar's size in pixels from the control's client size in twips.
  SIZE ProgressWindowSize() const;
  void SetBorderStyleValue(LONG value);
  void SetBackColorValue(LONG value);
  void SetForeColorValue(LONG value);

  HWND m_hWndProgress = nullptr;
  LONG m_lBackColor = 0;
  LONG m_lForeColor = 0;
  bool m_bSmooth = false;
  LONG m_lOrientation = 0;
  LONG m_lBorderStyle = 0;
  LONG m_lPosition = 0;
  LONG m_lMin = 0;
  LONG m_lMax = 0;
  LONG m_lStep = 0;
};
