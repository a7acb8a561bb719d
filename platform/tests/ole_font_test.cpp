/*
 * Tests the standard font object that OleCreateFontIndirect makes, through IFont, its two
 * connection points and its IDispatch. The helpers wrap property access, with sizes as CY integers
 * in ten-thousandths of a point, and read the GDI handle's LOGFONT or drawn height, so each test
 * creates a font, changes properties and checks what reads back, what the handle carries and what
 * the sinks hear. The two sink classes count their own references, starting at 1 for the test that
 * owns them on the stack, so a test can check the font gave back every reference it took. The
 * late-binding helpers build the DISPPARAMS for property gets and puts.
 */
#include <gtest/gtest.h>

#include <olectl.h>

#include <string>
#include <vector>

namespace {

// Sizes are CY integers, so 82500 is 8.25 points and 12 * kPoint + 5000 is 12.5 points.
constexpr LONGLONG kPoint = 10000;  // CY units per point

// A null description asks for the standard font; a failed create is reported without stopping the
// test, and font then holds whatever the call left in it.
IFont* make_font(FONTDESC* desc = nullptr) {
  IFont* font = nullptr;
  EXPECT_EQ(OleCreateFontIndirect(desc, IID_IFont, reinterpret_cast<void**>(&font)), S_OK);
  return font;
}

// Fills the full struct size, name, CY size, weight and ANSI charset with every flag zero; names
// go in as narrow strings, matching name_of, which reads BSTRs by byte length.
FONTDESC description(const char* name, LONGLONG size, SHORT weight = FW_NORMAL) {
  FONTDESC fd{};
  fd.cbSizeofstruct = sizeof fd;
  fd.lpstrName = const_cast<LPOLESTR>(name);
  fd.cySize.int64 = size;
  fd.sWeight = weight;
  fd.sCharset = ANSI_CHARSET;
  return fd;
}

// The BSTR is copied by its byte length and then freed, so the caller gets a plain string.
std::string name_of(IFont* font) {
  BSTR name = nullptr;
  font->get_Name(&name);
  std::string text(name, SysStringByteLen(name));
  SysFreeString(name);
  return text;
}

void set_name(IFont* font, const char* name) {
  BSTR b = SysAllocString(name);
  EXPECT_EQ(font->put_Name(b), S_OK);
  SysFreeString(b);
}

LONGLONG size_of(IFont* font) {
  CY size{};
  font->get_Size(&size);
  return size.int64;
}

HRESULT set_size(IFont* font, LONGLONG value) {
  CY size{};
  size.int64 = value;
  return font->put_Size(size);
}

// Reads the LOGFONT of the font's current handle; the handle stays the font's own and is not
// deleted here.
LOGFONTA logfont_of(IFont* font) {
  HFONT h = nullptr;
  EXPECT_EQ(font->get_hFont(&h), S_OK);
  LOGFONTA lf{};
  EXPECT_EQ(GetObjectA(h, sizeof lf, &lf), int(sizeof lf));
  return lf;
}

// GetObjectA gives 0 once a handle is gone, which lets tests see when the font has deleted a
// handle it replaced.
bool font_alive(HFONT h) {
  LOGFONTA lf{};
  return GetObjectA(h, sizeof lf, &lf) != 0;
}

// The cell height of a font as drawn.
LONG text_height(HFONT h) {
  // A memory DC compatible with the display gives metrics at the display's resolution; the old
  // object is selected back before the DC is deleted.
  HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  HDC dc = CreateCompatibleDC(screen);
  DeleteDC(screen);
  HGDIOBJ old = SelectObject(dc, h);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  return tm.tmHeight;
}

// ---- Creation -----------------------------------------------------------------------------------

TEST(StdFont, TheStandardFontAndADescribedOne) {
  IFont* standard = make_font();
  EXPECT_EQ(name_of(standard), "MS Sans Serif");
  EXPECT_EQ(size_of(standard), 82500);
  // charset starts at 9 and flag at TRUE so that a getter that writes nothing cannot pass the
  // checks that follow.
  SHORT weight = 0, charset = 9;
  standard->get_Weight(&weight);
  standard->get_Charset(&charset);
  EXPECT_EQ(weight, FW_NORMAL);
  EXPECT_EQ(charset, ANSI_CHARSET);
  BOOL flag = TRUE;
  standard->get_Italic(&flag);
  EXPECT_FALSE(flag);
  standard->Release();

  FONTDESC fd = description("Tahoma", 9 * kPoint, FW_BOLD);
  fd.sCharset = RUSSIAN_CHARSET;
  fd.fItalic = TRUE;
  fd.fUnderline = TRUE;
  fd.fStrikethrough = TRUE;
  IFont* font = make_font(&fd);
  EXPECT_EQ(name_of(font), "Tahoma");
  EXPECT_EQ(size_of(font), 9 * kPoint);
  font->get_Weight(&weight);
  font->get_Charset(&charset);
  EXPECT_EQ(weight, FW_BOLD);
  EXPECT_EQ(charset, RUSSIAN_CHARSET);
  // Each getter is called through a member pointer, and flag is reset to FALSE first so a value
  // left from the previous getter cannot pass.
  for (auto get : {&IFont::get_Bold, &IFont::get_Italic, &IFont::get_Underline, &IFont::get_Strikethrough}) {
    flag = FALSE;
    (font->*get)(&flag);
    EXPECT_TRUE(flag);
  }
  IFontDisp* disp = nullptr;
  EXPECT_EQ(font->QueryInterface(IID_IFontDisp, reinterpret_cast<void**>(&disp)), S_OK);
  disp->Release();
  font->Release();
}

TEST(StdFont, RefusedDescriptions) {
  struct Case {
    const char* what;
    FONTDESC fd;
    HRESULT hr;
  };
  FONTDESC short_struct = description("Arial", 8 * kPoint);
  // A struct size of 8, below sizeof(FONTDESC), is refused with E_INVALIDARG; every other case is
  // refused as a bad property value.
  short_struct.cbSizeofstruct = 8;
  FONTDESC heavy = description("Arial", 8 * kPoint, 1001);
  FONTDESC negative_weight = description("Arial", 8 * kPoint, -1);
  FONTDESC charset = description("Arial", 8 * kPoint);
  charset.sCharset = 256;
  const Case cases[] = {
      {"struct too small", short_struct, E_INVALIDARG},
      {"no name", description(nullptr, 8 * kPoint), CTL_E_INVALIDPROPERTYVALUE},
      {"empty name", description("", 8 * kPoint), CTL_E_INVALIDPROPERTYVALUE},
      {"zero size", description("Arial", 0), CTL_E_INVALIDPROPERTYVALUE},
      {"negative size", description("Arial", -8 * kPoint), CTL_E_INVALIDPROPERTYVALUE},
      {"huge size", description("Arial", 2161 * kPoint), CTL_E_INVALIDPROPERTYVALUE},
      {"weight over 1000", heavy, CTL_E_INVALIDPROPERTYVALUE},
      {"negative weight", negative_weight, CTL_E_INVALIDPROPERTYVALUE},
      {"charset over 255", charset, CTL_E_INVALIDPROPERTYVALUE},
  };
  for (const Case& c : cases) {
    FONTDESC fd = c.fd;
    // font is preset to a non-null value so the check below shows that a refused create writes
    // null to the output.
    IFont* font = reinterpret_cast<IFont*>(1);
    EXPECT_EQ(OleCreateFontIndirect(&fd, IID_IFont, reinterpret_cast<void**>(&font)), c.hr) << c.what;
    EXPECT_EQ(font, nullptr) << c.what;
  }
  // 2160 points is accepted while 2161 above is refused, so 2160 is the upper bound.
  FONTDESC fd = description("Arial", 2160 * kPoint);  // the largest size there is
  IFont* font = make_font(&fd);
  ASSERT_NE(font, nullptr);
  font->Release();
}

// ---- Properties ---------------------------------------------------------------------------------

TEST(StdFont, PropertiesKeepWhatIsSetAndRefuseValuesOutOfRange) {
  IFont* font = make_font();
  set_name(font, "Courier New");
  EXPECT_EQ(name_of(font), "Courier New");
  EXPECT_EQ(set_size(font, 12 * kPoint + 5000), S_OK);
  EXPECT_EQ(size_of(font), 12 * kPoint + 5000);
  // Zero and negative sizes are refused and leave the 12.5-point size in place.
  EXPECT_EQ(set_size(font, 0), CTL_E_INVALIDPROPERTYVALUE);
  EXPECT_EQ(set_size(font, -kPoint), CTL_E_INVALIDPROPERTYVALUE);
  EXPECT_EQ(size_of(font), 12 * kPoint + 5000);
  EXPECT_EQ(font->put_Charset(SYMBOL_CHARSET), S_OK);
  // 300 is above the byte range of a charset, so it is refused and SYMBOL_CHARSET stays.
  EXPECT_EQ(font->put_Charset(300), CTL_E_INVALIDPROPERTYVALUE);
  SHORT charset = 0;
  font->get_Charset(&charset);
  EXPECT_EQ(charset, SYMBOL_CHARSET);
  BSTR empty = SysAllocString("");
  EXPECT_EQ(font->put_Name(empty), CTL_E_INVALIDPROPERTYVALUE);
  // Empty and null names are both refused, and the name stays Courier New.
  EXPECT_EQ(font->put_Name(nullptr), CTL_E_INVALIDPROPERTYVALUE);
  SysFreeString(empty);
  EXPECT_EQ(name_of(font), "Courier New");
  // Each put and get pair is taken through member pointers, so the same checks run for italic,
  // underline and strikethrough.
  for (auto [put, get] :
       {std::pair{&IFont::put_Italic, &IFont::get_Italic}, std::pair{&IFont::put_Underline, &IFont::get_Underline},
        std::pair{&IFont::put_Strikethrough, &IFont::get_Strikethrough}}) {
    BOOL flag = FALSE;
    EXPECT_EQ((font->*put)(5), S_OK);  // any non-zero value is true
    (font->*get)(&flag);
    EXPECT_EQ(flag, TRUE);
    (font->*put)(FALSE);
    (font->*get)(&flag);
    EXPECT_EQ(flag, FALSE);
  }
  font->Release();
}

TEST(StdFont, BoldAndWeightStayConsistent) {
  IFont* font = make_font();
  struct WeightCase {
    SHORT weight;
    BOOL bold;
  };
  // Bold reads TRUE from weight 550 up: 549 is not bold, 550 is.
  const WeightCase weights[] = {{0, FALSE},  {100, FALSE}, {400, FALSE}, {500, FALSE}, {549, FALSE},
                                {550, TRUE}, {600, TRUE},  {700, TRUE},  {900, TRUE},  {1000, TRUE}};
  for (const WeightCase& c : weights) {
    ASSERT_EQ(font->put_Weight(c.weight), S_OK);
    BOOL bold = -1;
    font->get_Bold(&bold);
    EXPECT_EQ(bold, c.bold) << c.weight;
  }
  SHORT weight = 0;
  // put_Bold sets the weight outright, FW_BOLD for TRUE and FW_NORMAL for FALSE, whatever it was
  // before.
  font->put_Bold(TRUE);
  font->get_Weight(&weight);
  EXPECT_EQ(weight, FW_BOLD);
  font->put_Bold(FALSE);
  font->get_Weight(&weight);
  EXPECT_EQ(weight, FW_NORMAL);
  // A refused weight leaves the FW_NORMAL that put_Bold(FALSE) set.
  EXPECT_EQ(font->put_Weight(1001), CTL_E_INVALIDPROPERTYVALUE);
  font->get_Weight(&weight);
  EXPECT_EQ(weight, FW_NORMAL);
  // The GDI font carries the weight.
  font->put_Weight(FW_SEMIBOLD);
  EXPECT_EQ(logfont_of(font).lfWeight, FW_SEMIBOLD);
  font->Release();
}

// ---- The GDI font -------------------------------------------------------------------------------

TEST(StdFont, TheFontHandleFollowsTheProperties) {
  FONTDESC fd = description("Tahoma", 82500);
  fd.fItalic = TRUE;
  IFont* font = make_font(&fd);
  HFONT first = nullptr;
  ASSERT_EQ(font->get_hFont(&first), S_OK);
  HFONT again = nullptr;
  font->get_hFont(&again);
  EXPECT_EQ(first, again);  // kept until something changes
  LOGFONTA lf{};
  ASSERT_EQ(GetObjectA(first, sizeof lf, &lf), int(sizeof lf));
  EXPECT_EQ(lf.lfHeight, -11);  // 8.25 points at 96 pixels per inch
  EXPECT_STREQ(lf.lfFaceName, "Tahoma");
  EXPECT_EQ(lf.lfWeight, FW_NORMAL);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(lf.lfUnderline, 0);
  EXPECT_EQ(lf.lfCharSet, ANSI_CHARSET);
  // The drawn height at 8.25 points is kept to compare with the 24-point font further down.
  const LONG small_height = text_height(first);

  struct SizeCase {
    LONGLONG size;
    LONG height;
  };
  // lfHeight is minus the pixel height, points * 96 / 72 rounded to the nearest pixel: 10 points
  // is 13.33 pixels, giving -13, and 7.5 points gives -10; 1000 units, 0.1 point, is under one
  // pixel yet still gives -1.
  const SizeCase sizes[] = {{8 * kPoint, -11},  {9 * kPoint, -12},        {10 * kPoint, -13}, {12 * kPoint, -16},
                            {24 * kPoint, -32}, {7 * kPoint + 5000, -10}, {1000, -1}};
  for (const SizeCase& c : sizes) {
    ASSERT_EQ(set_size(font, c.size), S_OK);
    EXPECT_EQ(logfont_of(font).lfHeight, c.height) << c.size;
  }
  set_size(font, 24 * kPoint);
  HFONT large = nullptr;
  font->get_hFont(&large);
  EXPECT_GT(text_height(large), small_height * 2 - 2);  // the drawn font grew with the size
  EXPECT_FALSE(font_alive(first));                      // replaced fonts go when nobody holds them
  font->Release();
  // Releasing the font also deletes its current handle.
  EXPECT_FALSE(font_alive(large));
}

TEST(StdFont, AddRefHfontKeepsAReplacedFont) {
  IFont* font = make_font();
  HFONT h = nullptr;
  font->get_hFont(&h);
  // AddRefHfont holds the current handle, so the resize that replaces it does not delete it;
  // ReleaseHfont drops that hold and the handle goes, and a second release fails because nothing
  // is held any more.
  EXPECT_EQ(font->AddRefHfont(h), S_OK);
  set_size(font, 20 * kPoint);
  EXPECT_TRUE(font_alive(h));
  EXPECT_EQ(font->ReleaseHfont(h), S_OK);
  EXPECT_FALSE(font_alive(h));
  EXPECT_EQ(font->ReleaseHfont(h), E_INVALIDARG);
  HFONT foreign = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  // A handle the font did not make is refused and left alive; the test deletes it itself.
  EXPECT_EQ(font->AddRefHfont(foreign), E_INVALIDARG);
  EXPECT_TRUE(font_alive(foreign));
  DeleteObject(foreign);
  // Releasing the current font without having held it leaves the object's own hold alone.
  HFONT current = nullptr;
  font->get_hFont(&current);
  EXPECT_EQ(font->ReleaseHfont(current), E_INVALIDARG);
  EXPECT_TRUE(font_alive(current));
  font->Release();
}

TEST(StdFont, SetRatioScalesTheFontHeight) {
  IFont* font = make_font();
  EXPECT_EQ(logfont_of(font).lfHeight, -11);
  // With the doubled ratio, 8.25 points gives 22 pixels instead of 11.
  EXPECT_EQ(font->SetRatio(192, 2540), S_OK);  // twice the screen's pixels per inch
  EXPECT_EQ(logfont_of(font).lfHeight, -22);
  // A zero or negative argument is refused, and the doubled ratio stays in force.
  EXPECT_EQ(font->SetRatio(0, 2540), E_INVALIDARG);
  EXPECT_EQ(font->SetRatio(96, 0), E_INVALIDARG);
  EXPECT_EQ(font->SetRatio(-96, 2540), E_INVALIDARG);
  EXPECT_EQ(logfont_of(font).lfHeight, -22);
  TEXTMETRICOLE tm{};
  // QueryTextMetrics must agree with the drawn height of the current handle.
  ASSERT_EQ(font->QueryTextMetrics(&tm), S_OK);
  HFONT h = nullptr;
  font->get_hFont(&h);
  EXPECT_EQ(tm.tmHeight, text_height(h));
  font->Release();
}

TEST(StdFont, ALongFaceNameIsCutWholeCharactersInTheFontOnly) {
  IFont* font = make_font();
  // 30 ASCII bytes, then a two-byte character that would end past the 31 bytes LOGFONT holds.
  std::string name = std::string(30, 'a') + "\xC3\xA9" + "z";
  set_name(font, name.c_str());
  EXPECT_EQ(name_of(font), name);
  // The property keeps every byte of the name, while the LOGFONT face name holds only the 30 whole
  // ASCII characters and drops the two-byte one rather than splitting it.
  EXPECT_EQ(std::string(logfont_of(font).lfFaceName), std::string(30, 'a'));
  font->Release();
}

// ---- Clone and IsEqual --------------------------------------------------------------------------

TEST(StdFont, AClonedFontIsIndependent) {
  FONTDESC fd = description("Verdana", 10 * kPoint, FW_BOLD);
  IFont* font = make_font(&fd);
  // The ratio is set before the clone so the test can see that Clone copies it.
  font->SetRatio(192, 2540);
  IFont* copy = nullptr;
  ASSERT_EQ(font->Clone(&copy), S_OK);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, font);
  EXPECT_EQ(font->IsEqual(copy), S_OK);
  EXPECT_EQ(copy->IsEqual(font), S_OK);
  EXPECT_EQ(name_of(copy), "Verdana");
  EXPECT_EQ(logfont_of(copy).lfHeight, -27);  // the ratio came along: 10 pt at 192 per inch
  HFONT original_font = nullptr, copy_font = nullptr;
  font->get_hFont(&original_font);
  copy->get_hFont(&copy_font);
  // The clone builds its own GDI handle instead of sharing the original's.
  EXPECT_NE(original_font, copy_font);

  set_name(copy, "verdana");
  EXPECT_EQ(font->IsEqual(copy), S_OK);  // face names ignore case
  set_size(copy, 14 * kPoint);
  copy->put_Italic(TRUE);
  // A different size and italic make the fonts unequal, and the original keeps its own size and
  // italic flag.
  EXPECT_EQ(font->IsEqual(copy), S_FALSE);
  EXPECT_EQ(size_of(font), 10 * kPoint);
  BOOL italic = TRUE;
  font->get_Italic(&italic);
  EXPECT_FALSE(italic);
  EXPECT_TRUE(font_alive(original_font));  // the copy's changes do not touch the original's font
  // A null font to compare with gives E_POINTER.
  EXPECT_EQ(font->IsEqual(nullptr), E_POINTER);
  copy->Release();
  font->Release();
}

TEST(StdFont, IsEqualComparesEveryProperty) {
  FONTDESC fd = description("Arial", 8 * kPoint);
  IFont* base = make_font(&fd);
  using Change = void (*)(IFont*);
  // Each change alters one property of a fresh font made from the same description, so IsEqual
  // must notice every one of them alone.
  const Change changes[] = {
      [](IFont* f) { set_name(f, "Tahoma"); },      [](IFont* f) { set_size(f, 9 * kPoint); },
      [](IFont* f) { f->put_Weight(FW_MEDIUM); },   [](IFont* f) { f->put_Charset(SYMBOL_CHARSET); },
      [](IFont* f) { f->put_Italic(TRUE); },        [](IFont* f) { f->put_Underline(TRUE); },
      [](IFont* f) { f->put_Strikethrough(TRUE); },
  };
  for (Change change : changes) {
    IFont* other = make_font(&fd);
    EXPECT_EQ(base->IsEqual(other), S_OK);
    change(other);
    EXPECT_EQ(base->IsEqual(other), S_FALSE);
    other->Release();
  }
  base->Release();
}

// ---- Change notification ------------------------------------------------------------------------

class PropertySink final : public IPropertyNotifySink {
 public:
  // DISPIDs in the order OnChanged received them.
  std::vector<DISPID> changed;
  // Starts at 1 for the test that owns the sink; the font's AddRef and Release move it, and since
  // nothing deletes the sink, a final value of 1 means every reference was returned.
  ULONG refs = 1;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IPropertyNotifySink) {
      *ppv = static_cast<IPropertyNotifySink*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  HRESULT STDMETHODCALLTYPE OnChanged(DISPID dispID) override {
    changed.push_back(dispID);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnRequestEdit(DISPID) override { return S_OK; }
};

class FontEventSink final : public IDispatch {
 public:
  std::vector<std::string> names;
  ULONG refs = 1;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IFontEventsDisp) {
      *ppv = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // Checks that each call is the font-changed method and keeps its single BSTR argument, the
  // changed property's name, copied by byte length.
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    EXPECT_EQ(id, DISPID_FONT_CHANGED);
    EXPECT_EQ(flags, DISPATCH_METHOD);
    if (params->cArgs == 1 && params->rgvarg[0].vt == VT_BSTR)
      names.emplace_back(params->rgvarg[0].bstrVal, SysStringByteLen(params->rgvarg[0].bstrVal));
    return S_OK;
  }
};

// The container is released once the point is found; the point comes back with a reference the
// caller must release, and stays null if the font has no such point.
IConnectionPoint* point_of(IFont* font, REFIID iid) {
  IConnectionPointContainer* container = nullptr;
  EXPECT_EQ(font->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
  IConnectionPoint* point = nullptr;
  container->FindConnectionPoint(iid, &point);
  container->Release();
  return point;
}

TEST(StdFontEvents, ChangesReachBothKindsOfSink) {
  IFont* font = make_font();
  PropertySink property_sink;
  FontEventSink event_sink;
  IConnectionPoint* properties = point_of(font, IID_IPropertyNotifySink);
  IConnectionPoint* events = point_of(font, IID_IFontEventsDisp);
  ASSERT_NE(properties, nullptr);
  ASSERT_NE(events, nullptr);
  DWORD property_cookie = 0, event_cookie = 0;
  // Advise takes a reference to the sink and hands back the cookie that Unadvise needs.
  ASSERT_EQ(properties->Advise(&property_sink, &property_cookie), S_OK);
  ASSERT_EQ(events->Advise(&event_sink, &event_cookie), S_OK);

  set_name(font, "Tahoma");
  set_size(font, 10 * kPoint);
  // put_Bold also changes the weight, yet only Bold is reported; the later put_Weight reports
  // Weight.
  font->put_Bold(TRUE);
  font->put_Italic(TRUE);
  font->put_Underline(TRUE);
  font->put_Strikethrough(TRUE);
  font->put_Weight(FW_HEAVY);
  font->put_Charset(SYMBOL_CHARSET);
  // Values that do not change anything, and refused values, report nothing.
  set_name(font, "Tahoma");
  set_size(font, 10 * kPoint);
  font->put_Italic(TRUE);
  // 2000 is above 1000, so this weight is refused and reports nothing.
  font->put_Weight(2000);

  const std::vector<DISPID> expected_ids = {DISPID_FONT_NAME,   DISPID_FONT_SIZE,   DISPID_FONT_BOLD,
                                            DISPID_FONT_ITALIC, DISPID_FONT_UNDER,  DISPID_FONT_STRIKE,
                                            DISPID_FONT_WEIGHT, DISPID_FONT_CHARSET};
  EXPECT_EQ(property_sink.changed, expected_ids);
  const std::vector<std::string> expected_names = {"Name",      "Size",          "Bold",   "Italic",
                                                   "Underline", "Strikethrough", "Weight", "Charset"};
  EXPECT_EQ(event_sink.names, expected_names);

  EXPECT_EQ(properties->Unadvise(property_cookie), S_OK);
  // The cookie is no longer connected, so a second Unadvise gives CONNECT_E_NOCONNECTION.
  EXPECT_EQ(properties->Unadvise(property_cookie), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(events->Unadvise(event_cookie), S_OK);
  // With both sinks disconnected this change reaches neither, so the counts stay as they were.
  font->put_Italic(FALSE);
  EXPECT_EQ(property_sink.changed.size(), expected_ids.size());
  EXPECT_EQ(event_sink.names.size(), expected_names.size());
  EXPECT_EQ(property_sink.refs, 1u);  // every reference the font took is given back
  EXPECT_EQ(event_sink.refs, 1u);
  properties->Release();
  events->Release();
  font->Release();
}

TEST(StdFontEvents, ASinkThatUnadvisesDuringTheChangeIsSafe) {
  // The first sink disconnects the second one and itself while it is told of a change: the
  // second is not told any more, and later changes reach nobody.
  IFont* font = make_font();
  IConnectionPoint* point = point_of(font, IID_IPropertyNotifySink);
  PropertySink first, second;
  DWORD first_cookie = 0, second_cookie = 0;
  point->Advise(&first, &first_cookie);
  point->Advise(&second, &second_cookie);

  IEnumConnections* connections = nullptr;
  ASSERT_EQ(point->EnumConnections(&connections), S_OK);
  CONNECTDATA data[3] = {};
  ULONG fetched = 0;
  // Asking for three connections when only two exist gives S_FALSE and fetched 2, in the order
  // they were advised; each pUnk returned holds a reference, released just below.
  EXPECT_EQ(connections->Next(3, data, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 2u);
  EXPECT_EQ(data[0].dwCookie, first_cookie);
  EXPECT_EQ(data[1].dwCookie, second_cookie);
  data[0].pUnk->Release();
  data[1].pUnk->Release();
  connections->Release();

  struct Hook {
    IConnectionPoint* point;
    DWORD cookies[2];
  };
  // Static so the local class's OnChanged, which cannot reach the function's locals, can find the
  // point and the cookies.
  static Hook hook;
  hook = Hook{point, {first_cookie, second_cookie}};
  class Disconnecting final : public IPropertyNotifySink {
   public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
      *ppv = riid == IID_IUnknown || riid == IID_IPropertyNotifySink ? this : nullptr;
      return *ppv ? S_OK : E_NOINTERFACE;
    }
    // Fixed counts: the sink lives on the stack, and nothing it does depends on references.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE OnChanged(DISPID) override {
      ++calls;
      for (DWORD cookie : hook.cookies) hook.point->Unadvise(cookie);
      return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnRequestEdit(DISPID) override { return S_OK; }
    int calls = 0;
  };
  // The first two connections are removed so that disconnecting is advised first and second after
  // it; Advise writes the new cookies into hook.
  point->Unadvise(first_cookie);
  point->Unadvise(second_cookie);
  Disconnecting disconnecting;
  point->Advise(&disconnecting, &hook.cookies[0]);
  point->Advise(&second, &hook.cookies[1]);
  // Disconnecting removes both connections while it is being told of this change, so second is
  // never told.
  font->put_Bold(TRUE);
  EXPECT_EQ(disconnecting.calls, 1);
  EXPECT_TRUE(second.changed.empty());
  font->put_Bold(FALSE);
  // No connections remain, so this change calls nobody.
  EXPECT_EQ(disconnecting.calls, 1);
  EXPECT_EQ(second.refs, 1u);
  EXPECT_EQ(first.refs, 1u);
  point->Release();
  font->Release();
}

TEST(StdFontEvents, AClonesSinksAreItsOwn) {
  IFont* font = make_font();
  PropertySink sink;
  IConnectionPoint* point = point_of(font, IID_IPropertyNotifySink);
  DWORD cookie = 0;
  point->Advise(&sink, &cookie);
  IFont* copy = nullptr;
  font->Clone(&copy);
  // The clone starts with no sinks, so its change reaches nobody, while the same change on the
  // original reaches the sink once.
  copy->put_Bold(TRUE);
  EXPECT_TRUE(sink.changed.empty());
  font->put_Bold(TRUE);
  EXPECT_EQ(sink.changed.size(), 1u);
  copy->Release();
  point->Release();
  font->Release();  // the font goes with the sink still connected: its reference is returned
  EXPECT_EQ(sink.refs, 1u);
}

TEST(StdFontEvents, TheContainerOffersExactlyItsTwoPoints) {
  IFont* font = make_font();
  IConnectionPointContainer* container = nullptr;
  font->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
  IConnectionPoint* point = reinterpret_cast<IConnectionPoint*>(1);
  // IDispatch is not one of the font's points; the lookup fails and sets the output to null.
  EXPECT_EQ(container->FindConnectionPoint(IID_IDispatch, &point), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(point, nullptr);
  IEnumConnectionPoints* points = nullptr;
  ASSERT_EQ(container->EnumConnectionPoints(&points), S_OK);
  IConnectionPoint* found[3] = {};
  ULONG fetched = 0;
  // Exactly two points, the property sink's first and the font events' second.
  EXPECT_EQ(points->Next(3, found, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 2u);
  IID first{}, second{};
  found[0]->GetConnectionInterface(&first);
  found[1]->GetConnectionInterface(&second);
  EXPECT_EQ(first, IID_IPropertyNotifySink);
  EXPECT_EQ(second, IID_IFontEventsDisp);
  IConnectionPointContainer* back = nullptr;
  found[0]->GetConnectionPointContainer(&back);
  // The point hands back the same container pointer it was found through.
  EXPECT_EQ(back, container);
  back->Release();
  found[0]->Release();
  found[1]->Release();
  points->Release();

  // A sink without the point's interface cannot connect.
  PropertySink not_an_event_sink;
  IConnectionPoint* events = nullptr;
  container->FindConnectionPoint(IID_IFontEventsDisp, &events);
  DWORD cookie = 7;
  // PropertySink does not answer for IID_IFontEventsDisp, so Advise refuses it and writes 0 to the
  // cookie.
  EXPECT_EQ(events->Advise(&not_an_event_sink, &cookie), CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(cookie, 0u);
  events->Release();
  container->Release();
  font->Release();
}

// ---- Late binding -------------------------------------------------------------------------------

IDispatch* dispatch_of(IFont* font) {
  IDispatch* d = nullptr;
  EXPECT_EQ(font->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d)), S_OK);
  return d;
}

// Names are passed as narrow strings; id is preset so that only a successful lookup's own value is
// returned, and a failure gives DISPID_UNKNOWN.
DISPID id_of(IDispatch* d, const char* name) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  DISPID id = 12345;
  return SUCCEEDED(d->GetIDsOfNames(IID_NULL, names, 1, 0, &id)) ? id : DISPID_UNKNOWN;
}

// Asks with both the property-get and the method flag, and no arguments; result is initialised
// first so the caller can clear it.
HRESULT get(IDispatch* d, DISPID id, VARIANT& result) {
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VariantInit(&result);
  return d->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET | DISPATCH_METHOD, &none, &result, nullptr, nullptr);
}

// A put must pass its single argument named DISPID_PROPERTYPUT.
HRESULT put(IDispatch* d, DISPID id, VARIANT value, EXCEPINFO* info = nullptr) {
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&value, &named, 1, 1};
  return d->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, info, nullptr);
}

// The caller owns the BSTR and must clear the variant.
VARIANT text(const char* s) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(s);
  return v;
}

VARIANT boolean(bool b) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BOOL;
  v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

TEST(StdFontDisp, MembersByNameWithTheirTypes) {
  IFont* font = make_font();
  IDispatch* d = dispatch_of(font);
  struct NameCase {
    const char* name;
    DISPID id;
  };
  // Names match whatever their case; hFont and Color are not offered by name.
  const NameCase names[] = {{"Name", DISPID_FONT_NAME},       {"size", DISPID_FONT_SIZE},
                            {"BOLD", DISPID_FONT_BOLD},       {"Italic", DISPID_FONT_ITALIC},
                            {"Underline", DISPID_FONT_UNDER}, {"Strikethrough", DISPID_FONT_STRIKE},
                            {"Weight", DISPID_FONT_WEIGHT},   {"Charset", DISPID_FONT_CHARSET},
                            {"hFont", DISPID_UNKNOWN},        {"Color", DISPID_UNKNOWN}};
  for (const NameCase& c : names) EXPECT_EQ(id_of(d, c.name), c.id) << c.name;

  VARIANT v;
  ASSERT_EQ(get(d, DISPID_FONT_NAME, v), S_OK);
  ASSERT_EQ(v.vt, VT_BSTR);
  EXPECT_STREQ(v.bstrVal, "MS Sans Serif");
  VariantClear(&v);
  ASSERT_EQ(get(d, id_of(d, "Size"), v), S_OK);
  EXPECT_EQ(v.vt, VT_R8);
  // Size comes back as a double in points: 82500 units is 8.25.
  EXPECT_DOUBLE_EQ(v.dblVal, 8.25);
  ASSERT_EQ(get(d, DISPID_FONT_BOLD, v), S_OK);
  EXPECT_EQ(v.vt, VT_BOOL);
  EXPECT_EQ(v.boolVal, VARIANT_FALSE);
  ASSERT_EQ(get(d, DISPID_FONT_WEIGHT, v), S_OK);
  EXPECT_EQ(v.vt, VT_I2);
  EXPECT_EQ(v.iVal, FW_NORMAL);
  ASSERT_EQ(get(d, DISPID_FONT_CHARSET, v), S_OK);
  EXPECT_EQ(v.vt, VT_I2);
  // Neither DISPID 1 nor the font-changed event id is a member that can be read.
  EXPECT_EQ(get(d, 1, v), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(get(d, DISPID_FONT_CHANGED, v), DISP_E_MEMBERNOTFOUND);
  d->Release();
  font->Release();
}

TEST(StdFontDisp, PutsConvertTheirValues) {
  IFont* font = make_font();
  IDispatch* d = dispatch_of(font);
  VARIANT name = text("Arial");
  EXPECT_EQ(put(d, DISPID_FONT_NAME, name), S_OK);
  VariantClear(&name);
  EXPECT_EQ(name_of(font), "Arial");
  VARIANT size = text("12.5");  // a text that is a number converts
  EXPECT_EQ(put(d, DISPID_FONT_SIZE, size), S_OK);
  VariantClear(&size);
  // The text "12.5" converts to 12.5 points, stored as 125000.
  EXPECT_EQ(size_of(font), 125000);
  EXPECT_EQ(put(d, DISPID_FONT_BOLD, boolean(true)), S_OK);
  SHORT weight = 0;
  font->get_Weight(&weight);
  EXPECT_EQ(weight, FW_BOLD);
  VARIANT heavy;
  VariantInit(&heavy);
  heavy.vt = VT_I4;
  heavy.lVal = 900;
  // A four-byte integer is converted to the two-byte weight.
  EXPECT_EQ(put(d, DISPID_FONT_WEIGHT, heavy), S_OK);
  font->get_Weight(&weight);
  EXPECT_EQ(weight, FW_HEAVY);
  EXPECT_EQ(put(d, DISPID_FONT_STRIKE, boolean(true)), S_OK);
  BOOL strike = FALSE;
  font->get_Strikethrough(&strike);
  EXPECT_TRUE(strike);

  // Refused values come back as exceptions carrying the error; a text that is no number is a
  // type mismatch.
  VARIANT negative;
  VariantInit(&negative);
  negative.vt = VT_R8;
  negative.dblVal = -3;
  EXCEPINFO info{};
  EXPECT_EQ(put(d, DISPID_FONT_SIZE, negative, &info), DISP_E_EXCEPTION);
  // The refused value's error comes back in the EXCEPINFO's scode.
  EXPECT_EQ(info.scode, CTL_E_INVALIDPROPERTYVALUE);
  VARIANT words = text("big");
  EXPECT_EQ(put(d, DISPID_FONT_SIZE, words), DISP_E_TYPEMISMATCH);
  VariantClear(&words);
  // Neither refused put touched the 12.5-point size.
  EXPECT_EQ(size_of(font), 125000);

  DISPPARAMS none{nullptr, nullptr, 0, 0};
  // A put with no argument is refused with DISP_E_BADPARAMCOUNT.
  EXPECT_EQ(d->Invoke(DISPID_FONT_NAME, IID_NULL, 0, DISPATCH_PROPERTYPUT, &none, nullptr, nullptr, nullptr),
            DISP_E_BADPARAMCOUNT);
  d->Release();
  font->Release();
}

}  // namespace
