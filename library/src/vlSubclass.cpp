#include "vlSubclass.h"

#include "vlErrors.h"

#include "runtime/com/com_ptr.h"
#include "runtime/forms/handler.h"

#include <atomic>
#include <string>
#include <vector>

namespace vlcore {
namespace {

struct ThreadState {
  LONG currentMessage = 0;
  WNDPROC currentPrevious = nullptr;
};
thread_local ThreadState t_subclass;
thread_local int t_dispatchDepth = 0;

// Windows whose procedure chain runs through this library's code, on any thread: while there
// is one, the library must stay loaded.
std::atomic<long> g_subclassedWindows{0};

// One run of the shared procedure. The current message and previous procedure stay as the last
// client turn set them once the outermost dispatch is over; a dispatch nested inside another
// (a client, or a previous procedure, sending to a subclassed window) puts back the outer
// dispatch's values when it returns, so the outer client still answers for its own message.
class Dispatch {
 public:
  Dispatch() : m_tSaved(t_subclass) { ++t_dispatchDepth; }
  Dispatch(const Dispatch&) = delete;
  Dispatch& operator=(const Dispatch&) = delete;
  ~Dispatch() {
    if (--t_dispatchDepth > 0) t_subclass = m_tSaved;
  }

  static void Turn(LONG msg, WNDPROC previous) {
    t_subclass.currentMessage = msg;
    t_subclass.currentPrevious = previous;
  }

 private:
  ThreadState m_tSaved;
};

using ClientRef = runtime::com::ComPtr<vlISubclass>;

// The window properties that hold a subclassed window's state. H is the handle and M the
// message number as decimal text, N an entry number:
//   H          the previous window procedure
//   "C" H      the number of client and message pairs attached to the window
//   H#M"C"     the number of clients attached for message M (stays as 0 when it falls to 0)
//   H#M#N      the Nth client of message M, a raw interface pointer (no reference held)
class WindowState {
 public:
  explicit WindowState(HWND hwnd)
      : m_hWnd(hwnd), m_sHandle(std::to_string(static_cast<LONG>(reinterpret_cast<LONG_PTR>(hwnd)))) {}

  WNDPROC Previous() const { return reinterpret_cast<WNDPROC>(GetPropA(m_hWnd, m_sHandle.c_str())); }
  bool HasPrevious() const { return GetPropA(m_hWnd, m_sHandle.c_str()) != nullptr; }
  void SetPrevious(WNDPROC proc) const {
    if (!HasPrevious()) ++g_subclassedWindows;
    SetPropA(m_hWnd, m_sHandle.c_str(), reinterpret_cast<HANDLE>(proc));
  }
  void RemovePrevious() const {
    if (HasPrevious()) --g_subclassedWindows;
    RemovePropA(m_hWnd, m_sHandle.c_str());
  }

  LONG Attachments() const { return Number(AttachmentsName()); }
  void SetAttachments(LONG count) const { SetNumber(AttachmentsName(), count); }
  void RemoveAttachments() const { RemovePropA(m_hWnd, AttachmentsName().c_str()); }
  bool HasAttachments() const { return GetPropA(m_hWnd, AttachmentsName().c_str()) != nullptr; }

  LONG Clients(LONG msg) const { return Number(ClientsName(msg)); }
  void SetClients(LONG msg, LONG count) const { SetNumber(ClientsName(msg), count); }

  vlISubclass* Entry(LONG msg, LONG n) const {
    return static_cast<vlISubclass*>(GetPropA(m_hWnd, EntryName(msg, n).c_str()));
  }
  void SetEntry(LONG msg, LONG n, vlISubclass* client) const { SetPropA(m_hWnd, EntryName(msg, n).c_str(), client); }
  void RemoveEntry(LONG msg, LONG n) const { RemovePropA(m_hWnd, EntryName(msg, n).c_str()); }

  // The first entry number of msg holding client, or 0.
  LONG Find(LONG msg, vlISubclass* client) const {
    const LONG count = Clients(msg);
    for (LONG n = 1; n <= count; ++n)
      if (Entry(msg, n) == client) return n;
    return 0;
  }

 private:
  std::string AttachmentsName() const { return "C" + m_sHandle; }
  std::string ClientsName(LONG msg) const { return m_sHandle + "#" + std::to_string(msg) + "C"; }
  std::string EntryName(LONG msg, LONG n) const {
    return m_sHandle + "#" + std::to_string(msg) + "#" + std::to_string(n);
  }
  LONG Number(const std::string& name) const {
    return static_cast<LONG>(reinterpret_cast<LONG_PTR>(GetPropA(m_hWnd, name.c_str())));
  }
  void SetNumber(const std::string& name, LONG value) const {
    SetPropA(m_hWnd, name.c_str(), reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(value)));
  }

  HWND m_hWnd;
  std::string m_sHandle;
};

bool IsOurProcedure(HWND hwnd) {
  return GetWindowLongPtrA(hwnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&SubclassWindowProc);
}

LRESULT CallPrevious(WNDPROC previous, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!previous) return DefWindowProcA(hwnd, msg, wParam, lParam);
  return CallWindowProcA(previous, hwnd, msg, wParam, lParam);
}

// A client whose call failed has reported its own error; the dispatch goes on as if it had
// answered emrConsume and returned 0.
EMsgResponse ResponseOf(const ClientRef& client) {
  EMsgResponse response = emrConsume;
  if (FAILED(client->get_MsgResponse(&response))) response = emrConsume;
  return response;
}

}  // namespace

void AttachClient(vlISubclass* client, HWND hwnd, LONG msg) {
  if (!IsWindow(hwnd)) RaiseWindowProcError(kErrInvalidWindow);
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  if (process != GetCurrentProcessId()) RaiseWindowProcError(kErrExternalWindow);

  const WindowState state(hwnd);
  if (state.Find(msg, client) != 0) RaiseWindowProcError(kErrAlreadyHandled);

  LONG attachments = state.Attachments();
  if (attachments == 0) {
    // A window whose last client left while another procedure was installed over ours still
    // has us in its chain, with the previous procedure stored: it needs no second install,
    // unless that procedure has since put the window's first procedure back by itself.
    const bool chained =
        state.HasPrevious() && GetWindowLongPtrA(hwnd, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(state.Previous());
    if (!chained) {
      LONG_PTR previous = SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassWindowProc));
      if (previous == 0) RaiseWindowProcError(kErrCantSubclass);
      state.SetPrevious(reinterpret_cast<WNDPROC>(previous));
    }
    attachments = 1;
  } else {
    ++attachments;
  }
  state.SetAttachments(attachments);

  const LONG count = state.Clients(msg) + 1;
  state.SetClients(msg, count);
  state.SetEntry(msg, count, client);
}

void DetachClient(vlISubclass* client, HWND hwnd, LONG msg) {
  const WindowState state(hwnd);
  const LONG count = state.Clients(msg);
  if (count <= 0) return;
  const LONG position = state.Find(msg, client);
  if (position == 0) return;

  const LONG attachments = state.Attachments();
  if (attachments <= 1) {
    // Put the previous procedure back only while ours is the window's procedure: one installed
    // over ours later still calls ours, which then passes every message on to the stored
    // previous procedure, and unhooks itself once it is on top again.
    if (IsOurProcedure(hwnd)) {
      SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(state.Previous()));
      state.RemovePrevious();
    }
    state.RemoveAttachments();
  } else {
    state.SetAttachments(attachments - 1);
  }

  for (LONG n = position + 1; n <= count; ++n) state.SetEntry(msg, n - 1, state.Entry(msg, n));
  state.RemoveEntry(msg, count);
  state.SetClients(msg, count - 1);
}

namespace {
LRESULT DispatchToClients(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
}  // namespace

// Nothing thrown may unwind through the window system: a failure on the way (a previous
// procedure that throws, memory running out) is shown in the runtime's error box, and the
// message counts as answered with 0.
LRESULT CALLBACK SubclassWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  try {
    return DispatchToClients(hwnd, msg, wParam, lParam);
  } catch (...) {
    runtime::forms::show_current_exception();
    return 0;
  }
}

namespace {
LRESULT DispatchToClients(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const WindowState state(hwnd);
  const WNDPROC previous = state.Previous();
  const LONG message = static_cast<LONG>(msg);

  if (!state.HasAttachments()) {
    // No client is left: we are only reached through a procedure installed over ours.
    if (previous && IsOurProcedure(hwnd)) {
      SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
      state.RemovePrevious();
    }
    return CallPrevious(previous, hwnd, msg, wParam, lParam);
  }

  const LONG count = state.Clients(message);
  if (count <= 0) return CallPrevious(previous, hwnd, msg, wParam, lParam);

  // The clients attached when the message arrived, by position. Clients attached meanwhile
  // wait for the next message; a client detached by its turn is not called, and the previous
  // procedure runs in its place so that the window still sees the message.
  std::vector<vlISubclass*> clients;
  clients.reserve(static_cast<size_t>(count));
  for (LONG n = 1; n <= count; ++n) clients.push_back(state.Entry(message, n));

  Dispatch dispatch;
  bool previousCalled = false;  // the previous procedure runs at most once per message
  LRESULT result = 0;
  for (LONG n = 1; n <= count; ++n) {
    vlISubclass* entry = clients[static_cast<size_t>(n - 1)];
    if (!entry || state.Find(message, entry) == 0) {
      if (!previousCalled) {
        result = CallPrevious(previous, hwnd, msg, wParam, lParam);
        previousCalled = true;
      }
      continue;
    }
    ClientRef client(entry);
    Dispatch::Turn(message, previous);
    // The first position's answer decides pre-processing, the last one's, asked after its
    // WindowProc, post-processing.
    if (n == 1 && ResponseOf(client) == emrPreprocess && !previousCalled) {
      CallPrevious(previous, hwnd, msg, wParam, lParam);
      previousCalled = true;
    }
    LONG_PTR answer = 0;
    if (FAILED(client->WindowProc(static_cast<LONG>(reinterpret_cast<LONG_PTR>(hwnd)), message,
                                  static_cast<LONG_PTR>(wParam), lParam, &answer)))
      answer = 0;
    result = answer;
    if (n == count && ResponseOf(client) == emrPostProcess && !previousCalled) {
      result = CallPrevious(previous, hwnd, msg, wParam, lParam);
      previousCalled = true;
    }
  }
  return result;
}
}  // namespace

bool AnyWindowSubclassed() { return g_subclassedWindows.load() > 0; }

LONG CurrentMessage() { return t_subclass.currentMessage; }

LRESULT CallOldWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Before any message was handed to a client on this thread there is no procedure to call.
  if (!t_subclass.currentPrevious) return 0;
  return CallWindowProcA(t_subclass.currentPrevious, hwnd, msg, wParam, lParam);
}

}  // namespace vlcore
