// A named copy of a vlPopupMenu's item records, and the stored-menu stream that writes copies
// to a file and reads them back.
//
// Stream: "wraxNewMenu", a 32-bit count, then per copy "cStoreMenu", a 32-bit length and the
// version text, a 32-bit length and the key, a 32-bit item count (0 to 32766) and the item
// records (strings as a 16-bit length and bytes, booleans as 16-bit -1 or 0, little-endian,
// no padding). Reading checks every length and parent index before anything is used.
#pragma once

#include "vlPopupMenuItem.h"

#include <string>
#include <string_view>
#include <vector>

namespace vlcore {

class vlStoreMenu {
 public:
  const std::string& Key() const { return m_sKey; }
  void SetKey(std::string key) { m_sKey = std::move(key); }
  const std::vector<PopupMenuItem>& Items() const { return m_tItems; }
  void SetItems(std::vector<PopupMenuItem> items) { m_tItems = std::move(items); }

  // Appends this copy's part of the stream.
  void WriteTo(std::string& out) const;

 private:
  std::string m_sKey;
  std::vector<PopupMenuItem> m_tItems;
};

// The whole stream of a list of copies.
std::string MenuStream(const std::vector<vlStoreMenu>& stored);

// Parses a stream from its start. On success `read` holds the copies, `count` the stream's
// count (0 or less: no copies) and `consumed` the bytes read; on failure `error` holds the text
// and false is returned.
bool ParseMenuStream(std::string_view bytes, std::vector<vlStoreMenu>& read, LONG& count, size_t& consumed,
                     std::string& error);

// The bytes a stream begins with.
inline constexpr std::string_view kMenuFileTag = "wraxNewMenu";

// The texts of a failed read.
inline constexpr char kNotAFileStream[] = "Not a cNewMenu file stream.";
inline constexpr char kNotADataStream[] = "Not a cNewMenu data stream";
inline constexpr char kInvalidItemCount[] = "Invalid number of Menu items";
inline constexpr char kStreamEndsEarly[] = "The menu stream ends early";
inline constexpr char kInvalidLength[] = "Invalid length in the menu stream";
inline constexpr char kInvalidParent[] = "Invalid parent index in the menu stream";

// The largest item count a copy may hold.
inline constexpr LONG kMaxStoredItems = 32766;

}  // namespace vlcore
