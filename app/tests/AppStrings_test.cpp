// The string table compiled into the program: every entry with its exact text.
#include "AppStrings.h"

#include "runtime/error.h"
#include "runtime/error_numbers.h"

#include <gtest/gtest.h>

namespace apptest {
namespace {

// Every id is checked against its exact text, spelling included, so any change to an entry of the
// string table fails here. Some texts appear under two ids: 114 and 117, 121 and 200, 119 and 201.
// Each pair is checked as two separate entries.
TEST(AppStrings, EveryEntryHasItsText) {
  struct Entry {
    LONG id;
    const char* text;
  };
  const Entry entries[] = {
      {100, "Description"},
      {101, "Keywords"},
      {102, "Author"},
      {103, "Robots"},
      {105, "Description of your homepage"},
      {106, "No description"},
      {107, "Keywords, seperated, with, commas"},
      {108, "No, keywords"},
      {109, "Your name goes here"},
      {110, "No author"},
      {111, "NONE"},
      {112, "Save changes before closing this file?"},
      {113, "No HEAD section in file"},
      {114, "Open"},
      {115, "Save As"},
      {116, "New"},
      {117, "Open"},
      {118, "Save"},
      {119, "Standard Author"},
      {120, "META Element Tags"},
      {121, "Program Settings"},
      {122, "Quorvel Homepage"},
      {123, "Help"},
      {124, "Cut"},
      {125, "Copy"},
      {126, "Paste"},
      {127, "Undo"},
      {128, "Copy META Element Tags"},
      {200, "Program Settings"},
      {201, "Standard Author"},
      {202, "Backup files"},
      {203, "Use default charset"},
      {204, "General"},
      {205, "File extentions"},
      {206, "Editor"},
      {300, "Using these components"},
      {301, "Written by"},
      {400, "Charset"},
      {401, "USE DEFAULT CHARSET"},
      {1000, "No document open"},
      {1001, "Opening document"},
      {1002, "Document opened"},
      {1003, "Document saved"},
      {1004, "Remember to save"},
      {2000, "&File"},
      {2001, "&New"},
      {2002, "&Open"},
      {2003, "&Save"},
      {2004, "&Close"},
      {2005, "&Properties (BETA)"},
      {2006, "E&xit"},
      {2007, "&Edit"},
      {2008, "&Undo"},
      {2009, "Cu&t"},
      {2010, "&Copy"},
      {2011, "&Paste"},
      {2012, "Copy &META Element Tags"},
      {2013, "&Insert"},
      {2014, "Standar&d Author"},
      {2015, "&View"},
      {2016, "&META Element Tags"},
      {2017, "&Full Code"},
      {2018, "&Toolbar"},
      {2019, "&Tools"},
      {2020, "&Program Settings"},
      {2021, "&Window"},
      {2022, "&Cascade"},
      {2023, "Tile &Horizontally"},
      {2024, "Tile &Vertically"},
      {2025, "&Arrange Icons"},
      {2026, "&Help"},
      {2027, "I&ndex"},
      {2028, "Orvex &Studio"},
      {2029, "Quorvel &Homepage"},
      {2030, "&Messageboard"},
      {2031, "&Other Great Sites"},
      {2032, "Search Engine Help - &Blocking Pages"},
      {2033, "&Vorlane"},
      {2034, "&About Quorvel"},
      {3000, "OK"},
      {3001, "APPLY"},
      {3002, "CANCEL"},
      {3003, "CLOSE"},
  };
  // The id is streamed into the message, so a failure names the entry whose text differs.
  for (const Entry& e : entries) EXPECT_EQ(ResText(e.id), e.text) << e.id;
}

// The ids sit just outside the table: 99 below its first entry, 104 in the gap of the first block,
// and 129, 1005, 2035 and 3004 one past the end of four blocks.
TEST(AppStrings, NumbersOutsideTheTableRaiseResourceNotFound) {
  for (LONG id : {104L, 99L, 129L, 1005L, 2035L, 3004L}) {
    try {
      ResText(id);
      // Reached only when ResText returned instead of throwing.
      ADD_FAILURE() << id << " is in the table";
    } catch (const runtime::Error& e) { EXPECT_EQ(e.number(), runtime::kErrResourceNotFound) << id; }
  }
}

}  // namespace
}  // namespace apptest
