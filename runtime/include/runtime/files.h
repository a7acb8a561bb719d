// File numbers: Open path For mode As #n, Line Input #, Print #, Get #, Put #, Seek, LOF, EOF
// and Close, with the classic runtime's modes and error numbers.
//
//   LONG n = runtime::FreeFile();
//   runtime::Open(path, runtime::OpenMode::Input, n);          // Open path For Input As #n
//   while (!runtime::Eof(n)) text += runtime::LineInput(n) + "\r\n";
//   runtime::Close(n);
//
//   runtime::Open(path, runtime::OpenMode::Output, n);         // Open path For Output As #n
//   runtime::Print(n, text);                                   // Print #n, text
//   runtime::Print(n, text, runtime::PrintEnd::Continue);      // Print #n, text;
//
// Text goes to and from the file byte for byte (bytes that are not valid UTF-8 included); a
// line that Print writes ends in CR LF. Reading and writing are buffered, so a large file is
// read and written in time linear in its size.
//
// Errors: 52 "Bad file name or number" (a number outside 1..511, a number that is not open, an
// empty name), 53 "File not found", 54 "Bad file mode" (an operation the mode does not allow),
// 55 "File already open" (the number is in use, or the file is open for Output or Append under
// another number, or is opened so now), 61 "Disk full", 62 "Input past end of file", 63 "Bad
// record number", 67 "Too many files", 70 "Permission denied", 75 "Path/File access error"
// (a file that may not be read or written, a folder), 76 "Path not found" (the folder is missing).
#pragma once

#include <wintypes.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace runtime {

enum class OpenMode { Input, Output, Append, Binary, Random };

// Access of Binary and Random files: Default tries read and write, then read only, then write
// only, as classic; Input is always read and Output and Append are always write.
enum class OpenAccess { Default, Read, Write, ReadWrite };

struct OpenOptions {
  OpenAccess access = OpenAccess::Default;
  LONG record_length = 0;  // Len=: the record length of Random files (default 128)
};

// The lowest file number not in use: 1..255 for range 0, 256..511 for range 1; kErrTooManyFiles
// when none.
LONG FreeFile(LONG range = 0);

// Input: the file must exist. Output: created or emptied. Append: created, writing at its end.
// Binary and Random: created when missing, read and written anywhere.
void Open(std::string_view path, OpenMode mode, LONG file_number, OpenOptions options = {});

// Writes what is buffered and closes the file; a number that is not open is left alone.
void Close(LONG file_number);
// Closes every open file.
void Close();

// Line Input #: the next line without its end. A line ends at CR LF, a lone CR or a lone LF; the
// last line needs no end. At the end of the file raises kErrInputPastEndOfFile. Input mode only.
std::string LineInput(LONG file_number);

enum class PrintEnd {
  LineEnd,   // Print #n, text   (the text and CR LF)
  Continue,  // Print #n, text;  (the text alone; the next Print goes on in the same line)
};
// Output and Append modes only.
void Print(LONG file_number, std::string_view text = {}, PrintEnd end = PrintEnd::LineEnd);

// Get # and Put # of Binary and Random files, at the current position or at `position` (the
// byte, from 1, in a Binary file; the record, from 1, in a Random file). Numbers are written
// little-endian; a string in a Binary file is its bytes (Get reads as many bytes as the string
// holds), in a Random file a 16-bit length and its bytes; a byte array is its bytes. In a Random
// file each Get and Put is one record: a value longer than the record length raises 59 "Bad
// record length", and Put fills the rest of the record with zero bytes. Reading past the end
// reads zero bytes for the missing part and makes Eof true (no error), as classic.
void Get(LONG file_number, std::string& value);
void Get(LONG file_number, BYTE& value);
void Get(LONG file_number, SHORT& value);
void Get(LONG file_number, LONG& value);
void Get(LONG file_number, double& value);
void Get(LONG file_number, std::vector<BYTE>& value);
void Get(LONG file_number, long long position, std::string& value);
void Get(LONG file_number, long long position, BYTE& value);
void Get(LONG file_number, long long position, SHORT& value);
void Get(LONG file_number, long long position, LONG& value);
void Get(LONG file_number, long long position, double& value);
void Get(LONG file_number, long long position, std::vector<BYTE>& value);

void Put(LONG file_number, std::string_view value);
inline void Put(LONG file_number, const char* value) { Put(file_number, std::string_view(value)); }
void Put(LONG file_number, BYTE value);
void Put(LONG file_number, SHORT value);
void Put(LONG file_number, LONG value);
void Put(LONG file_number, double value);
void Put(LONG file_number, std::span<const BYTE> value);
void Put(LONG file_number, long long position, std::string_view value);
void Put(LONG file_number, long long position, BYTE value);
void Put(LONG file_number, long long position, SHORT value);
void Put(LONG file_number, long long position, LONG value);
void Put(LONG file_number, long long position, double value);
void Put(LONG file_number, long long position, std::span<const BYTE> value);

// A string as a field of a record takes it: a 16-bit length, then its bytes. A string longer
// than 65535 bytes raises 6 "Overflow".
void GetCountedString(LONG file_number, std::string& value);
void PutCountedString(LONG file_number, std::string_view value);

// The position of the next read or write (the byte from 1, or the record from 1 in a Random
// file), and moving it. A position below 1 raises kErrBadRecordNumber.
long long Seek(LONG file_number);
void Seek(LONG file_number, long long position);

// The length of the file in bytes, what is still buffered included.
long long LOF(LONG file_number);

// EOF (the macro of <cstdio> takes that name): Input files: no byte is left to read. Binary and
// Random files: the last Get could not read all its bytes. Output and Append files: true.
bool Eof(LONG file_number);

}  // namespace runtime
