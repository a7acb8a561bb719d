// A command bar's watch over another window's messages (its parent form's, most often) through
// the library's subclassing: one client object that hands each attached message to the bar's
// handler, after which the window's own procedure runs and gives the message its result. It is
// attached to one window at a time; attaching again first detaches, and the destructor detaches.
//
//   ParentSubclass m_cParent{[this](HWND h, UINT m, WPARAM w, LPARAM l) { return OnParentMessage(h, m, w, l); }};
//   m_cParent.Attach(hWndForm, {WM_COMMAND, WM_NOTIFY});
#pragma once

#include <windows.h>

#include <functional>
#include <initializer_list>
#include <vector>

#include "runtime/com/com_ptr.h"
#include "vlcore/vlGSubclass.h"
#include "vlcore/vlSubclassClient.h"
#include "vlcore/vlcore_enums.h"

class ParentSubclass {
 public:
  using Handler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;
  // When the window's previous procedure runs for a message: after the handler, which gives
  // no result (emrPostProcess, the default), before it (emrPreprocess), or not (emrConsume).
  using Responder = std::function<EMsgResponse(UINT)>;

  explicit ParentSubclass(Handler handler, Responder responder = {});
  ~ParentSubclass();
  ParentSubclass(const ParentSubclass&) = delete;
  ParentSubclass& operator=(const ParentSubclass&) = delete;

  // Raises the runtime's error when the library's subclassing cannot be had.
  void Attach(HWND hWnd, std::initializer_list<UINT> messages);
  void Detach();
  bool Attached() const { return m_hWnd != nullptr; }
  // The previous procedure of the window whose message is being handled.
  LRESULT CallOldWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
  HWND Window() const { return m_hWnd; }

 private:
  LRESULT Forward(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
  EMsgResponse Response();
  using Client = vlSubclassClient<ParentSubclass, &ParentSubclass::Forward, &ParentSubclass::Response>;

  Handler m_fnHandler;
  Responder m_fnResponder;
  runtime::com::ComPtr<vlGSubclass> m_cSubclass;
  runtime::com::ComPtr<Client> m_cClient;
  HWND m_hWnd = nullptr;
  std::vector<UINT> m_tMessages;
};
