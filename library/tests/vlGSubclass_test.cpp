// Window subclassing through vlGSubclass: dispatch order and the previous procedure's place,
// the window-property state, errors, nested dispatch, detaching during a dispatch and a
// procedure installed over the library's.
#include "library_fixture.h"

#include "platform/testing.h"

#include "runtime/com/dispatch.h"
#include "runtime/com/object.h"
#include "runtime/com/variant.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vltest {
namespace {

using runtime::com::ComPtr;

// Test messages sit at or above WM_USER, so the first procedures log and answer them while every
// lower system message gets default handling. kMessage is the one clients watch; kOtherMessage
// serves as a message with no client, or as the other window's watched message.
constexpr UINT kMessage = WM_USER + 1;
constexpr UINT kOtherMessage = WM_USER + 2;
// The two first procedures give different answers, so SendMessage's result tells which previous
// procedure ran. Both also differ from the client results 0 to 9 used below.
constexpr LRESULT kPreviousResult = 77;
constexpr LRESULT kOtherPreviousResult = 88;

// Points at the running fixture's log; SetUp sets it and TearDown clears it. While it is null, Log
// drops every entry.
thread_local std::vector<std::string>* t_log = nullptr;
void Log(std::string entry) {
  if (t_log) t_log->push_back(std::move(entry));
}

// The windows' first procedures: they log the test messages and answer them.
LRESULT CALLBACK FirstProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Creation, destruction and other system messages take the default path, so the window can be
  // made and destroyed normally and only test messages leave a "prev" entry.
  if (msg < WM_USER) return DefWindowProcA(hwnd, msg, wParam, lParam);
  Log("prev");
  return kPreviousResult;
}
// Same as FirstProcedure, but its own log entry and answer show when the other window's previous
// procedure was reached.
LRESULT CALLBACK OtherFirstProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg < WM_USER) return DefWindowProcA(hwnd, msg, wParam, lParam);
  Log("other prev");
  return kOtherPreviousResult;
}

// A subclass client as a program writes one: it logs its calls and answers as told.
class Client final : public runtime::com::Object<Client, _vlISubclass> {
 public:
  // response_ is what MsgResponse reports unless respond is set. result_ is what every WindowProc
  // call writes to *result.
  Client(std::string name, EMsgResponse response, LONG_PTR result)
      : name_(std::move(name)), response_(response), result_(result) {}

  // respond, when set, is asked each time the library reads MsgResponse. A test can therefore
  // answer according to state at that moment, such as the current message.
  HRESULT STDMETHODCALLTYPE get_MsgResponse(EMsgResponse* response) override {
    *response = respond ? respond() : response_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_MsgResponse(EMsgResponse response) override {
    response_ = response;
    return S_OK;
  }
  // Logs its name and keeps the arguments, runs the test hook, then writes the fixed result and
  // returns failure. The result is written even when failure is a failing HRESULT.
  HRESULT STDMETHODCALLTYPE WindowProc(LONG hwnd, LONG iMsg, LONG_PTR wParam, LONG_PTR lParam,
                                       LONG_PTR* result) override {
    Log(name_);
    lastWindow = hwnd;
    lastMessage = iMsg;
    lastWParam = wParam;
    lastLParam = lParam;
    // The hook runs inside the library's dispatch. Tests use it to reenter the library (detach,
    // attach, send to another window) while this client's message is still being handled.
    if (onMessage) onMessage();
    *result = result_;
    return failure;
  }

  // Only MsgResponse can be read by name. Its getter goes through get_MsgResponse, so respond is
  // honored there too, and the answer is reported as a VT_I4.
  static const runtime::com::DispatchTable<Client>& dispatch_table() {
    using namespace runtime::com;
    static const DispatchTable<Client> table{
        Member<Client>{"MsgResponse",
                       _vlISubclass::dispidMsgResponse,
                       MemberKind::PropertyGet,
                       {},
                       [](Client& self, Args&, VARIANT& result) -> HRESULT {
                         EMsgResponse response = emrConsume;
                         HRESULT hr = self.get_MsgResponse(&response);
                         result.vt = VT_I4;
                         result.lVal = response;
                         return hr;
                       }},
    };
    return table;
  }

  std::function<EMsgResponse()> respond;
  std::function<void()> onMessage;
  HRESULT failure = S_OK;  // what WindowProc returns
  LONG lastWindow = 0;
  LONG lastMessage = 0;
  LONG_PTR lastWParam = 0;
  LONG_PTR lastLParam = 0;

 private:
  std::string name_;
  EMsgResponse response_;
  LONG_PTR result_;
};

// Defaults give a client that consumes the message and answers 0.
ComPtr<Client> MakeClient(std::string name, EMsgResponse response = emrConsume, LONG_PTR result = 0) {
  return runtime::com::make<Client>(std::move(name), response, result);
}

// The library takes window handles as LONG, so the handle value is narrowed. HandleText is its
// decimal form, the form the library's property names are looked up under below.
LONG Handle(HWND hwnd) { return static_cast<LONG>(reinterpret_cast<LONG_PTR>(hwnd)); }
std::string HandleText(HWND hwnd) { return std::to_string(Handle(hwnd)); }

// Every property of a window, by name.
std::map<std::string, HANDLE> Properties(HWND hwnd) {
  // Collects the window's string-named properties, so a test can compare the whole state before
  // and after a call.
  std::map<std::string, HANDLE> result;
  EnumPropsExA(
      hwnd,
      [](HWND, LPSTR name, HANDLE data, ULONG_PTR param) -> BOOL {
        // Atom-named properties are skipped since they have no string name. Returning TRUE keeps
        // the enumeration going. The map travels through param because the callback cannot
        // capture.
        if (!IS_INTRESOURCE(name)) (*reinterpret_cast<std::map<std::string, HANDLE>*>(param))[name] = data;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&result));
  return result;
}

class VlGSubclass : public RegisteredLibrary {
 protected:
  // Base setup runs first, and an early return on fatal failure keeps anything from being created
  // without the library. The log is hooked before any window exists. Two classes with different
  // first procedures let the two windows be told apart.
  void SetUp() override {
    RegisteredLibrary::SetUp();
    if (HasFatalFailure()) return;
    t_log = &log;
    RegisterTestClass("VlcoreTestWindow", &FirstProcedure);
    RegisterTestClass("VlcoreOtherTestWindow", &OtherFirstProcedure);
    window = MakeWindow("VlcoreTestWindow");
    otherWindow = MakeWindow("VlcoreOtherTestWindow");
    subclass = Create<vlGSubclass>(CLSID_vlGSubclass);
    ASSERT_TRUE(subclass);
  }
  // The subclass object is released before the windows are destroyed. IsWindow skips a handle that
  // is null or already gone.
  void TearDown() override {
    subclass.reset();
    for (HWND w : {window, otherWindow})
      if (IsWindow(w)) DestroyWindow(w);
    t_log = nullptr;
    RegisteredLibrary::TearDown();
  }

  // The result is ignored. If the name is already registered, the call fails and the existing
  // class, with the same procedure, is used.
  static void RegisterTestClass(const char* name, WNDPROC proc) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    RegisterClassA(&wc);
  }
  static HWND MakeWindow(const char* className) {
    // A hidden window with no style, parent or owner is enough to receive SendMessage.
    HWND hwnd = CreateWindowExA(0, className, "", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(IsWindow(hwnd));
    return hwnd;
  }

  // Passes the client as its interface, with the handle and message narrowed to LONG, and returns
  // the library's HRESULT unchanged.
  HRESULT Attach(const ComPtr<Client>& client, HWND hwnd, UINT msg = kMessage) {
    return subclass->AttachMessage(client.get(), Handle(hwnd), static_cast<LONG>(msg));
  }
  // Clients "c1", "c2", ... answering the responses and returning 1, 2, ..., attached to the
  // window's test message in that order; fewer when an attach fails.
  std::vector<ComPtr<Client>> AttachClients(const std::vector<EMsgResponse>& responses) {
    std::vector<ComPtr<Client>> clients;
    for (size_t i = 0; i < responses.size(); ++i) {
      // Example: responses {emrPreprocess, emrPostProcess} give c1, which preprocesses and returns
      // 1, and c2, which post-processes and returns 2.
      auto client = MakeClient("c" + std::to_string(i + 1), responses[i], static_cast<LONG_PTR>(i + 1));
      // Stops at the first refused attach, so callers detect failure by comparing the count.
      if (Attach(client, window) != S_OK) break;
      clients.push_back(std::move(client));
    }
    return clients;
  }
  HRESULT Detach(const ComPtr<Client>& client, HWND hwnd, UINT msg = kMessage) {
    return subclass->DetachMessage(client.get(), Handle(hwnd), static_cast<LONG>(msg));
  }
  LONG Current() {
    // Starts at -1 so a failed call shows up as an impossible message rather than a real one.
    LONG message = -1;
    EXPECT_EQ(subclass->get_CurrentMessage(&message), S_OK);
    return message;
  }
  LRESULT Send(HWND hwnd, UINT msg = kMessage) {
    // The log is cleared first, so each check sees only this message's entries. wParam and lParam
    // are 0.
    log.clear();
    return SendMessageA(hwnd, msg, 0, 0);
  }
  // Shows whether the library's procedure is installed or the first procedure has been put back.
  WNDPROC Procedure(HWND hwnd) { return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC)); }
  // Build the property names the library's state is read under. "<handle>#<msg>C" holds how many
  // clients watch a message, and "<handle>#<msg>#<n>" holds the n-th of them, counted from 1.
  // Example: a handle whose decimal form is 1234, with kMessage (WM_USER + 1 = 1025), gives
  // "1234#1025C" and "1234#1025#1".
  std::string MessageCountName(HWND hwnd, UINT msg) { return HandleText(hwnd) + "#" + std::to_string(msg) + "C"; }
  std::string EntryName(HWND hwnd, UINT msg, int n) {
    return HandleText(hwnd) + "#" + std::to_string(msg) + "#" + std::to_string(n);
  }
  // Counts are stored in the property's handle value itself. A missing property reads as 0.
  LONG_PTR Number(HWND hwnd, const std::string& name) {
    return reinterpret_cast<LONG_PTR>(GetPropA(hwnd, name.c_str()));
  }

  // t_log points here during the test.
  std::vector<std::string> log;
  HWND window = nullptr;
  HWND otherWindow = nullptr;
  ComPtr<vlGSubclass> subclass;
};

using Calls = std::vector<std::string>;

TEST_F(VlGSubclass, ResponsesPlaceThePreviousProcedure) {
  struct Case {
    const char* title;
    std::vector<EMsgResponse> responses;  // client i answers responses[i] and returns i + 1
    Calls expected;
    LRESULT result;
  };
  // The cases show the rules. Only the first client's Preprocess runs the previous procedure
  // before every client, and only the last client's PostProcess runs it after every client, and
  // never twice. Otherwise the answer is the last client's result. Example: consume then post
  // gives c1, c2, prev and the previous procedure's 77.
  const Case cases[] = {
      {"no client", {}, {"prev"}, kPreviousResult},
      {"one preprocessing", {emrPreprocess}, {"prev", "c1"}, 1},
      {"one postprocessing", {emrPostProcess}, {"c1", "prev"}, kPreviousResult},
      {"one consuming", {emrConsume}, {"c1"}, 1},
      {"pre then post", {emrPreprocess, emrPostProcess}, {"prev", "c1", "c2"}, 2},
      {"post then consume", {emrPostProcess, emrConsume}, {"c1", "c2"}, 2},
      {"consume then post", {emrConsume, emrPostProcess}, {"c1", "c2", "prev"}, kPreviousResult},
      {"consume then pre", {emrConsume, emrPreprocess}, {"c1", "c2"}, 2},
      {"pre then pre", {emrPreprocess, emrPreprocess}, {"prev", "c1", "c2"}, 2},
      {"three, last posts", {emrPreprocess, emrConsume, emrPostProcess}, {"prev", "c1", "c2", "c3"}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::vector<ComPtr<Client>> clients = AttachClients(c.responses);
    // Stops the case if any attach was refused, since the expected calls assume every client.
    ASSERT_EQ(clients.size(), c.responses.size());
    EXPECT_EQ(Send(window), c.result);
    EXPECT_EQ(log, c.expected);
    // Every case detaches all its clients, and the check confirms that the next case starts from
    // the first procedure.
    for (auto& client : clients) EXPECT_EQ(Detach(client, window), S_OK);
    EXPECT_EQ(Procedure(window), &FirstProcedure);
  }
}

TEST_F(VlGSubclass, MessageWithoutClientsGoesStraightToThePreviousProcedure) {
  auto a = MakeClient("a", emrConsume, 5);
  ASSERT_EQ(Attach(a, window, kMessage), S_OK);
  // The window is subclassed, but no client watches kOtherMessage, so only the previous procedure
  // runs.
  EXPECT_EQ(Send(window, kOtherMessage), kPreviousResult);
  EXPECT_EQ(log, (Calls{"prev"}));
  EXPECT_EQ(Send(window, kMessage), 5);
  EXPECT_EQ(log, (Calls{"a"}));
  EXPECT_EQ(Detach(a, window, kMessage), S_OK);
}

TEST_F(VlGSubclass, ClientSeesTheMessageWithItsPointerSizedValues) {
  // A result that needs more than 32 bits.
  auto a = MakeClient("a", emrConsume, LONG_PTR{0x123456789});
  ASSERT_EQ(Attach(a, window), S_OK);
  // wParam and lParam need more than 32 bits, and lParam is negative. The checks below show that
  // message values and the result pass through unnarrowed, while the handle is compared in its
  // narrowed form.
  const WPARAM wParam = static_cast<WPARAM>(0xABCDEF0123ull);
  const LPARAM lParam = static_cast<LPARAM>(-0x7654321012ll);
  EXPECT_EQ(SendMessageA(window, kMessage, wParam, lParam), LRESULT{0x123456789});
  EXPECT_EQ(a->lastWindow, Handle(window));
  EXPECT_EQ(a->lastMessage, static_cast<LONG>(kMessage));
  EXPECT_EQ(a->lastWParam, static_cast<LONG_PTR>(wParam));
  EXPECT_EQ(a->lastLParam, lParam);
  EXPECT_EQ(Detach(a, window), S_OK);
}

TEST_F(VlGSubclass, WindowPropertiesHoldTheState) {
  auto a = MakeClient("a");
  auto b = MakeClient("b");
  ASSERT_EQ(Attach(a, window, kMessage), S_OK);
  // The first attach on a window replaces its procedure with the library's.
  EXPECT_NE(Procedure(window), &FirstProcedure);
  ASSERT_EQ(Attach(b, window, kMessage), S_OK);
  ASSERT_EQ(Attach(a, window, kOtherMessage), S_OK);

  const std::string h = HandleText(window);
  // The property named by the bare handle keeps the procedure the library replaced.
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetPropA(window, h.c_str())), &FirstProcedure);
  // "C" plus the handle counts attachments over all messages of the window: two on kMessage and
  // one on kOtherMessage make 3.
  EXPECT_EQ(Number(window, "C" + h), 3);
  EXPECT_EQ(Number(window, MessageCountName(window, kMessage)), 2);
  // Entries are numbered in attach order and hold the client's interface pointer.
  EXPECT_EQ(GetPropA(window, EntryName(window, kMessage, 1).c_str()), a.get());
  EXPECT_EQ(GetPropA(window, EntryName(window, kMessage, 2).c_str()), b.get());
  EXPECT_EQ(Number(window, MessageCountName(window, kOtherMessage)), 1);
  EXPECT_EQ(GetPropA(window, EntryName(window, kOtherMessage, 1).c_str()), a.get());

  EXPECT_EQ(Detach(a, window, kMessage), S_OK);
  EXPECT_EQ(Detach(b, window, kMessage), S_OK);
  EXPECT_EQ(Detach(a, window, kOtherMessage), S_OK);
}

TEST_F(VlGSubclass, SameClientTwiceRaises13082AndOneDetachRestoresTheWindow) {
  auto a = MakeClient("a");
  ASSERT_EQ(Attach(a, window), S_OK);
  const auto before = Properties(window);
  HRESULT hr = Attach(a, window);
  // The same client on the same window and message is refused. The checks after the error show
  // that nothing in the window's state changed, so a single detach undoes the pair.
  EXPECT_EQ(hr, ObjectError(13082));
  runtime::Error error = ErrorOf(hr);
  EXPECT_EQ(error.number(), ObjectError(13082));
  EXPECT_EQ(error.source(), "vlcore.WindowProc");
  EXPECT_EQ(error.description(), "Message already handled by another class");
  EXPECT_EQ(Properties(window), before);

  EXPECT_EQ(Detach(a, window), S_OK);
  EXPECT_EQ(Procedure(window), &FirstProcedure);
}

TEST_F(VlGSubclass, DetachingTheMiddleClientKeepsTheOthersInOrder) {
  auto a = MakeClient("a");
  auto b = MakeClient("b");
  auto c = MakeClient("c");
  for (auto* client : {&a, &b, &c}) ASSERT_EQ(Attach(*client, window), S_OK);
  EXPECT_EQ(Detach(b, window), S_OK);

  // Removing b shifts the later entries down: c moves from #3 to #2 and #3 is deleted, so
  // numbering stays without gaps.
  EXPECT_EQ(Number(window, MessageCountName(window, kMessage)), 2);
  EXPECT_EQ(GetPropA(window, EntryName(window, kMessage, 1).c_str()), a.get());
  EXPECT_EQ(GetPropA(window, EntryName(window, kMessage, 2).c_str()), c.get());
  EXPECT_EQ(Properties(window).count(EntryName(window, kMessage, 3)), 0u);
  Send(window);
  EXPECT_EQ(log, (Calls{"a", "c"}));

  EXPECT_EQ(Detach(a, window), S_OK);
  EXPECT_EQ(Detach(c, window), S_OK);
}

TEST_F(VlGSubclass, DetachingAPairThatIsNotAttachedChangesNothing) {
  auto a = MakeClient("a");
  auto b = MakeClient("b");
  ASSERT_EQ(Attach(a, window, kMessage), S_OK);
  const auto before = Properties(window);
  // Each call differs from the attached pair in client, message or window. Each returns S_OK and
  // changes nothing, and the library's procedure stays installed.
  EXPECT_EQ(Detach(b, window, kMessage), S_OK);
  EXPECT_EQ(Detach(a, window, kOtherMessage), S_OK);
  EXPECT_EQ(Detach(a, otherWindow, kMessage), S_OK);
  EXPECT_EQ(Properties(window), before);
  EXPECT_NE(Procedure(window), &FirstProcedure);
  EXPECT_EQ(Detach(a, window, kMessage), S_OK);
}

TEST_F(VlGSubclass, LastDetachRestoresTheFirstProcedureAndKeepsTheMessageCountAsZero) {
  auto a = MakeClient("a");
  ASSERT_EQ(Attach(a, window), S_OK);
  ASSERT_EQ(Detach(a, window), S_OK);
  EXPECT_EQ(Procedure(window), &FirstProcedure);
  const auto properties = Properties(window);
  const std::string h = HandleText(window);
  // The last detach removes the handle and total-count properties and the entry. The message count
  // property stays, holding zero.
  EXPECT_EQ(properties.count(h), 0u);
  EXPECT_EQ(properties.count("C" + h), 0u);
  ASSERT_EQ(properties.count(MessageCountName(window, kMessage)), 1u);
  EXPECT_EQ(properties.at(MessageCountName(window, kMessage)), nullptr);
  EXPECT_EQ(properties.count(EntryName(window, kMessage, 1)), 0u);
  EXPECT_EQ(Send(window), kPreviousResult);
  EXPECT_EQ(log, (Calls{"prev"}));
}

TEST_F(VlGSubclass, AttachingToADestroyedWindowRaises13083) {
  auto a = MakeClient("a");
  HWND gone = MakeWindow("VlcoreTestWindow");
  ASSERT_TRUE(DestroyWindow(gone));
  // Both a destroyed handle and 0 are refused with the same error.
  for (LONG handle : {Handle(gone), LONG{0}}) {
    SCOPED_TRACE(handle);
    HRESULT hr = subclass->AttachMessage(a.get(), handle, kMessage);
    // Checks the raw HRESULT value, not only through ObjectError.
    EXPECT_EQ(static_cast<uint32_t>(hr), 0x80040000u + 13083u);
    runtime::Error error = ErrorOf(hr);
    EXPECT_EQ(error.number(), ObjectError(13083));
    EXPECT_EQ(error.source(), "vlcore.WindowProc");
    EXPECT_EQ(error.description(), "Invalid window");
  }
}

TEST_F(VlGSubclass, AttachingANullClientIsRefused) {
  HRESULT hr = subclass->AttachMessage(nullptr, Handle(window), kMessage);
  EXPECT_TRUE(FAILED(hr));
  // Besides the error number, no procedure is installed and no property is left behind.
  EXPECT_EQ(ErrorOf(hr).number(), 91);
  EXPECT_EQ(Procedure(window), &FirstProcedure);
  EXPECT_TRUE(Properties(window).empty());
}

// A client that sends a message to another subclassed window from inside its WindowProc finds
// its own message and previous procedure in place afterwards, and so answers MsgResponse for
// its own message.
TEST_F(VlGSubclass, NestedDispatchLeavesTheOuterDispatchItsState) {
  auto outer = MakeClient("outer");
  auto inner = MakeClient("inner");
  // Sends to the other subclassed window, which reenters the library for inner. Then it reads the
  // current message and calls the old procedure for its own window.
  outer->onMessage = [&] {
    SendMessageA(otherWindow, kOtherMessage, 0, 0);
    Log("current " + std::to_string(Current()));
    LONG_PTR result = 0;
    EXPECT_EQ(subclass->CallOldWindowProc(Handle(window), kMessage, 0, 0, &result), S_OK);
    EXPECT_EQ(result, kPreviousResult);
  };
  // Post-processes only if the current message is kMessage again after the nested dispatch. Had
  // kOtherMessage been left in place, outer would consume, and the final "prev" and the answer 77
  // would be missing.
  outer->respond = [&] { return Current() == LONG{kMessage} ? emrPostProcess : emrConsume; };
  ASSERT_EQ(Attach(outer, window, kMessage), S_OK);
  ASSERT_EQ(Attach(inner, otherWindow, kOtherMessage), S_OK);

  EXPECT_EQ(Send(window, kMessage), kPreviousResult);
  // inner consumes, so "other prev" never appears. The first "prev" comes from CallOldWindowProc,
  // and the second from outer's post-processing, which also gives the result.
  EXPECT_EQ(log, (Calls{"outer", "inner", "current " + std::to_string(kMessage), "prev", "prev"}));
  // After the dispatch the current message is still kMessage; the tests below rely on this.
  EXPECT_EQ(Current(), static_cast<LONG>(kMessage));

  EXPECT_EQ(Detach(outer, window, kMessage), S_OK);
  EXPECT_EQ(Detach(inner, otherWindow, kOtherMessage), S_OK);
}

TEST_F(VlGSubclass, CurrentMessageAndCallOldWindowProcFollowTheDispatch) {
  auto a = MakeClient("a");
  LONG seen = 0;
  a->onMessage = [&] {
    seen = Current();
    LONG_PTR result = 0;
    // The previous procedure of the window being dispatched, whatever handle is passed.
    EXPECT_EQ(subclass->CallOldWindowProc(Handle(otherWindow), kMessage, 0, 0, &result), S_OK);
    EXPECT_EQ(result, kPreviousResult);
  };
  ASSERT_EQ(Attach(a, window), S_OK);
  // a consumes, so its hook's CallOldWindowProc is the only way "prev" gets logged.
  Send(window);
  EXPECT_EQ(seen, static_cast<LONG>(kMessage));
  EXPECT_EQ(log, (Calls{"a", "prev"}));
  EXPECT_EQ(Detach(a, window), S_OK);
}

// Outside a dispatch both still name the message last handed to a client on this thread.
TEST_F(VlGSubclass, CurrentMessageAndCallOldWindowProcStayAfterTheDispatch) {
  auto a = MakeClient("a");
  auto b = MakeClient("b");
  ASSERT_EQ(Attach(a, window, kMessage), S_OK);
  ASSERT_EQ(Attach(b, otherWindow, kOtherMessage), S_OK);
  struct Case {
    HWND target;
    UINT msg;
    const char* previous;
    LRESULT result;
  };
  // Each case calls the old procedure with window's handle. After otherWindow's message, the call
  // reaches OtherFirstProcedure, so it follows the window last dispatched, not its argument.
  const Case cases[] = {{window, kMessage, "prev", kPreviousResult},
                        {otherWindow, kOtherMessage, "other prev", kOtherPreviousResult}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.previous);
    Send(c.target, c.msg);
    EXPECT_EQ(Current(), static_cast<LONG>(c.msg));
    // Only the entries of the call itself are checked.
    log.clear();
    LONG_PTR result = 0;
    EXPECT_EQ(subclass->CallOldWindowProc(Handle(window), kMessage, 0, 0, &result), S_OK);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(log, (Calls{c.previous}));
  }
  // A message that no client watches does not touch them.
  Send(otherWindow, kMessage);
  // The message above reached otherWindow without a watching client, so the state left by the
  // previous case stays.
  EXPECT_EQ(Current(), static_cast<LONG>(kOtherMessage));
  EXPECT_EQ(Detach(a, window, kMessage), S_OK);
  EXPECT_EQ(Detach(b, otherWindow, kOtherMessage), S_OK);
}

TEST_F(VlGSubclass, ClientDetachingItselfDuringDispatchLetsTheOthersHaveTheMessage) {
  auto a = MakeClient("a", emrConsume, 1);
  auto b = MakeClient("b", emrConsume, 2);
  auto c = MakeClient("c", emrConsume, 3);
  for (auto* client : {&a, &b, &c}) ASSERT_EQ(Attach(*client, window), S_OK);
  // b detaches itself from inside its own WindowProc.
  b->onMessage = [&] { EXPECT_EQ(Detach(b, window), S_OK); };

  // c still gets this message and, consuming last, gives the answer 3.
  EXPECT_EQ(Send(window), 3);
  EXPECT_EQ(log, (Calls{"a", "b", "c"}));
  // On the next message b's position is gone.
  EXPECT_EQ(Send(window), 3);
  EXPECT_EQ(log, (Calls{"a", "c"}));

  EXPECT_EQ(Detach(a, window), S_OK);
  EXPECT_EQ(Detach(c, window), S_OK);
  EXPECT_EQ(Procedure(window), &FirstProcedure);
}

TEST_F(VlGSubclass, FirstClientDetachingItselfStillHasThePreviousProcedureRunOnce) {
  auto a = MakeClient("a", emrPreprocess, 1);
  auto b = MakeClient("b", emrPostProcess, 2);
  ASSERT_EQ(Attach(a, window), S_OK);
  ASSERT_EQ(Attach(b, window), S_OK);
  // a preprocesses as the first client, so the previous procedure runs before it. Detaching itself
  // does not make it run a second time when b post-processes, and b's 2 is the answer.
  a->onMessage = [&] { EXPECT_EQ(Detach(a, window), S_OK); };
  EXPECT_EQ(Send(window), 2);
  EXPECT_EQ(log, (Calls{"prev", "a", "b"}));
  EXPECT_EQ(Detach(b, window), S_OK);
}

// A position whose client is gone by its turn has the previous procedure run in its place, so
// the window still sees the message; the previous procedure runs at most once per message.
TEST_F(VlGSubclass, PositionWhoseClientWentCallsThePreviousProcedureInItsPlace) {
  struct Case {
    const char* title;
    int detached;  // the client that the first one detaches while it runs (index)
    std::vector<EMsgResponse> responses;
    Calls expected;
    LRESULT result;
  };
  // "last gone": c3's position runs the previous procedure in its place, and its 77 is the answer.
  // "middle gone, last posts": c2's position runs it, and c3's PostProcess does not run it again,
  // so c3's 3 is the answer. In the third case it already ran first, so c2's position adds
  // nothing.
  const Case cases[] = {
      {"last gone", 2, {emrConsume, emrConsume, emrPostProcess}, {"c1", "c2", "prev"}, kPreviousResult},
      {"middle gone, last posts", 1, {emrConsume, emrConsume, emrPostProcess}, {"c1", "prev", "c3"}, 3},
      {"middle gone after pre-processing", 1, {emrPreprocess, emrConsume, emrConsume}, {"prev", "c1", "c3"}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::vector<ComPtr<Client>> clients = AttachClients(c.responses);
    ASSERT_EQ(clients.size(), c.responses.size());
    // A reference into clients, which is not resized while it is used.
    auto& gone = clients[static_cast<size_t>(c.detached)];
    clients[0]->onMessage = [&] { EXPECT_EQ(Detach(gone, window), S_OK); };
    EXPECT_EQ(Send(window), c.result);
    EXPECT_EQ(log, c.expected);
    clients[0]->onMessage = nullptr;
    // Detaching the already detached client still returns S_OK, as detaching a pair that is not
    // attached does.
    for (auto& client : clients) EXPECT_EQ(Detach(client, window), S_OK);
    EXPECT_EQ(Procedure(window), &FirstProcedure);
  }
}

TEST_F(VlGSubclass, ClientAttachedDuringDispatchWaitsForTheNextMessage) {
  auto a = MakeClient("a", emrConsume, 1);
  auto b = MakeClient("b", emrConsume, 2);
  ASSERT_EQ(Attach(a, window), S_OK);
  bool attached = false;
  a->onMessage = [&] {
    // The flag keeps the second message from attaching b again, which would be refused as a
    // duplicate.
    if (attached) return;
    attached = true;
    EXPECT_EQ(Attach(b, window), S_OK);
  };
  // b, attached during this dispatch, does not get this message. The next one reaches both, and
  // b's 2 is the answer.
  EXPECT_EQ(Send(window), 1);
  EXPECT_EQ(log, (Calls{"a"}));
  EXPECT_EQ(Send(window), 2);
  EXPECT_EQ(log, (Calls{"a", "b"}));
  EXPECT_EQ(Detach(a, window), S_OK);
  EXPECT_EQ(Detach(b, window), S_OK);
}

TEST_F(VlGSubclass, FailingClientDoesNotStopTheDispatch) {
  auto a = MakeClient("a", emrConsume, 1);
  auto b = MakeClient("b", emrPostProcess, 2);
  a->failure = E_FAIL;
  ASSERT_EQ(Attach(a, window), S_OK);
  ASSERT_EQ(Attach(b, window), S_OK);
  // a's failing call neither stops b nor changes the outcome: b post-processes last, so the
  // previous procedure's 77 is the answer.
  EXPECT_EQ(Send(window), kPreviousResult);
  EXPECT_EQ(log, (Calls{"a", "b", "prev"}));
  b->failure = E_FAIL;
  b->put_MsgResponse(emrConsume);
  EXPECT_EQ(Send(window), 0);  // a failed call answers 0
  EXPECT_EQ(log, (Calls{"a", "b"}));
  EXPECT_EQ(Detach(a, window), S_OK);
  EXPECT_EQ(Detach(b, window), S_OK);
}

// The procedure ForeignProcedure replaced, kept per thread like t_log.
thread_local WNDPROC t_foreignPrevious = nullptr;
// Logs test messages and hands every message down to the procedure it replaced.
LRESULT CALLBACK ForeignProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg >= WM_USER) Log("foreign");
  return CallWindowProcA(t_foreignPrevious, hwnd, msg, wParam, lParam);
}

// Someone subclasses the window after the library did; the library's last detach must not cut
// that procedure out, and the chain below it must keep working.
TEST_F(VlGSubclass, LastDetachLeavesAProcedureInstalledLaterInPlace) {
  auto a = MakeClient("a", emrPostProcess, 1);
  ASSERT_EQ(Attach(a, window), S_OK);
  // The library's procedure as installed on the window.
  const WNDPROC shared = Procedure(window);
  t_foreignPrevious =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ForeignProcedure)));
  // The foreign procedure sits above the library's.
  ASSERT_EQ(t_foreignPrevious, shared);

  EXPECT_EQ(Send(window), kPreviousResult);
  // The chain is foreign, then the library's dispatch, then a's post-processing reaches the first
  // procedure.
  EXPECT_EQ(log, (Calls{"foreign", "a", "prev"}));

  EXPECT_EQ(Detach(a, window), S_OK);
  // The detach leaves the foreign procedure on top. The library's procedure stays below it and
  // passes messages through to the first procedure.
  EXPECT_EQ(Procedure(window), &ForeignProcedure);
  EXPECT_EQ(Send(window), kPreviousResult);
  EXPECT_EQ(log, (Calls{"foreign", "prev"}));

  // A new client is served through the same chain, without a second install.
  auto b = MakeClient("b", emrConsume, 2);
  // The library sees its state still on the window and serves b through the existing chain.
  ASSERT_EQ(Attach(b, window), S_OK);
  EXPECT_EQ(Procedure(window), &ForeignProcedure);
  EXPECT_EQ(Send(window), 2);
  EXPECT_EQ(log, (Calls{"foreign", "b"}));
  EXPECT_EQ(Detach(b, window), S_OK);

  // The other procedure leaves, putting the library's back: the library then steps aside too.
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(t_foreignPrevious));
  // The procedure is checked only after a message. The library's procedure notices there that it
  // is on top with no client, puts the first procedure back and drops its handle property.
  EXPECT_EQ(Send(window), kPreviousResult);
  EXPECT_EQ(log, (Calls{"prev"}));
  EXPECT_EQ(Procedure(window), &FirstProcedure);
  EXPECT_EQ(Properties(window).count(HandleText(window)), 0u);
}

// The program may let go of every library object while a window stays subclassed: the window
// procedure is the library's code, so the library must not be unloaded under it.
TEST_F(VlGSubclass, SubclassedWindowKeepsTheLibraryLoaded) {
  // Kept so the library's loaded state can be asked about after every object is released.
  const std::string library = LibraryPath();
  auto a = MakeClient("a", emrPostProcess, 1);
  ASSERT_EQ(Attach(a, window), S_OK);
  // The only vlGSubclass object is released and COM is asked to free unused libraries. The library
  // must still be loaded because the window runs its procedure.
  subclass.reset();
  CoFreeUnusedLibraries();
  EXPECT_EQ(ptest_com_is_server_loaded(library.c_str()), 1);
  EXPECT_EQ(Send(window), kPreviousResult);
  EXPECT_EQ(log, (Calls{"a", "prev"}));

  // A new instance can detach a, since the state lives on the window.
  subclass = Create<vlGSubclass>(CLSID_vlGSubclass);
  ASSERT_TRUE(subclass);
  EXPECT_EQ(Detach(a, window), S_OK);
  EXPECT_EQ(Procedure(window), &FirstProcedure);
  subclass.reset();
  CoFreeUnusedLibraries();
  // With no window subclassed and no object held, the library can be unloaded.
  EXPECT_EQ(ptest_com_is_server_loaded(library.c_str()), 0);
}

TEST_F(VlGSubclass, LateBoundMembersWorkByName) {
  ComPtr<IDispatch> dispatch = subclass.as<IDispatch>();
  ASSERT_TRUE(dispatch);
  // Resolves a member name to its DISPID and expects every lookup to succeed.
  auto id = [&](const char* name) {
    LPOLESTR text = const_cast<LPOLESTR>(name);
    DISPID dispid = DISPID_UNKNOWN;
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, &text, 1, LOCALE_USER_DEFAULT, &dispid), S_OK);
    return dispid;
  };
  auto a = MakeClient("a", emrConsume, 9);
  LONG seen = 0;
  // Reads CurrentMessage late-bound while a's message is being dispatched.
  a->onMessage = [&] {
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    runtime::com::Variant current;
    EXPECT_EQ(dispatch->Invoke(id("CurrentMessage"), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                               current.put(), nullptr, nullptr),
              S_OK);
    seen = current.to_long();
  };
  // Arguments in reverse order: iwp, hwnd, iMsg.
  auto call = [&](const char* name) {
    runtime::com::Variant args[] = {runtime::com::Variant(static_cast<LONG>(kMessage)),
                                    runtime::com::Variant(Handle(window)),
                                    runtime::com::Variant(static_cast<IDispatch*>(a.get()))};
    // Three positional arguments, none named.
    DISPPARAMS params{args, nullptr, 3, 0};
    return dispatch->Invoke(id(name), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr,
                            nullptr);
  };
  ASSERT_EQ(call("AttachMessage"), S_OK);
  EXPECT_EQ(Send(window), 9);
  EXPECT_EQ(log, (Calls{"a"}));
  EXPECT_EQ(seen, static_cast<LONG>(kMessage));
  // The lowercase name still resolves, so names are matched without regard to case.
  ASSERT_EQ(call("detachmessage"), S_OK);
  EXPECT_EQ(Procedure(window), &FirstProcedure);
}

TEST_F(VlGSubclass, LateBoundErrorCarriesNumberSourceAndDescription) {
  ComPtr<IDispatch> dispatch = subclass.as<IDispatch>();
  ASSERT_TRUE(dispatch);
  auto a = MakeClient("a");
  HWND gone = MakeWindow("VlcoreTestWindow");
  DestroyWindow(gone);
  runtime::com::Variant args[] = {runtime::com::Variant(static_cast<LONG>(kMessage)),
                                  runtime::com::Variant(Handle(gone)),
                                  runtime::com::Variant(static_cast<IDispatch*>(a.get()))};
  DISPPARAMS params{args, nullptr, 3, 0};
  EXCEPINFO info{};
  // Invokes by DISPID. The failing method is reported as DISP_E_EXCEPTION, with number, source and
  // description in the EXCEPINFO.
  EXPECT_EQ(dispatch->Invoke(_vlGSubclass::dispidAttachMessage, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                             nullptr, &info, nullptr),
            DISP_E_EXCEPTION);
  runtime::Error error = runtime::com::error_from_excepinfo(info);
  EXPECT_EQ(error.number(), ObjectError(13083));
  EXPECT_EQ(error.source(), "vlcore.WindowProc");
  EXPECT_EQ(error.description(), "Invalid window");
}

TEST_F(VlGSubclass, EveryInstanceReachesTheSameState) {
  ComPtr<vlGSubclass> second = Create<vlGSubclass>(CLSID_vlGSubclass);
  ASSERT_TRUE(second);
  auto a = MakeClient("a", emrConsume, 4);
  ASSERT_EQ(Attach(a, window), S_OK);
  // The state lives in window properties, so a second instance sees a's attachment, refuses it as
  // a duplicate and can detach it.
  EXPECT_EQ(second->AttachMessage(a.get(), Handle(window), kMessage), ObjectError(13082));
  EXPECT_EQ(second->DetachMessage(a.get(), Handle(window), kMessage), S_OK);
  EXPECT_EQ(Procedure(window), &FirstProcedure);
}

// A previous procedure that throws: the error is shown in the runtime's error box and the
// message answers 0; nothing unwinds through the window system.
LRESULT CALLBACK ThrowingProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Only kMessage raises, so creation and other messages proceed normally.
  if (msg == kMessage) runtime::raise(5, "test", "thrown by the window");
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_F(VlGSubclass, AnErrorOfThePreviousProcedureIsShownAndTheDispatchEnds) {
  RegisterTestClass("VlcoreThrowingWindow", &ThrowingProcedure);
  HWND throwing = MakeWindow("VlcoreThrowingWindow");
  auto a = MakeClient("a", emrPreprocess, 4);
  ASSERT_EQ(Attach(a, throwing), S_OK);
  // Scripts the box's answer so the test does not wait on it, and counts boxes shown before the
  // send.
  ptest_message_box_script(IDOK);
  const int boxes = ptest_message_box_count();
  // a preprocesses, so the previous procedure runs first and raises. The answer is 0, not a's 4.
  EXPECT_EQ(Send(throwing), 0);
  EXPECT_EQ(ptest_message_box_count(), boxes + 1);
  char text[256] = {};
  // Only the box text is fetched.
  ptest_last_message_box(text, sizeof text, nullptr, 0, nullptr, nullptr, nullptr);
  EXPECT_NE(std::string(text).find("thrown by the window"), std::string::npos);
  EXPECT_EQ(Detach(a, throwing), S_OK);
  // TearDown destroys only the two fixture windows, so this one is destroyed here.
  DestroyWindow(throwing);
}

}  // namespace
}  // namespace vltest
