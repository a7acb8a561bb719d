/*
 * Writes lists of named vlStoreMenu copies into one little-endian byte stream and parses such a
 * stream back. WriteTo emits each copy's tag, version text, key and item records through the Put
 * helpers, and ParseMenuStream walks the same layout with a Reader whose reads return empty
 * optionals once the bytes run out. Need turns an empty read into a thrown Failure with a fixed
 * text, and ParseMenuStream is the only place that catches it, so any short or malformed stream
 * ends the whole parse. ReadItem must read the fields in exactly the order WriteTo writes them.
 */
#include "vlStoreMenu.h"

#include "vlVersionInfo.h"

#include <cstdint>
#include <cstring>
#include <optional>

namespace vlcore {
namespace {

constexpr std::string_view kMenuTag = "cStoreMenu";
constexpr std::string_view kVersionTail = ",100";
// A boolean true is stored as the 16-bit pattern 0xFFFF; on reading, any nonzero value counts as
// true.
constexpr SHORT kTrue = -1;

// Writes the low byte first: 0x12345678 becomes the bytes 78 56 34 12.
void Put32(std::string& out, LONG value) {
  const auto v = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}
void Put16(std::string& out, SHORT value) {
  const auto v = static_cast<uint16_t>(value);
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
void PutBool(std::string& out, bool value) { Put16(out, value ? kTrue : 0); }
void PutText(std::string& out, const std::string& text) {
  // A field holds at most 65535 bytes; longer text is cut rather than corrupting the stream.
  const size_t length = std::min<size_t>(text.size(), 0xFFFF);
  // Lengths from 32768 to 65535 pass through SHORT as negative values but keep their bit pattern,
  // and Reader::Text casts back to uint16_t, so 65535 reads back as 65535.
  Put16(out, static_cast<SHORT>(static_cast<uint16_t>(length)));
  out.append(text, 0, length);
}

// Joins major and minor with a colon and adds kVersionTail: major 2 and minor 5 give "2:5,100".
// ReadCopy skips this text, so its form does not affect parsing.
std::string VersionText() {
  return std::to_string(kVersionInfo.major) + ":" + std::to_string(kVersionInfo.minor) + std::string(kVersionTail);
}

// Reads from a byte range; every read checks what is left.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : m_sBytes(bytes) {}
  size_t Position() const { return m_lPos; }
  size_t Left() const { return m_sBytes.size() - m_lPos; }

  // Returns a view into the bytes given to the constructor, usable only while they live; a failed
  // read leaves the position where it was.
  std::optional<std::string_view> Bytes(size_t count) {
    if (count > Left()) return std::nullopt;
    std::string_view part = m_sBytes.substr(m_lPos, count);
    m_lPos += count;
    return part;
  }
  std::optional<LONG> Long() {
    auto part = Bytes(4);
    if (!part) return std::nullopt;
    uint32_t v = 0;
    // Assembles from the last byte down, the inverse of Put32: the bytes 78 56 34 12 yield
    // 0x12345678.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>((*part)[size_t(i)]);
    return static_cast<LONG>(v);
  }
  std::optional<SHORT> Short() {
    auto part = Bytes(2);
    if (!part) return std::nullopt;
    const auto v =
        static_cast<uint16_t>(static_cast<unsigned char>((*part)[0]) | (static_cast<unsigned char>((*part)[1]) << 8));
    return static_cast<SHORT>(v);
  }
  std::optional<std::string> Text() {
    auto length = Short();
    if (!length) return std::nullopt;
    // The length is taken as unsigned, so a stored -1 asks for 65535 bytes rather than a negative
    // count.
    auto part = Bytes(static_cast<uint16_t>(*length));
    if (!part) return std::nullopt;
    return std::string(*part);
  }

 private:
  std::string_view m_sBytes;
  size_t m_lPos = 0;
};

// The failure of one read, with its text.
struct Failure {
  const char* text;
};

// Converts an empty read into a thrown Failure with kStreamEndsEarly, which ParseMenuStream
// catches.
template <class T>
T Need(std::optional<T> value) {
  if (!value) throw Failure{kStreamEndsEarly};
  return *value;
}

// Field order and widths here must match the item loop in WriteTo exactly; any difference shifts
// every later read.
PopupMenuItem ReadItem(Reader& in) {
  PopupMenuItem item;
  item.sHelpText = Need(in.Text());
  item.sRawCaption = Need(in.Text());
  item.sDisplayCaption = Need(in.Text());
  item.sAccelerator = Need(in.Text());
  item.sShortcut = Need(in.Text());
  item.iShiftMask = Need(in.Short());
  item.iKeyCode = Need(in.Short());
  item.lOriginalID = Need(in.Long());
  item.lID = Need(in.Long());
  item.lItemData = Need(in.Long());
  item.lReserved = Need(in.Long());
  item.lParentMenu = Need(in.Long());
  item.lIconIndex = Need(in.Long());
  item.bChecked = Need(in.Short()) != 0;
  item.bRadioCheck = Need(in.Short()) != 0;
  item.bEnabled = Need(in.Short()) != 0;
  item.hMenuHolder = Need(in.Long());
  item.lHeight = Need(in.Long());
  item.lWidth = Need(in.Long());
  item.bAdded = Need(in.Short()) != 0;
  item.bConsumeCommand = Need(in.Short()) != 0;
  item.lShortcutX = Need(in.Long());
  item.bRemoved = Need(in.Short()) != 0;
  item.sKey = Need(in.Text());
  item.lParentIndex = Need(in.Long());
  item.bHeader = Need(in.Short()) != 0;
  item.bDefault = Need(in.Short()) != 0;
  item.bOwnerDraw = Need(in.Short()) != 0;
  item.bMenuBarBreak = Need(in.Short()) != 0;
  item.bMenuBreak = Need(in.Short()) != 0;
  return item;
}

std::string ReadCounted(Reader& in) {
  const LONG length = Need(in.Long());
  // Checked before reading so that a negative or oversized length reports kInvalidLength rather
  // than kStreamEndsEarly.
  if (length < 0 || static_cast<size_t>(length) > in.Left()) throw Failure{kInvalidLength};
  return std::string(Need(in.Bytes(static_cast<size_t>(length))));
}

vlStoreMenu ReadCopy(Reader& in) {
  auto tag = Need(in.Bytes(kMenuTag.size()));
  if (tag != kMenuTag) throw Failure{kNotADataStream};
  ReadCounted(in);  // the version text, not otherwise looked at
  std::string key = ReadCounted(in);
  const LONG count = Need(in.Long());
  // Counts from 0 to kMaxStoredItems are accepted; a larger or negative count is rejected before
  // any item is read.
  if (count < 0 || count > kMaxStoredItems) throw Failure{kInvalidItemCount};
  std::vector<PopupMenuItem> items;
  // i is the 1-based position of the item being read, so the third item may name parent index 0, 1
  // or 2.
  for (LONG i = 1; i <= count; ++i) {
    PopupMenuItem item = ReadItem(in);
    // A parent comes before its children: anything else would attach the item to nothing.
    if (item.lParentIndex < 0 || item.lParentIndex >= i) throw Failure{kInvalidParent};
    items.push_back(std::move(item));
  }
  vlStoreMenu copy;
  copy.SetKey(std::move(key));
  copy.SetItems(std::move(items));
  return copy;
}

}  // namespace

// Emits the layout ReadCopy expects: tag, 32-bit version length and text, 32-bit key length and
// key, 32-bit item count, then each item's fields.
void vlStoreMenu::WriteTo(std::string& out) const {
  out.append(kMenuTag);
  const std::string version = VersionText();
  Put32(out, static_cast<LONG>(version.size()));
  out.append(version);
  Put32(out, static_cast<LONG>(m_sKey.size()));
  out.append(m_sKey);
  Put32(out, static_cast<LONG>(m_tItems.size()));
  for (const PopupMenuItem& item : m_tItems) {
    PutText(out, item.sHelpText);
    PutText(out, item.sRawCaption);
    PutText(out, item.sDisplayCaption);
    PutText(out, item.sAccelerator);
    PutText(out, item.sShortcut);
    Put16(out, item.iShiftMask);
    Put16(out, item.iKeyCode);
    Put32(out, item.lOriginalID);
    Put32(out, item.lID);
    Put32(out, item.lItemData);
    Put32(out, item.lReserved);
    Put32(out, item.lParentMenu);
    Put32(out, item.lIconIndex);
    PutBool(out, item.bChecked);
    PutBool(out, item.bRadioCheck);
    PutBool(out, item.bEnabled);
    Put32(out, item.hMenuHolder);
    Put32(out, item.lHeight);
    Put32(out, item.lWidth);
    PutBool(out, item.bAdded);
    PutBool(out, item.bConsumeCommand);
    Put32(out, item.lShortcutX);
    PutBool(out, item.bRemoved);
    PutText(out, item.sKey);
    Put32(out, item.lParentIndex);
    PutBool(out, item.bHeader);
    PutBool(out, item.bDefault);
    PutBool(out, item.bOwnerDraw);
    PutBool(out, item.bMenuBarBreak);
    PutBool(out, item.bMenuBreak);
  }
}

std::string MenuStream(const std::vector<vlStoreMenu>& stored) {
  // The stream starts with the file tag and the number of copies, and each copy is then appended
  // in order.
  std::string out(kMenuFileTag);
  Put32(out, static_cast<LONG>(stored.size()));
  for (const vlStoreMenu& copy : stored) copy.WriteTo(out);
  return out;
}

bool ParseMenuStream(std::string_view bytes, std::vector<vlStoreMenu>& read, LONG& count, size_t& consumed,
                     std::string& error) {
  Reader in(bytes);
  auto tag = in.Bytes(kMenuFileTag.size());
  if (!tag || *tag != kMenuFileTag) {
    error = kNotAFileStream;
    return false;
  }
  try {
    // A count of 0 or less skips the loop and succeeds with no copies.
    count = Need(in.Long());
    read.clear();
    for (LONG i = 0; i < count; ++i) read.push_back(ReadCopy(in));
    // Set only on success; bytes after the last copy are not looked at, so the caller learns where
    // any following data begins.
    consumed = in.Position();
    return true;
  } catch (const Failure& failure) {
    // On failure `read` may already hold the copies parsed before the failing one, and `count`
    // holds the stream's count if it was read.
    error = failure.text;
    return false;
  }
}

}  // namespace vlcore
