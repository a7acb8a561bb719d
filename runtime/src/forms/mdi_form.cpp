/*
 * Implements a frame form that hosts child forms inside a Windows MDI client window. Creating the
 * frame also creates the client, and the frame's default message handling goes through
 * DefFrameProcA with that client. Layout gives the client whatever room the aligned children
 * leave. A single global pointer tracks the most recently constructed frame; instance() returns
 * it, and a destructor clears it only while it still points at that frame. Unloading first asks
 * the frame and then every loaded child, and only then unloads the children one by one and the
 * frame last.
 */
#include "runtime/forms/mdi_form.h"

#include "form_window.h"
#include "runtime/error.h"
#include "runtime/error_numbers.h"
#include "runtime/forms/forms_collection.h"

#include <winbase.h>
#include <winuser.h>

namespace runtime::forms {
namespace {

// Passed to the client as the first child id; Windows numbers later MDI children upward from this
// value.
constexpr UINT kFirstChildId = 0xFF00;
// Each MDIForm constructor overwrites this, so a later frame replaces an earlier one.
MDIForm* g_mdi_form = nullptr;

}  // namespace

MDIForm::MDIForm(std::string_view type_name) : Form(type_name) {
  SetBackColor(rtApplicationWorkspace);
  g_mdi_form = this;
}

MDIForm::~MDIForm() {
  if (g_mdi_form == this) g_mdi_form = nullptr;
}

MDIForm* MDIForm::instance() { return g_mdi_form; }

// Clipping children keeps the frame's own painting off the MDI client window.
DWORD MDIForm::window_style() const { return Form::window_style() | WS_CLIPCHILDREN; }

HWND MDIForm::create_form_window(DWORD style, DWORD ex_style, RECT outer) {
  HWND frame = Form::create_form_window(style, ex_style, outer);
  if (!frame) return nullptr;
  // No window menu handle is given, so the client appends no list of children to any menu.
  CLIENTCREATESTRUCT ccs{nullptr, kFirstChildId};
  // Child forms keep the border and buttons they ask for (a fixed dialog has no maximise box).
  client_ = CreateWindowExA(WS_EX_CLIENTEDGE, "MDIClient", nullptr,
                            WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | MDIS_ALLCHILDSTYLES, 0,
                            0, 0, 0, frame, nullptr, GetModuleHandleA(nullptr), &ccs);
  // If the client cannot be made, the frame is destroyed as well and the caller gets null.
  if (!client_) {
    DestroyWindow(frame);
    return nullptr;
  }
  // The client starts at zero size; layout() is what stretches it.
  return frame;
}

LRESULT MDIForm::default_window_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // By WM_NCDESTROY the client child is already gone, so client_ is cleared and later calls such
  // as ActiveForm and Arrange return early.
  if (msg == WM_NCDESTROY) client_ = nullptr;
  return DefFrameProcA(hwnd, client_, msg, wParam, lParam);
}

void MDIForm::layout() {
  if (!window() || !client_) return;
  RECT client{};
  GetClientRect(window(), &client);
  // The MDI client is moved over exactly the rectangle that layout_aligned_children leaves free.
  RECT rest = layout_aligned_children(client);
  MoveWindow(client_, rest.left, rest.top, rest.right - rest.left, rest.bottom - rest.top, TRUE);
}

Form* MDIForm::ActiveForm() const {
  if (!client_) return nullptr;
  auto active = reinterpret_cast<HWND>(SendMessageA(client_, WM_MDIGETACTIVE, 0, 0));
  Form* form = active ? form_from_window(active) : nullptr;
  // A window that maps to no form, or to a child of another frame, gives null.
  return form && form->mdi_frame() == this ? form : nullptr;
}

void MDIForm::Arrange(int arrangement) {
  HWND client = client_;
  if (!client) return;
  switch (arrangement) {
    case rtCascade: SendMessageA(client, WM_MDICASCADE, 0, 0); break;
    case rtTileHorizontal: SendMessageA(client, WM_MDITILE, MDITILE_HORIZONTAL, 0); break;
    case rtTileVertical: SendMessageA(client, WM_MDITILE, MDITILE_VERTICAL, 0); break;
    case rtArrangeIcons: SendMessageA(client, WM_MDIICONARRANGE, 0, 0); break;
    // Any other value raises an invalid procedure call error and sends nothing.
    default: raise(kErrInvalidProcedureCall);
  }
}

std::vector<Form*> MDIForm::children() const {
  std::vector<Form*> result;
  // Scans the global Forms collection, so the result keeps that collection's order.
  for (Form* form : Forms())
    if (form != this && form->mdi_frame() == this) result.push_back(form);
  return result;
}

bool MDIForm::unload_with_mode(int mode) {
  if (!window()) return true;
  // Holds a reference so the frame survives its own unload events.
  com::ComPtr<Form> keep(this);
  // The frame is asked first, then every child; the children go one by one, the frame last.
  if (!query_unload_self(mode)) return false;
  // Children are held as references before any event runs, so one unloaded by another's handler
  // can still be tested.
  std::vector<com::ComPtr<Form>> kids;
  for (Form* child : children()) kids.emplace_back(child);
  for (auto& child : kids)
    if (child->IsLoaded() && !child->query_unload_self(rtFormMDIForm)) return false;
  for (auto& child : kids) {
    if (!child->IsLoaded()) continue;
    // If a child fails to unload, the children before it stay unloaded and the frame stays loaded.
    if (!child->unload_self()) return false;
    child->finish_unload();
  }
  if (!unload_self()) return false;
  finish_unload();
  return true;
}

bool MDIForm::pre_translate(MSG& msg) {
  // Form-level keys go first; the MDI accelerators run only on key messages the base leaves alone.
  if (Form::pre_translate(msg)) return true;
  // Ctrl+F4 and Ctrl+F6 of the children.
  return client_ && (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && TranslateMDISysAccel(client_, &msg);
}

void MDIForm::define_members(LateMembers& m) {
  Form::define_members(m);
  m.method("ActiveForm", [this](com::Args&) {
    Form* active = ActiveForm();
    // With no active child the variant holds a null dispatch pointer.
    return com::Variant(active ? active->dispatch() : static_cast<IDispatch*>(nullptr));
  });
  m.method("Arrange", [this](com::Args& a) {
    Arrange(a.i4(0));
    return com::Variant();
  });
}

}  // namespace runtime::forms
