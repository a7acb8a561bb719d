// scrolldemo: a form of the forms runtime with three panes whose own scroll bars are managed by
// the library's vlScrollBars, one in each look (regular, pop-out, flat; the flat looks follow
// the mouse). The form's place and size and the panes' scroll positions are kept with vlInifile
// in scrolldemo.ini in the user's configuration folder, so the next start comes back there.
//
//   scrolldemo                   shows the form until it is closed
//   scrolldemo --seconds N       closes it after N seconds
//   scrolldemo --png OUT.png     paints it without a display and saves it as a PNG file
//
// The library is created by class identifier; when it is not registered for this user yet, the
// demo registers the libvlcore.so beside it, as scripts/run does.
#include <array>
#include <cstdio>
#include <string>

#include "commctrl.h"
#include "objbase.h"
#include "platform/testing_paint.h"
#include "platform/testing_window.h"
#include "runtime/com/bstr.h"
#include "runtime/com/object.h"
#include "runtime/com/variant.h"
#include "runtime/forms/forms.h"
#include "vlcore.h"
#include "windows.h"

#include "demo_options.h"

using namespace runtime::forms;
using runtime::com::Bstr;
using runtime::com::ComPtr;
using runtime::com::Variant;

namespace {

constexpr UINT_PTR kCloseTimer = 1;
constexpr char kTitle[] = "Quorvel flat scroll bars";
constexpr char kPaneClass[] = "ScrollDemoPane";
constexpr char kIniFile[] = "scrolldemo.ini";  // a bare name: the user's configuration folder
constexpr char kFormSection[] = "Form";
constexpr char kPaneSection[] = "Panes";
constexpr char kLibrary[] = "libvlcore.so";

// Layout, twips.
constexpr double kMargin = 120;
constexpr double kPaneWidth = 3000;
constexpr double kPaneHeight = 2700;
constexpr double kCaptionHeight = 255;
constexpr double kStatusHeight = 285;
constexpr double kClientWidth = kMargin + 3 * (kPaneWidth + kMargin);
constexpr double kClientHeight = kMargin + kCaptionHeight + kPaneHeight + kMargin + kStatusHeight + kMargin;
constexpr LONG kMinWidth = 4500;
constexpr LONG kMinHeight = 3000;

// What a pane scrolls over: a grid of numbered cells.
constexpr int kCellSize = 40;  // pixels
constexpr int kCells = 30;
constexpr int kStep = 8;  // pixels a scroll position stands for

struct PaneLook {
  const char* caption;
  const char* key;
  LONG style;
};
constexpr std::array<PaneLook, 3> kLooks{{
    {"Regular", "Regular", efsRegular},
    {"Pop-out (efsEncarta)", "PopOut", efsEncarta},
    {"Flat", "Flat", efsFlat},
}};

void on_pane_paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  const int dx = GetScrollPos(hwnd, SB_HORZ) * kStep;
  const int dy = GetScrollPos(hwnd, SB_VERT) * kStep;
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  for (int row = 0; row < kCells; ++row)
    for (int column = 0; column < kCells; ++column) {
      RECT cell{column * kCellSize - dx, row * kCellSize - dy, (column + 1) * kCellSize - dx,
                (row + 1) * kCellSize - dy};
      if ((row + column) % 2) FillRect(dc, &cell, GetSysColorBrush(COLOR_3DLIGHT));
      const std::string label = std::to_string(row * kCells + column + 1);
      DrawTextA(dc, label.c_str(), static_cast<int>(label.size()), &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

// The pane paints its grid shifted by its bars' positions; the bars move through vlScrollBars,
// which runs before this procedure for each scroll message.
LRESULT CALLBACK PaneProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_HSCROLL:
    case WM_VSCROLL: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_PAINT: on_pane_paint(hwnd); return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Tells the form which pane's bar changed.
class ScrollSink final : public runtime::com::Object<ScrollSink, __vlScrollBars> {
 public:
  std::function<void(const char* event, LONG bar)> onEvent;

  static const runtime::com::DispatchTable<ScrollSink>& dispatch_table() {
    using namespace runtime::com;
    static const DispatchTable<ScrollSink> table{
        Member<ScrollSink>{"Scroll",
                           __vlScrollBars::dispidScroll,
                           MemberKind::Method,
                           {VT_VARIANT},
                           [](ScrollSink& self, Args& args, VARIANT&) { return self.Tell("Scroll", args); }},
        Member<ScrollSink>{"Change",
                           __vlScrollBars::dispidChange,
                           MemberKind::Method,
                           {VT_VARIANT},
                           [](ScrollSink& self, Args& args, VARIANT&) { return self.Tell("Change", args); }},
    };
    return table;
  }

 private:
  HRESULT Tell(const char* event, runtime::com::Args& args) {
    const VARIANT& bar = args[0];
    if (onEvent) onEvent(event, bar.vt == (VT_I4 | VT_BYREF) ? *bar.plVal : -1);
    return S_OK;
  }
};

// Creates a class of the library; registers the library beside this program once when this
// user has not registered it yet, or has it registered where it no longer loads from.
template <class I>
ComPtr<I> CreateFromLibrary(REFCLSID clsid) {
  ComPtr<I> object;
  HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(object.put()));
  if (SUCCEEDED(hr)) return object;
  char self[4096];
  const DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
  std::string path(self, n);
  path = path.substr(0, path.rfind('/') + 1) + kLibrary;
  if (HMODULE library = LoadLibraryA(path.c_str())) {
    using Register = HRESULT (*)();
    auto reg = reinterpret_cast<Register>(GetProcAddress(library, "DllRegisterServer"));
    if (reg && SUCCEEDED(reg())) std::fprintf(stderr, "scrolldemo: registered %s for this user\n", path.c_str());
    FreeLibrary(library);
  }
  CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(object.put()));
  return object;
}

class frmScrollDemo : public Form {
 public:
  frmScrollDemo() : Form("frmScrollDemo") {
    SetCaption(kTitle);
    SetClientSize(kClientWidth, kClientHeight);
    for (size_t i = 0; i < kLooks.size(); ++i) {
      lblCaption[i].SetCaption(kLooks[i].caption);
      lblCaption[i].Move(kMargin + static_cast<double>(i) * (kPaneWidth + kMargin), kMargin, kPaneWidth,
                         kCaptionHeight);
    }
    lblStatus.Move(kMargin, kClientHeight - kMargin - kStatusHeight, kClientWidth - 2 * kMargin, kStatusHeight);
    lblStatus.SetCaption(std::string(" Positions are kept in ") + kIniFile + " in the configuration folder");
  }

  bool Ready() const { return m_cIni && m_cBars[0]; }
  void CloseAfter(int seconds) { SetTimer(hWnd(), kCloseTimer, static_cast<UINT>(seconds) * 1000, nullptr); }

  LRESULT window_proc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_TIMER && wParam == kCloseTimer) {
      KillTimer(window(), kCloseTimer);
      Unload();
      return 0;
    }
    return Form::window_proc(msg, wParam, lParam);
  }

  std::array<Label, 3> lblCaption{Label{*this, "lblCaption0"}, Label{*this, "lblCaption1"},
                                  Label{*this, "lblCaption2"}};
  Label lblStatus{*this, "lblStatus"};

 private:
  void Form_Load() override {
    m_cIni = CreateFromLibrary<_vlInifile>(CLSID_vlInifile);
    if (!m_cIni) return;
    m_cIni->put_Path(Bstr(kIniFile).get());
    m_cIni->put_Section(Bstr(kFormSection).get());
    m_cIni->LoadFormPosition(dispatch(), Variant(kMinWidth), Variant(kMinHeight));
    for (size_t i = 0; i < kLooks.size(); ++i) MakePane(i);
  }

  void MakePane(size_t i) {
    const int left = twips_to_pixels_x(kMargin + static_cast<double>(i) * (kPaneWidth + kMargin));
    const int top = twips_to_pixels_y(kMargin + kCaptionHeight);
    m_hPane[i] = CreateWindowExA(WS_EX_CLIENTEDGE, kPaneClass, "", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL,
                                 left, top, twips_to_pixels_x(kPaneWidth), twips_to_pixels_y(kPaneHeight), hWnd(),
                                 nullptr, nullptr, nullptr);
    ComPtr<_vlScrollBars> bars = CreateFromLibrary<_vlScrollBars>(CLSID_vlScrollBars);
    if (!m_hPane[i] || !bars) return;
    bars->put_Style(kLooks[i].style);
    bars->Create(static_cast<LONG>(reinterpret_cast<LONG_PTR>(m_hPane[i])));
    const LONG range = (kCells * kCellSize) / kStep;
    for (LONG bar : {efsHorizontal, efsVertical}) {
      bars->put_LargeChange(bar, 10);
      bars->put_Max(bar, range - 10);
      bars->put_SmallChange(bar, 1);
      bars->put_Value(bar, StoredValue(i, bar));
    }
    auto sink = runtime::com::make<ScrollSink>();
    sink->onEvent = [this, i](const char* event, LONG bar) { Report(i, event, bar); };
    ComPtr<IConnectionPointContainer> container = bars.as<IConnectionPointContainer>();
    if (container && SUCCEEDED(container->FindConnectionPoint(IID___vlScrollBars, m_cPoint[i].put())))
      m_cPoint[i]->Advise(sink->identity(), &m_dwCookie[i]);
    m_cBars[i] = bars;
  }

  std::string PaneKey(size_t i, LONG bar) const {
    return std::string(kLooks[i].key) + (bar == efsVertical ? ".V" : ".H");
  }

  LONG StoredValue(size_t i, LONG bar) {
    m_cIni->put_Section(Bstr(kPaneSection).get());
    m_cIni->put_Key(Bstr(PaneKey(i, bar)).get());
    m_cIni->put_Default(Bstr("0").get());
    Bstr text;
    m_cIni->get_Value(text.put());
    LONG value = 0;
    m_cIni->CLngDefault(text.get(), 0, &value);
    return value;
  }

  void Report(size_t i, const char* event, LONG bar) {
    LONG value = 0;
    if (m_cBars[i]) m_cBars[i]->get_Value(bar, &value);
    lblStatus.SetCaption(std::string(" ") + event + " of the " + (bar == efsVertical ? "vertical" : "horizontal") +
                         " bar of " + kLooks[i].caption + ": " + std::to_string(value));
  }

  void Form_Unload(int&) override {
    if (!m_cIni) return;
    m_cIni->put_Section(Bstr(kFormSection).get());
    m_cIni->SaveFormPosition(dispatch());
    m_cIni->put_Section(Bstr(kPaneSection).get());
    for (size_t i = 0; i < kLooks.size(); ++i) {
      if (!m_cBars[i]) continue;
      for (LONG bar : {efsHorizontal, efsVertical}) {
        LONG value = 0;
        m_cBars[i]->get_Value(bar, &value);
        m_cIni->put_Key(Bstr(PaneKey(i, bar)).get());
        BSTR text = Bstr(std::to_string(value)).detach();
        m_cIni->put_Value(&text);
        SysFreeString(text);
      }
      if (m_cPoint[i]) m_cPoint[i]->Unadvise(m_dwCookie[i]);
      m_cPoint[i] = nullptr;
      m_cBars[i] = nullptr;  // lets go of the pane before it goes
    }
  }

  ComPtr<_vlInifile> m_cIni;
  std::array<HWND, 3> m_hPane{};
  std::array<ComPtr<_vlScrollBars>, 3> m_cBars;
  std::array<ComPtr<IConnectionPoint>, 3> m_cPoint;
  std::array<DWORD, 3> m_dwCookie{};
};

bool register_pane_class() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = PaneProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  wc.lpszClassName = kPaneClass;
  return RegisterClassA(&wc) != 0;
}

int run_demo(const DemoOptions& options) {
  if (!register_pane_class()) {
    std::fprintf(stderr, "scrolldemo: cannot register the pane class\n");
    return 1;
  }
  ComPtr<frmScrollDemo> form = New<frmScrollDemo>();
  form->Show();
  if (!form->IsLoaded() || !form->Ready()) {
    std::fprintf(stderr, "scrolldemo: cannot create the library's classes (is %s built?)\n", kLibrary);
    if (form->IsLoaded()) form->Unload();
    return 1;
  }
  if (!options.png.empty()) {
    ptest_pump_messages();
    const bool saved = ptest_save_window_png(form->hWnd(), options.png.c_str());
    form->Unload();
    if (!saved) std::fprintf(stderr, "scrolldemo: cannot write %s\n", options.png.c_str());
    return saved ? 0 : 1;
  }
  if (options.seconds > 0) form->CloseAfter(options.seconds);
  return run();
}

}  // namespace

int main(int argc, char** argv) {
  DemoOptions options;
  if (!ParseDemoOptions(argc, argv, "scrolldemo", options)) return 2;
  if (FAILED(CoInitialize(nullptr))) {
    std::fprintf(stderr, "scrolldemo: cannot start COM\n");
    return 1;
  }
  int code = 1;
  if (!start([&] { code = run_demo(options); })) code = 1;
  CoUninitialize();
  return code;
}
