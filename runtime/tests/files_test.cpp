/*
 * Drives the runtime's numbered file I/O (Open, Close, LineInput, Print, Get, Put, Seek, Eof, LOF
 * and FreeFile) through files in a scratch folder, checking the bytes on disk and the error
 * numbers raised. Every call after Open names the file by the number it was opened with, and the
 * mode given to Open decides which calls that number accepts. The Files fixture writes and reads
 * raw bytes with standard streams, and lines_of reads a file back through Eof and LineInput.
 * TearDown closes every open number so each test starts with all numbers free.
 */
#include "runtime/files.h"

#include "raised_error.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace {

using namespace runtime;
using testsupport::raised_error;

class Files : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = test_folder("files"); }
  void TearDown() override { Close(); }

  std::string path(const std::string& name) const { return folder_ + "/" + name; }

  std::string write(const std::string& name, const std::string& bytes) const {
    std::string p = path(name);
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }

  static std::string read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Every line of a file through Line Input, the way the page reader reads it.
  static std::vector<std::string> lines_of(const std::string& p) {
    // Takes the lowest free number, so the helper works even while a test holds number 1 open.
    LONG n = FreeFile();
    Open(p, OpenMode::Input, n);
    // The loop tests Eof before each LineInput, so an empty file yields no lines and the last line
    // is read without a trailing empty one.
    std::vector<std::string> lines;
    while (!Eof(n)) lines.push_back(LineInput(n));
    Close(n);
    return lines;
  }

  std::string folder_;
};

TEST_F(Files, LineInputEndsLinesAtCrLfLoneCrAndLoneLf) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  // In \n\r a lone LF and then a lone CR end two empty lines; in \r\r\n the first CR ends one
  // empty line and the CR LF pair ends the second; a final line end adds no empty line after it.
  const Case cases[] = {
      {"one\r\ntwo\rthree\nfour", {"one", "two", "three", "four"}},
      {"last line\r\n", {"last line"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"\n\r", {"", ""}},
      {"\r\r\n", {"", ""}},
      {"x\r", {"x"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(lines_of(write("lines.txt", c.bytes)), c.lines) << c.bytes;
}

TEST_F(Files, LineInputKeepsInvalidUtf8ByteForByte) {
  // The 21 bytes include a NUL, and the \xe9, the \xff\xfe pair and the lone \xc3 before ( are not
  // valid UTF-8, yet LineInput must return them unchanged.
  std::string bytes("caf\xe9 au lait\r\n\xff\xfe\x00x\xc3(\n", 21);
  std::vector<std::string> lines = lines_of(write("latin1.htm", bytes));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "caf\xe9 au lait");
  EXPECT_EQ(lines[1], std::string("\xff\xfe\x00x\xc3(", 6));
}

TEST_F(Files, CrLfAcrossTheReadBufferIsOneLineEnd) {
  // The CR is the last byte of the first 64 KiB read, its LF the first of the next.
  std::string first(65535, 'a');
  // 65535 a's plus the CR make exactly 65536 bytes; if the CR were taken as a lone line end, the
  // LF that starts the next read would add an empty third line.
  std::vector<std::string> lines = lines_of(write("boundary.txt", first + "\r\nb"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], first);
  EXPECT_EQ(lines[1], "b");
}

TEST_F(Files, ALargeFileReadsEveryLine) {
  std::string bytes;
  const int kLines = 200000;
  for (int i = 0; i < kLines; ++i) bytes += "line " + std::to_string(i) + (i % 3 ? "\r\n" : "\n");
  std::vector<std::string> lines = lines_of(write("large.txt", bytes));
  ASSERT_EQ(lines.size(), static_cast<size_t>(kLines));
  EXPECT_EQ(lines.front(), "line 0");
  EXPECT_EQ(lines.back(), "line " + std::to_string(kLines - 1));
}

TEST_F(Files, InputPastEndRaises62) {
  std::string p = write("one.txt", "only\r\n");
  Open(p, OpenMode::Input, 1);
  EXPECT_FALSE(Eof(1));
  EXPECT_EQ(LineInput(1), "only");
  // Eof turns true once the last line is read, and a further LineInput raises 62 instead of
  // returning an empty string.
  EXPECT_TRUE(Eof(1));
  EXPECT_EQ(raised_error([] { LineInput(1); }), 62);
  Close(1);
  Open(write("empty.txt", ""), OpenMode::Input, 1);
  // An empty file is at its end right after Open.
  EXPECT_TRUE(Eof(1));
  try {
    LineInput(1);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), 62);
    EXPECT_EQ(e.description(), "Input past end of file");
  }
}

TEST_F(Files, OpenErrors) {
  EXPECT_EQ(raised_error([&] { Open(path("missing.txt"), OpenMode::Input, 1); }), 53);
  EXPECT_EQ(raised_error([&] { Open(path("no/such/folder.txt"), OpenMode::Input, 1); }), 76);
  EXPECT_EQ(raised_error([&] { Open(path("no/such/folder.txt"), OpenMode::Output, 1); }), 76);
  // Opening a folder for Input raises 75, unlike a path that does not exist.
  EXPECT_EQ(raised_error([&] { Open(folder_, OpenMode::Input, 1); }), 75);
  // File numbers 0 and 512 are refused with 52, and an empty path raises the same number.
  EXPECT_EQ(raised_error([&] { Open(path("x.txt"), OpenMode::Output, 0); }), 52);
  EXPECT_EQ(raised_error([&] { Open(path("x.txt"), OpenMode::Output, 512); }), 52);
  EXPECT_EQ(raised_error([&] { Open("", OpenMode::Output, 1); }), 52);
  // A negative record length for Random raises 59.
  EXPECT_EQ(raised_error([&] { Open(path("x.txt"), OpenMode::Random, 1, {.record_length = -1}); }), 59);
  try {
    Open(path("missing.txt"), OpenMode::Input, 1);
  } catch (const Error& e) { EXPECT_EQ(e.description(), "File not found"); }
}

TEST_F(Files, AFileThatMayNotBeReadRaises75) {
  // Permission bits do not stop root, so the test would see no error.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  std::string p = write("secret.txt", "x");
  // Mode 0 removes every permission, so both reading and writing are refused with 75.
  chmod(p.c_str(), 0);
  EXPECT_EQ(raised_error([&] { Open(p, OpenMode::Input, 1); }), 75);
  EXPECT_EQ(raised_error([&] { Open(p, OpenMode::Output, 1); }), 75);
}

TEST_F(Files, BadNumbersRaise52) {
  EXPECT_EQ(raised_error([] { LineInput(3); }), 52);
  EXPECT_EQ(raised_error([] { Print(3, "x"); }), 52);
  EXPECT_EQ(raised_error([] { Eof(3); }), 52);
  EXPECT_EQ(raised_error([] { LOF(0); }), 52);
  // With one argument Seek asks for the position of file 600, a number outside the accepted range.
  EXPECT_EQ(raised_error([] { Seek(600); }), 52);
  EXPECT_EQ(raised_error([] { Close(0); }), 52);
  // The expected 0 means Close(3) raised nothing: number 0 is refused, but a valid number that is
  // not open is not.
  EXPECT_EQ(raised_error([] { Close(3); }), 0) << "closing a number that is not open does nothing";
}

TEST_F(Files, AlreadyOpenRaises55) {
  std::string p = write("page.htm", "x");
  Open(p, OpenMode::Input, 1);
  EXPECT_EQ(raised_error([&] { Open(path("other.txt"), OpenMode::Output, 1); }), 55) << "number in use";
  // A file open for Input refuses Output on a second number before anything is written, which is
  // why the contents stay x.
  EXPECT_EQ(raised_error([&] { Open(p, OpenMode::Output, 2); }), 55) << "Output of a file open for Input";
  EXPECT_EQ(read(p), "x") << "the refused Open must not empty the file";
  // Several Input numbers may share one file; the Close() that follows closes both.
  EXPECT_EQ(raised_error([&] { Open(p, OpenMode::Input, 2); }), 0) << "two readers are fine";
  Close();
  Open(p, OpenMode::Append, 1);
  // While a number holds the file for Append, neither Input nor Binary may open it.
  EXPECT_EQ(raised_error([&] { Open(p, OpenMode::Input, 2); }), 55);
  EXPECT_EQ(raised_error([&] { Open(p, OpenMode::Binary, 2); }), 55);
}

TEST_F(Files, WrongModeRaises54) {
  std::string p = write("page.htm", "x\r\n");
  Open(p, OpenMode::Input, 1);
  // A number opened for Input refuses Print and Get, and one opened for Output refuses LineInput
  // and Put, each with 54.
  EXPECT_EQ(raised_error([] { Print(1, "y"); }), 54);
  std::string s(1, ' ');
  EXPECT_EQ(raised_error([&] { Get(1, s); }), 54);
  Open(path("out.txt"), OpenMode::Output, 2);
  EXPECT_EQ(raised_error([] { LineInput(2); }), 54);
  EXPECT_EQ(raised_error([] { Put(2, LONG{1}); }), 54);
}

TEST_F(Files, PrintEndsLinesWithCrLfUnlessContinued) {
  std::string p = path("out.txt");
  Open(p, OpenMode::Output, 1);
  Print(1, "<HEAD>");
  // Continue leaves out the CR LF, so a and b share one line; Print(1) with no text writes just a
  // CR LF.
  Print(1, "a", PrintEnd::Continue);
  Print(1, "b");
  Print(1);
  // Bytes are written as given, with no conversion.
  Print(1, std::string("\xe9\xff", 2));
  Close(1);
  EXPECT_EQ(read(p), "<HEAD>\r\nab\r\n\r\n\xe9\xff\r\n");
}

TEST_F(Files, OutputReplacesAndAppendAdds) {
  std::string p = write("log.txt", "old content that is long\r\n");
  Open(p, OpenMode::Output, 1);
  Print(1, "new");
  Close(1);
  EXPECT_EQ(read(p), "new\r\n");
  Open(p, OpenMode::Append, 1);
  Print(1, "more");
  // The 5 bytes of new plus CR LF and the 6 of more plus CR LF make 11, and the count includes the
  // line Print has not yet written.
  EXPECT_EQ(LOF(1), 11) << "LOF counts what is still buffered";
  Close(1);
  EXPECT_EQ(read(p), "new\r\nmore\r\n");
}

TEST_F(Files, LargeOutputIsWrittenWhole) {
  std::string p = path("big.txt");
  Open(p, OpenMode::Output, 1);
  std::string line(1000, 'x');
  for (int i = 0; i < 1000; ++i) Print(1, line);
  Close();
  // 1000 lines of 1000 characters, plus CR LF each, make 1,002,000 bytes.
  EXPECT_EQ(read(p).size(), 1000u * 1002u);
}

TEST_F(Files, AFullDiskRaises61) {
  // Every write to /dev/full fails for lack of space, so the 61 path is reached without filling a
  // real disk.
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  Open("/dev/full", OpenMode::Output, 1);
  Print(1, "buffered");
  // The short line stays buffered, so its failure only surfaces when Close writes it.
  EXPECT_EQ(raised_error([] { Close(1); }), 61) << "the buffered line fails when it is written";
  EXPECT_EQ(raised_error([] { Print(1, "x"); }), 52) << "the file is closed all the same";
  Open("/dev/full", OpenMode::Output, 1);
  // A 70000-character line is not held back, so Print itself raises the failure.
  EXPECT_EQ(raised_error([] { Print(1, std::string(70000, 'x')); }), 61);
  Close(1);
}

TEST_F(Files, BinaryGetAndPutRoundTrip) {
  std::string p = path("menu.bin");
  Open(p, OpenMode::Binary, 1);
  // In Binary mode a string Put writes its bytes with no length, 11 here.
  Put(1, "wraxNewMenu");
  Put(1, LONG{2});
  Put(1, SHORT{-1});
  Put(1, BYTE{0xAB});
  Put(1, 1.5);
  const std::vector<BYTE> bytes{0, 1, 0xFF};
  Put(1, std::span<const BYTE>(bytes));
  PutCountedString(1, "Key\xe9");
  // Seek gives the 1-based position of the next byte: 11 tag, 4 LONG, 2 SHORT, 1 BYTE, 8 double, 3
  // raw bytes and 6 for the counted string make 35 written, so 36.
  EXPECT_EQ(Seek(1), 11 + 4 + 2 + 1 + 8 + 3 + 6 + 1);
  EXPECT_EQ(LOF(1), 35);
  Close(1);
  // LONG 2 is stored as four little-endian bytes and SHORT -1 as two 0xFF bytes.
  EXPECT_EQ(read(p).substr(0, 17), std::string("wraxNewMenu\x02\x00\x00\x00\xff\xff", 17));

  Open(p, OpenMode::Binary, 1);
  // Get of a string reads as many bytes as the string already holds, so tag is sized to 11 first.
  std::string tag(11, ' ');
  LONG count = 0;
  SHORT flag = 0;
  BYTE b = 0;
  double d = 0;
  std::vector<BYTE> back(3);
  std::string key;
  Get(1, tag);
  Get(1, count);
  Get(1, flag);
  Get(1, b);
  Get(1, d);
  Get(1, back);
  GetCountedString(1, key);
  EXPECT_EQ(tag, "wraxNewMenu");
  EXPECT_EQ(count, 2);
  EXPECT_EQ(flag, -1);
  EXPECT_EQ(b, 0xAB);
  EXPECT_EQ(d, 1.5);
  EXPECT_EQ(back, bytes);
  EXPECT_EQ(key, "Key\xe9");
  EXPECT_FALSE(Eof(1));
  Get(1, count);
  // The Get past the end also sets count to 0, as checked on the next line.
  EXPECT_TRUE(Eof(1)) << "a Get past the end makes EOF true";
  EXPECT_EQ(count, 0);
  // Reading at a given byte position.
  std::string menu(4, ' ');
  // Position 5 is 1-based, so reading starts at the N of wraxNewMenu, and Seek then reports 9, the
  // byte after the four read.
  Get(1, 5, menu);
  EXPECT_EQ(menu, "NewM");
  EXPECT_EQ(Seek(1), 9);
}

TEST_F(Files, BinaryPutOverwritesInPlace) {
  std::string p = write("data.bin", "abcdef");
  Open(p, OpenMode::Binary, 1);
  // Put at byte 3 replaces c and d without changing the length.
  Put(1, 3, "XY");
  std::string s(6, ' ');
  Get(1, 1, s);
  EXPECT_EQ(s, "abXYef");
  Seek(1, 6);
  // Put at byte 6 replaces f and writes one byte past the old end, growing the file to 7 bytes.
  Put(1, "Z!");
  Close(1);
  EXPECT_EQ(read(p), "abXYeZ!");
}

TEST_F(Files, RandomRecords) {
  std::string p = path("records.dat");
  Open(p, OpenMode::Random, 1, {.record_length = 16});
  // Record 2 covers bytes 17 to 32; the string goes in behind a two-byte length and the rest of
  // the record is filled.
  Put(1, 2, "hi");
  EXPECT_EQ(LOF(1), 32) << "the record is filled to its length";
  Put(1, 1, LONG{7});
  // After record 1 is written, Seek names the next record, 2.
  EXPECT_EQ(Seek(1), 2);
  std::string s;
  Get(1, 2, s);
  EXPECT_EQ(s, "hi");
  LONG v = 0;
  Get(1, 1, v);
  EXPECT_EQ(v, 7);
  // 15 characters plus the two-byte length need 17 bytes, one more than the record holds, so the
  // Put raises 59; there is no record 0, so the Get raises 63.
  EXPECT_EQ(raised_error([] { Put(1, 1, std::string(15, 'x')); }), 59);
  EXPECT_EQ(raised_error([&] { Get(1, 0, v); }), 63);
  Close(1);
  EXPECT_EQ(read(p).substr(16, 4), std::string("\x02\x00hi", 4));
}

TEST_F(Files, FreeFileGivesTheLowestNumberOfItsRange) {
  EXPECT_EQ(FreeFile(), 1);
  Open(path("a.txt"), OpenMode::Output, 1);
  EXPECT_EQ(FreeFile(), 2);
  // FreeFile(1) searches a second range that starts at 256, and a range argument of 2 raises 5.
  EXPECT_EQ(FreeFile(1), 256);
  EXPECT_EQ(raised_error([] { FreeFile(2); }), 5);
  Close();
  EXPECT_EQ(FreeFile(), 1);
}

TEST_F(Files, SeekInInputRereads) {
  std::string p = write("page.htm", "first\r\nsecond\r\n");
  Open(p, OpenMode::Input, 1);
  EXPECT_EQ(LineInput(1), "first");
  // first plus CR LF is 7 bytes, so the next byte is at position 8; Seek(1, 1) goes back to the
  // start and the same line is read again.
  EXPECT_EQ(Seek(1), 8);
  Seek(1, 1);
  EXPECT_EQ(LineInput(1), "first");
  // Positions start at 1, so 0 raises 63.
  EXPECT_EQ(raised_error([] { Seek(1, 0); }), 63);
}

}  // namespace
