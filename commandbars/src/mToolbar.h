// What all command bars of the program share, one set per user-interface thread: the keyboard
// hook that turns Alt and a letter into a menu-bar drop-down, the message-filter hook that
// watches a drop-down, the list of docked bars that lets a bar leave room for the others of its
// window, the one tooltip window of all toolbars and rebars, the counter of toolbar command ids
// and the common controls' version.
//
// Objects are registered by reference and must unregister before they go; the lists only ever
// reach them through CheckedRegistry, so an entry that outlived its object is skipped, never
// followed. Window properties that name a bar (the toolbar's "wraxTbar:ControlPtr") hold its
// registry key, not its address.
//
//   mToolbar::AddKeyboardClient(*this);              // a toolbar, at run-time set-up
//   LONG id = mToolbar::NewCommandId();              // 1, 2, 3, ... across all toolbars
//   mToolbar::AddTooltipTool(hWndToolbar);
#pragma once

#include <windows.h>

#include <cstdint>
#include <unordered_map>

class cToolbar;

namespace mToolbar {

// Addresses of live objects behind keys that are never reused: a key of an object that has
// gone finds nothing.
template <class T>
class CheckedRegistry {
 public:
  LONG_PTR Add(T& object) {
    for (auto& [key, entry] : m_tEntries)
      if (entry == &object) return key;
    LONG_PTR key = ++m_lLastKey;
    m_tEntries.emplace(key, &object);
    return key;
  }
  void Remove(const T& object) {
    for (auto it = m_tEntries.begin(); it != m_tEntries.end(); ++it)
      if (it->second == &object) {
        m_tEntries.erase(it);
        return;
      }
  }
  T* Find(LONG_PTR key) const {
    auto it = m_tEntries.find(key);
    return it == m_tEntries.end() ? nullptr : it->second;
  }
  LONG_PTR KeyOf(const T& object) const {
    for (auto& [key, entry] : m_tEntries)
      if (entry == &object) return key;
    return 0;
  }

 private:
  std::unordered_map<LONG_PTR, T*> m_tEntries;
  LONG_PTR m_lLastKey = 0;
};

// What the message-filter hook hands a drop-down's messages to while its menu is tracked.
class MenuFilterClient {
 public:
  // True swallows the message.
  virtual bool FilterMenuInput(MSG& msg) = 0;

 protected:
  ~MenuFilterClient() = default;
};

// What the message hook hands the queue's messages to while a menu bar is in keyboard mode (its
// button left hot after Esc closed a drop-down).
class KeyboardModeClient {
 public:
  // True swallows the message.
  virtual bool KeyboardModeInput(const MSG& msg) = 0;

 protected:
  ~KeyboardModeClient() = default;
};

// What the keyboard hook asks the registered toolbars, in registration order.
class KeyboardClient {
 public:
  virtual void HandleAltKey(LONG vKey, bool& bHandled) = 0;

 protected:
  ~KeyboardClient() = default;
};

void AddKeyboardClient(KeyboardClient& client);
void RemoveKeyboardClient(KeyboardClient& client);
bool KeyboardHookInstalled();

void AttachMenuFilter(MenuFilterClient& client);
void DetachMenuFilter();

// One menu bar at a time is in keyboard mode; a new one replaces the old. Detaching a client
// that is not the attached one changes nothing.
void AttachKeyboardMode(KeyboardModeClient& client);
void DetachKeyboardMode(const KeyboardModeClient& client);
bool KeyboardModeAttached();

void AddDockedBar(HWND hWndBar, HWND hWndParent);
void RemoveDockedBar(HWND hWndBar);
// Moves and shrinks the rectangle a bar is about to get so that it leaves room for the visible
// bars registered before it on the same parent.
void AdjustForDockedBars(HWND hWndBar, LONG& lLeft, LONG& lTop, LONG& lWidth, LONG& lHeight);

// The common controls' version; false (and 0.0.0) when their library cannot be loaded.
bool ComCtl32Version(LONG& lMajor, LONG& lMinor, LONG& lBuild);

LONG NewCommandId();

HWND SharedTooltip();
void AddTooltipTool(HWND hWnd);
void RemoveTooltipTool(HWND hWnd);

// The toolbars by the keys their windows carry.
CheckedRegistry<cToolbar>& Toolbars();
cToolbar* ToolbarFromPtr(LONG_PTR lKey);

// The hooks' procedures, for the tests.
LRESULT CALLBACK KeyboardFilter(int nCode, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK MenuMessageFilter(int nCode, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK KeyboardModeWatch(int nCode, WPARAM wParam, LPARAM lParam);

}  // namespace mToolbar
