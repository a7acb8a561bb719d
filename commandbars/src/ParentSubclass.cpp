/*
 * Routes chosen messages of one window through a vlGSubclass COM object to a handler, by way of a
 * Client built on this object. Attach hooks each listed message, and Detach unhooks them. The
 * responder decides, per message, whether the window's old procedure also runs. The destructor
 * unhooks before it disconnects the client.
 */
#include "ParentSubclass.h"

#include "runtime/com/object.h"
#include "vlcore/vlcore_ids.h"

namespace {

// The subclass object's methods take windows as LONG, so the handle is narrowed to that width.
LONG AsLong(HWND hwnd) { return static_cast<LONG>(reinterpret_cast<LONG_PTR>(hwnd)); }

}  // namespace

LRESULT ParentSubclass::Forward(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // With no handler, every forwarded message answers 0.
  return m_fnHandler ? m_fnHandler(hWnd, msg, wParam, lParam) : 0;
}

// The window's own procedure runs after the bar's handler and gives the result, unless the
// responder says otherwise for the message being dispatched.
EMsgResponse ParentSubclass::Response() {
  LONG message = 0;
  // A missing responder or subclass object, or a failed query, falls back to post-processing.
  if (m_fnResponder && m_cSubclass && SUCCEEDED(m_cSubclass->get_CurrentMessage(&message)))
    return m_fnResponder(static_cast<UINT>(message));
  return emrPostProcess;
}

ParentSubclass::ParentSubclass(Handler handler, Responder responder)
    : m_fnHandler(std::move(handler)), m_fnResponder(std::move(responder)) {}

LRESULT ParentSubclass::CallOldWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LONG_PTR result = 0;
  if (m_cSubclass)
    m_cSubclass->CallOldWindowProc(AsLong(hWnd), static_cast<LONG>(msg), static_cast<LONG_PTR>(wParam),
                                   static_cast<LONG_PTR>(lParam), &result);
  return static_cast<LRESULT>(result);
}

ParentSubclass::~ParentSubclass() {
  Detach();
  if (m_cClient) m_cClient->Disconnect();
}

void ParentSubclass::Attach(HWND hWnd, std::initializer_list<UINT> messages) {
  // Unhooks any earlier window first, so calling Attach again moves the hooks rather than adding
  // to them.
  Detach();
  if (!hWnd) return;
  // The subclass object and client are made once and reused by later attaches.
  if (!m_cSubclass)
    runtime::com::check(
        CoCreateInstance(CLSID_vlGSubclass, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(m_cSubclass.put())));
  if (!m_cClient) m_cClient = runtime::com::make<Client>(*this, emrPostProcess);
  m_hWnd = hWnd;
  m_tMessages.assign(messages.begin(), messages.end());
  for (UINT msg : m_tMessages)
    runtime::com::check(m_cSubclass->AttachMessage(m_cClient.get(), AsLong(m_hWnd), static_cast<LONG>(msg)));
}

void ParentSubclass::Detach() {
  if (!m_hWnd) return;
  if (m_cSubclass && m_cClient)
    for (UINT msg : m_tMessages) m_cSubclass->DetachMessage(m_cClient.get(), AsLong(m_hWnd), static_cast<LONG>(msg));
  m_hWnd = nullptr;
  m_tMessages.clear();
}
