// The menu-bar part of cToolbar: buttons made from a popup menu's top-level items, their
// drop-downs and the Alt keys that open them.
#include <cctype>

#include "cToolbar.h"
#include "runtime/error.h"
#include "runtime/forms/late_bound.h"

using runtime::com::Variant;
using runtime::forms::Late;

namespace {

constexpr LONG kFirstFunctionKey = VK_F1;  // F1 to F11 stand for P to Z
constexpr LONG kLastFunctionKey = VK_F11;

LONG HandleValue(HMENU menu) { return static_cast<LONG>(reinterpret_cast<LONG_PTR>(menu)); }
HMENU MenuOf(LONG value) { return reinterpret_cast<HMENU>(static_cast<LONG_PTR>(value)); }

// The character an Alt key stands for, or 0: letters and digits are themselves. Other codes
// (the numeric keypad among them, which types characters with Alt) open no menu.
char KeyCharacter(LONG vKey) {
  if ((vKey >= 'A' && vKey <= 'Z') || (vKey >= '0' && vKey <= '9')) return static_cast<char>(vKey);
  if (vKey >= kFirstFunctionKey && vKey <= kLastFunctionKey) return static_cast<char>('P' + (vKey - kFirstFunctionKey));
  return 0;
}

}  // namespace

std::string cToolbar::AccessKeyOf(std::string_view sCaption) {
  const size_t p = sCaption.find('&');
  if (p == std::string_view::npos || p == sCaption.find("&&") || p + 1 >= sCaption.size()) return {};
  return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(sCaption[p + 1]))));
}

void cToolbar::CreateFromMenu(IDispatch* cMenu) {
  if (m_hWnd) {
    while (ButtonCount() > 0) RemoveButton(Variant(static_cast<LONG>(0)));
    m_tButtons.clear();
  } else {
    CreateToolbar(16, true, true, true, 0);
  }
  m_cMenu.reset();
  m_hRootMenu = nullptr;
  if (!cMenu || !m_hWnd) return;
  Late menu(cMenu);
  const LONG count = menu.value("Count").to_long();
  if (count > 0) {
    const LONG root = menu.value("hMenu", {Variant(static_cast<LONG>(1))}).to_long();
    m_hRootMenu = MenuOf(root);
    int position = 0;
    for (LONG i = 1; i <= count; ++i) {
      const Variant item(i);
      if (menu.value("hMenu", {item}).to_long() != root) continue;
      const std::string caption = menu.value("Caption", {item}).to_string();
      const bool enabled = menu.value("Enabled", {item}).to_bool();
      const std::string key = menu.value("ItemKey", {item}).to_string();
      HMENU submenu = GetSubMenu(m_hRootMenu, position);
      const size_t before = m_tButtons.size();
      AddButton("", -1, Variant::missing(), 0, caption, TBSTYLE_AUTOSIZE, key);
      if (m_tButtons.size() > before) {
        m_tButtons.back().hSubMenu = submenu;
        if (!enabled) SetButtonEnabled(Variant(static_cast<LONG>(m_tButtons.size() - 1)), false);
        ++position;
      }
    }
  }
  // The toolbar holds the popup menu while it is its menu bar, so a drop-down never calls a
  // menu that has gone.
  m_cMenu = runtime::com::ComPtr<IDispatch>(cMenu);
}

void cToolbar::pMenuClick(LONG lButton) {
  if (!m_hWnd) return;
  if (!m_cTbarMenu) m_cTbarMenu = std::make_unique<cTbarMenu>();
  // The loop may end the toolbar (a command closing the form): keep what the calls need.
  runtime::com::ComPtr<IDispatch> menu = m_cMenu;
  const HWND form = m_hWndParent;
  try {
    if (menu) Late(menu.get()).call("CreateSubClass", {Variant(HandleValue(reinterpret_cast<HMENU>(form)))});
  } catch (const runtime::Error&) {
    // The drop-down still works; its items are drawn as the menu has them.
  }
  m_cTbarMenu->BeginMenuLoop(form, m_hWnd, m_hRootMenu);
  const LONG id = m_cTbarMenu->TrackMenuBar(lButton);
  m_cTbarMenu->EndMenuLoop();
  if (!menu) return;
  try {
    if (id != 0) Late(menu.get()).call("EmulateMenuClick", {Variant(id)});
    Late(menu.get()).call("DestroySubClass");
  } catch (const runtime::Error&) {
    // A command that failed has said so itself; the menu bar goes on.
  }
}

void cToolbar::HandleAltKey(LONG vKey, bool& bHandled) {
  bHandled = false;
  if (!m_hWnd || !m_hWndParent) return;
  const char ch = KeyCharacter(vKey);
  if (!ch) return;
  const std::string wanted(1, ch);
  for (size_t i = 0; i < m_tButtons.size(); ++i) {
    if (AccessKeyOf(m_tButtons[i].sCaption) != wanted) continue;
    // The key is the form's only while it is the active window and takes input: a modal
    // dialog, a message box or another window of the program keeps its keys.
    if (GetActiveWindow() != m_hWndParent || !IsWindowEnabled(m_hWndParent)) return;
    const Variant button(static_cast<LONG>(i));
    SetButtonPressed(button, true);
    SendMessageA(m_hWndParent, WM_COMMAND, static_cast<WPARAM>(m_tButtons[i].iCommand),
                 reinterpret_cast<LPARAM>(m_hWnd));
    if (m_hWnd) SetButtonPressed(button, false);
    bHandled = true;
    return;
  }
}
