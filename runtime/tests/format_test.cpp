/*
 * Checks the text that Format and CStr produce for numbers, dates and strings, using both custom
 * patterns and named formats, mostly through tables of value, format and expected output. Named
 * formats match without regard to case, and with no format a value gets its general form.
 */
#include "runtime/format.h"

#include <gtest/gtest.h>

namespace {

using namespace runtime;

TEST(Format, CustomNumberFormats) {
  struct Case {
    double value;
    std::string format, expected;
  };
  // #.## drops the digit before the point for 0.5 but keeps the point for 5; a trailing %
  // multiplies by 100 first, so 0.256 becomes 26%; for 9.999 with 0.00E+00 the mantissa rounds to
  // 10.00 and moves back to 1.00 as the exponent rises to 01.
  const Case cases[] = {
      {521, "0000", "0521"},
      {7, "0000", "0007"},
      {12345, "0000", "12345"},
      {0, "0000", "0000"},
      {2.5, "0", "3"},  // halves away from zero
      {-2.5, "0", "-3"},
      {1.005, "0.00", "1.01"},  // 15 significant digits first, as the runtime takes them
      {1234.5, "#,##0.00", "1,234.50"},
      {1234567.891, "#,##0", "1,234,568"},
      {0.5, "#.##", ".5"},
      {5, "#.##", "5."},
      {5, "0.0#", "5.0"},
      {1.25, "0.0#", "1.25"},
      {0.256, "0%", "26%"},
      {0.256, "0.0%", "25.6%"},
      {1234567, "#,##0,", "1,235"},  // a comma before the end scales by 1000
      {1234567, "0,,", "1"},
      {1234.5, "0.00E+00", "1.23E+03"},
      {0.00012, "0.0E-00", "1.2E-04"},
      {9.999, "0.00E+00", "1.00E+01"},
      {5551234567, "(000) 000-0000", "(555) 123-4567"},
      {42, "\"No. \"0", "No. 42"},
      {42, "0\\%", "42%"},
      {-5, "0;(0)", "(5)"},
      {-5, "$0", "-$5"},
      {0, "0;-0;\"zero\"", "zero"},
      {-5, "0;;\"zero\"", "-5"},
      {3, "0;-0;\"zero\"", "3"},
      {-0.4, "0", "0"},
      {0, "#", ""},
      {12.5, ".00", "12.50"},
  };
  // In sectioned patterns the third section is used for zero, and an empty second section makes
  // negatives use the first with a minus; -0.4 rounds to 0 and prints no minus, # alone prints
  // nothing for 0, and the $ of a pattern follows the minus sign.
  for (const Case& c : cases) EXPECT_EQ(Format(c.value, c.format), c.expected) << c.value << " with " << c.format;
}

TEST(Format, NamedNumberFormats) {
  EXPECT_EQ(Format(1234.567, "Currency"), "$1,234.57");
  EXPECT_EQ(Format(-1234.567, "currency"), "($1,234.57)");
  EXPECT_EQ(Format(1234.567, "Fixed"), "1234.57");
  EXPECT_EQ(Format(1234.567, "Standard"), "1,234.57");
  EXPECT_EQ(Format(0.1234, "Percent"), "12.34%");
  EXPECT_EQ(Format(1234.567, "Scientific"), "1.23E+03");
  EXPECT_EQ(Format(1234.5, "General Number"), "1234.5");
  EXPECT_EQ(Format(0, "Yes/No"), "No");
  EXPECT_EQ(Format(3, "Yes/No"), "Yes");
  EXPECT_EQ(Format(-1, "True/False"), "True");
  EXPECT_EQ(Format(0, "On/Off"), "Off");
  EXPECT_EQ(Format(true), "True");
  EXPECT_EQ(Format(2.5), "2.5");
  EXPECT_EQ(Format(521), "521");
}

TEST(Format, DateAndTimeFormats) {
  // Tuesday 15 December 2026, 18:43:07
  DateTime when = DateTime(DateSerial(2026, 12, 15).serial + TimeSerial(18, 43, 7).serial);
  struct Case {
    std::string format, expected;
  };
  // y is the day of the year, 334 days to the end of November plus 15 giving 349; w counts
  // weekdays from Sunday as 1, so Tuesday is 3, and with 1 January 2026 a Thursday, 15 December
  // falls in week 51 of Sunday-based weeks.
  const Case cases[] = {
      {"hh:mm", "18:43"},
      {"Short Time", "18:43"},
      {"short time", "18:43"},
      {"Medium Time", "06:43 PM"},
      {"Long Time", "6:43:07 PM"},
      {"Short Date", "12/15/2026"},
      {"Medium Date", "15-Dec-26"},
      {"Long Date", "Tuesday, December 15, 2026"},
      {"General Date", "12/15/2026 6:43:07 PM"},
      {"dd/mm/yyyy", "15/12/2026"},
      {"d-m-yy", "15-12-26"},
      {"ddd dddd", "Tue Tuesday"},
      {"mmm mmmm", "Dec December"},
      {"h:nn:ss", "18:43:07"},
      {"hh:mm:ss am/pm", "06:43:07 pm"},
      {"h A/P", "6 P"},
      {"yyyy-mm-dd hh:mm", "2026-12-15 18:43"},
      {"q", "4"},
      {"y", "349"},
      {"w ww", "3 51"},
      {"ddddd", "12/15/2026"},
      {"dddddd", "Tuesday, December 15, 2026"},
      {"ttttt", "6:43:07 PM"},
      {"c", "12/15/2026 6:43:07 PM"},
      {"\"at\" hh\\h", "at 18h"},
  };
  // Format with no pattern and CStr both give the General Date form.
  for (const Case& c : cases) EXPECT_EQ(Format(when, c.format), c.expected) << c.format;
  EXPECT_EQ(Format(when), "12/15/2026 6:43:07 PM");
  EXPECT_EQ(CStr(when), "12/15/2026 6:43:07 PM");
}

TEST(Format, GeneralDateLeavesOutTheEmptyPart) {
  EXPECT_EQ(CStr(DateSerial(2001, 2, 3)), "2/3/2001");
  // A time with no date prints only the time, and a date with no time prints only the date.
  EXPECT_EQ(CStr(TimeSerial(0, 0, 0)), "12:00:00 AM");
  EXPECT_EQ(CStr(TimeSerial(13, 5, 0)), "1:05:00 PM");
  EXPECT_EQ(Format(DateSerial(1899, 12, 29), "yyyy-mm-dd"), "1899-12-29");
  // Serial 0 is 30 December 1899, so -1.25 is one day back, with the .25 read as 6 hours into that
  // day rather than back from it.
  EXPECT_EQ(Format(DateTime(-1.25), "yyyy-mm-dd hh:mm"), "1899-12-29 06:00");
}

TEST(Format, NumbersWithDateFormatsAreDates) {
  EXPECT_EQ(Format(0.5, "hh:mm"), "12:00");
  // A date pattern turns a number into a date, and a number pattern shows a date as its serial.
  EXPECT_EQ(Format(2.0, "yyyy-mm-dd"), "1900-01-01");
  EXPECT_EQ(Format(DateTime(1.5), "0.00"), "1.50");
}

TEST(Format, Texts) {
  EXPECT_EQ(Format("521", "0000"), "0521");
  // Numeric text, even with spaces around it, is converted before a number pattern; text that is
  // not a number is returned as it stands.
  EXPECT_EQ(Format(" 2.5 ", "0.00"), "2.50");
  EXPECT_EQ(Format("abc", "0000"), "abc");
  EXPECT_EQ(Format("abc", ">"), "ABC");
  EXPECT_EQ(Format("ABC", "<"), "abc");
  // @ pads on the left unless ! moves the padding to the right, while & adds no padding.
  EXPECT_EQ(Format("abc", "@@@@@"), "  abc");
  EXPECT_EQ(Format("abc", "!@@@@@"), "abc  ");
  EXPECT_EQ(Format("abc", "&&&&&"), "abc");
  EXPECT_EQ(Format("5551234", "@@@-@@@@"), "555-1234");
  EXPECT_EQ(Format("text"), "text");
}

}  // namespace
