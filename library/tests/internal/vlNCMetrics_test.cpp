// The metrics and font class: values read from the system, the cached fonts and their bold and
// smaller copies, "Subscript out of range" for a font number out of range, and no font left behind.
#include "vlNCMetrics.h"

#include "vlColour.h"

#include "windows.h"

#include "platform/testing.h"
#include "runtime/com/com_ptr.h"
#include "runtime/error.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vltest {
namespace {

using runtime::com::ComPtr;
using vlcore::vlNCMetrics;

// "Subscript out of range" as it travels across COM.
const HRESULT kSubscriptOutOfRange = runtime::hresult_from_error_number(9);

// The LONG handle is widened through LONG_PTR to an HFONT. GetObjectA must fill the whole
// LOGFONTA, or the expectation fails and a zeroed description comes back.
LOGFONTA DescriptionOf(LONG font) {
  LOGFONTA lf{};
  EXPECT_EQ(GetObjectA(reinterpret_cast<HFONT>(static_cast<LONG_PTR>(font)), sizeof lf, &lf),
            static_cast<int>(sizeof lf));
  return lf;
}

// Only for fonts the caller owns: the boldened and smaller copies, not the cached handles.
void DeleteFont(LONG font) { DeleteObject(reinterpret_cast<HFONT>(static_cast<LONG_PTR>(font))); }

NONCLIENTMETRICSA SystemMetrics() {
  NONCLIENTMETRICSA m{};
  // cbSize is set to the V1 size and passed again as the buffer size.
  m.cbSize = NONCLIENTMETRICSA_V1_SIZE;
  EXPECT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, m.cbSize, &m, 0));
  return m;
}

// Each test gets a fresh object. Font and Read record failures, and Font then returns 0.
class NCMetrics : public ::testing::Test {
 protected:
  ComPtr<vlNCMetrics> metrics = runtime::com::make<vlNCMetrics>();

  LONG Font(LONG n) {
    LONG font = 0;
    EXPECT_EQ(metrics->get_FontHandle(n, &font), S_OK) << n;
    return font;
  }
  void Read() {
    VARIANT_BOOL read = VARIANT_FALSE;
    ASSERT_EQ(metrics->GetMetrics(&read), S_OK);
    ASSERT_EQ(read, VARIANT_TRUE);
  }
};

using Getter = HRESULT (STDMETHODCALLTYPE vlNCMetrics::*)(LONG*);
// Pairs a getter with the NONCLIENTMETRICSA field it must match. The names follow the getters' own
// spelling.
struct ValueCase {
  const char* name;
  Getter get;
  int NONCLIENTMETRICSA::*field;
};
const ValueCase kValues[] = {
    {"CaptionHeight", &vlNCMetrics::get_CaptionHeight, &NONCLIENTMETRICSA::iCaptionHeight},
    {"CaptionWIdth", &vlNCMetrics::get_CaptionWIdth, &NONCLIENTMETRICSA::iCaptionWidth},
    {"MenuHeight", &vlNCMetrics::get_MenuHeight, &NONCLIENTMETRICSA::iMenuHeight},
    {"MenuWidth", &vlNCMetrics::get_MenuWidth, &NONCLIENTMETRICSA::iMenuWidth},
    {"ScrollHeight", &vlNCMetrics::get_ScrollHeight, &NONCLIENTMETRICSA::iScrollHeight},
    {"ScrollWidth", &vlNCMetrics::get_ScrollWidth, &NONCLIENTMETRICSA::iScrollWidth},
    {"SMCaptionHeight", &vlNCMetrics::get_SMCaptionHeight, &NONCLIENTMETRICSA::iSmCaptionHeight},
    {"SMCaptionWIdth", &vlNCMetrics::get_SMCaptionWIdth, &NONCLIENTMETRICSA::iSmCaptionWidth},
    {"BorderWidth", &vlNCMetrics::get_BorderWidth, &NONCLIENTMETRICSA::iBorderWidth},
};

// Before GetMetrics every getter answers 0. Afterwards each equals the system's value, and none is
// 0.
TEST_F(NCMetrics, ValuesAreZeroUntilReadThenTheSystems) {
  const NONCLIENTMETRICSA system = SystemMetrics();
  for (const ValueCase& c : kValues) {
    LONG value = -1;
    EXPECT_EQ(((*metrics).*c.get)(&value), S_OK);
    EXPECT_EQ(value, 0) << c.name;
  }
  Read();
  for (const ValueCase& c : kValues) {
    LONG value = -1;
    EXPECT_EQ(((*metrics).*c.get)(&value), S_OK);
    EXPECT_EQ(value, system.*c.field) << c.name;
    EXPECT_NE(value, 0) << c.name;
  }
}

TEST_F(NCMetrics, FontsFollowTheSystemsDescriptions) {
  Read();
  const NONCLIENTMETRICSA system = SystemMetrics();
  LOGFONTA iconTitle{};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof iconTitle, &iconTitle, 0));
  // Font numbers 1 to 6 map in this order: icon title, caption, small caption, menu, status,
  // message.
  const LOGFONTA* expected[] = {&iconTitle,         &system.lfCaptionFont, &system.lfSmCaptionFont,
                                &system.lfMenuFont, &system.lfStatusFont,  &system.lfMessageFont};
  for (LONG n = 1; n <= 6; ++n) {
    const LOGFONTA got = DescriptionOf(Font(n));
    EXPECT_EQ(got.lfHeight, expected[n - 1]->lfHeight) << n;
    EXPECT_EQ(got.lfWeight, expected[n - 1]->lfWeight) << n;
    EXPECT_STREQ(got.lfFaceName, expected[n - 1]->lfFaceName) << n;
  }
}

TEST_F(NCMetrics, AFontIsCachedUntilClearUp) {
  Read();
  const size_t before = ptest_gdi_object_count();
  // The first fetch creates one font object. The second returns the same handle without another.
  const LONG menu = Font(ncmMenuFont);
  EXPECT_NE(menu, 0);
  EXPECT_EQ(Font(ncmMenuFont), menu);
  EXPECT_EQ(ptest_gdi_object_count(), before + 1);
  // ClearUp deletes the cached font, and the next fetch makes a new valid one.
  ASSERT_EQ(metrics->ClearUp(), S_OK);
  EXPECT_EQ(ptest_gdi_object_count(), before);
  const LONG again = Font(ncmMenuFont);
  EXPECT_NE(again, 0);
  EXPECT_EQ(GetObjectType(reinterpret_cast<HFONT>(static_cast<LONG_PTR>(again))), static_cast<DWORD>(OBJ_FONT));
  EXPECT_EQ(ptest_gdi_object_count(), before + 1);
  // GetMetrics starts afresh as well.
  Read();
  EXPECT_EQ(ptest_gdi_object_count(), before);
}

TEST_F(NCMetrics, ReleasingTheObjectDeletesItsFonts) {
  const size_t before = ptest_gdi_object_count();
  Read();
  for (LONG n = 1; n <= 6; ++n) Font(n);
  EXPECT_EQ(ptest_gdi_object_count(), before + 6);
  // Dropping the last reference must delete all six cached fonts.
  metrics = nullptr;
  EXPECT_EQ(ptest_gdi_object_count(), before);
}

TEST_F(NCMetrics, FontNumbersOutsideOneToSixRaiseError9) {
  Read();
  for (LONG n : {LONG{0}, LONG{7}, LONG{-1}}) {
    LONG font = 0;
    // 0, 7 and -1 all lie outside 1 to 6, and both getters must turn them into the error 9
    // HRESULT.
    EXPECT_EQ(metrics->get_FontHandle(static_cast<LONG>(n), &font), kSubscriptOutOfRange) << n;
    EXPECT_EQ(metrics->get_SmallerFontHandle(static_cast<LONG>(n), &font), kSubscriptOutOfRange) << n;
  }
}

TEST_F(NCMetrics, BoldenedFontsAreNewAndBolder) {
  Read();
  const NONCLIENTMETRICSA system = SystemMetrics();
  struct Case {
    LONG n;
    LONG weight;
    LONG height;
  };
  // The menu font is regular, the caption font already bold; another number gives a bold
  // default font.
  const Case cases[] = {
      {ncmMenuFont, FW_BOLD, system.lfMenuFont.lfHeight},
      {ncmCaptionFont, FW_HEAVY, system.lfCaptionFont.lfHeight},
      {99, FW_BOLD, 0},
  };
  ASSERT_LT(system.lfMenuFont.lfWeight, FW_BOLD);
  ASSERT_GE(system.lfCaptionFont.lfWeight, FW_BOLD);
  // Each call adds exactly one object, so bold copies are never cached. The caller deletes them.
  for (const Case& c : cases) {
    const size_t before = ptest_gdi_object_count();
    LONG font = 0;
    ASSERT_EQ(metrics->get_BoldenedFontHandle(c.n, &font), S_OK) << c.n;
    EXPECT_EQ(ptest_gdi_object_count(), before + 1) << c.n;
    const LOGFONTA lf = DescriptionOf(font);
    EXPECT_EQ(lf.lfWeight, c.weight) << c.n;
    EXPECT_EQ(lf.lfHeight, c.height) << c.n;
    DeleteFont(font);
  }
}

TEST_F(NCMetrics, SmallerFontsAreFiveSixthsHigh) {
  Read();
  const NONCLIENTMETRICSA system = SystemMetrics();
  LONG font = 0;
  ASSERT_EQ(metrics->get_SmallerFontHandle(ncmMenuFont, &font), S_OK);
  const LOGFONTA lf = DescriptionOf(font);
  // Worked: a menu height of -12 gives -10, and -15 gives -12.5, which rounds half to even to -12.
  EXPECT_EQ(lf.lfHeight, vlcore::RoundHalfEven(system.lfMenuFont.lfHeight * 5.0 / 6.0));
  EXPECT_NE(lf.lfHeight, system.lfMenuFont.lfHeight);
  EXPECT_STREQ(lf.lfFaceName, system.lfMenuFont.lfFaceName);
  // The smaller copy is a separate handle from the cached menu font.
  EXPECT_NE(font, Font(ncmMenuFont));
  DeleteFont(font);
}

}  // namespace
}  // namespace vltest
