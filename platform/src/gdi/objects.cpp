/*
 * Keeps every graphics object in one handle table and creates the stock set on first use. Stock is
 * a function-local static whose constructor adds each stock object to the table flagged stock.
 * add_object and find_object create that set before they touch the table. Typed lookups check the
 * stored type tag before casting, so a handle of another kind gives nullptr. add_bitmap wraps a
 * decoded image as a Bitmap whose reported depth follows the image.
 */
#include "gdi/objects.h"

#include <cstring>

namespace platform::gdi {

namespace {

// DC_PEN is the highest stock index, so the array covers 0 through DC_PEN. Indices without a stock
// object stay null.
constexpr int kStockCount = DC_PEN + 1;

LOGFONTA stock_font(LONG height, LONG weight, BYTE charset, BYTE pitch, const char* face) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = charset;
  lf.lfPitchAndFamily = pitch;
  // Copying at most LF_FACESIZE - 1 characters into the zeroed lf keeps the last byte zero, so
  // longer faces are cut off but stay terminated.
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

struct Stock {
  HGDIOBJ objects[kStockCount] = {};
  HBITMAP bitmap = nullptr;

  // The order of the put calls fixes the order in which stock objects take table slots.
  Stock() {
    auto brush = [](COLORREF c, UINT style = BS_SOLID) {
      auto b = std::make_unique<Brush>();
      b->style = style;
      b->color = c;
      return b;
    };
    auto pen = [](COLORREF c, UINT style = PS_SOLID) {
      auto p = std::make_unique<Pen>();
      p->style = style;
      p->color = c;
      return p;
    };
    auto font = [](const LOGFONTA& lf) {
      auto f = std::make_unique<Font>();
      f->lf = lf;
      return f;
    };
    put(WHITE_BRUSH, brush(RGB(255, 255, 255)));
    put(LTGRAY_BRUSH, brush(RGB(192, 192, 192)));
    put(GRAY_BRUSH, brush(RGB(128, 128, 128)));
    put(DKGRAY_BRUSH, brush(RGB(64, 64, 64)));
    put(BLACK_BRUSH, brush(RGB(0, 0, 0)));
    put(NULL_BRUSH, brush(0, BS_NULL));
    put(WHITE_PEN, pen(RGB(255, 255, 255)));
    put(BLACK_PEN, pen(RGB(0, 0, 0)));
    put(NULL_PEN, pen(0, PS_NULL));
    put(OEM_FIXED_FONT, font(stock_font(12, FW_NORMAL, OEM_CHARSET, FIXED_PITCH | FF_MODERN, "Terminal")));
    put(ANSI_FIXED_FONT, font(stock_font(12, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN, "Courier")));
    put(ANSI_VAR_FONT, font(stock_font(12, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif")));
    put(SYSTEM_FONT, font(stock_font(16, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "System")));
    put(DEVICE_DEFAULT_FONT, font(stock_font(16, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "System")));
    put(DEFAULT_PALETTE, std::make_unique<Palette>());
    put(SYSTEM_FIXED_FONT, font(stock_font(16, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN, "Fixedsys")));
    put(DEFAULT_GUI_FONT, font(stock_font(-11, FW_NORMAL, DEFAULT_CHARSET, VARIABLE_PITCH | FF_SWISS, "MS Shell Dlg")));
    auto dc_brush = brush(RGB(255, 255, 255));
    dc_brush->follows_dc_colour = true;
    put(DC_BRUSH, std::move(dc_brush));
    auto dc_pen = pen(RGB(0, 0, 0));
    dc_pen->follows_dc_colour = true;
    put(DC_PEN, std::move(dc_pen));

    // The stock bitmap is added directly rather than through put, so stock_object cannot return
    // it. Its stock flag is therefore set by hand.
    auto bitmap_object = std::make_unique<Bitmap>();
    bitmap_object->image = Image::create(1, 1, true);
    bitmap_object->bits_pixel = 1;
    bitmap_object->stock = true;
    bitmap = to_handle<HBITMAP>(object_table().add(std::move(bitmap_object)));
  }

  void put(int index, std::unique_ptr<GdiObject> object) {
    // Flagged before insertion, so the object is never in the table unflagged.
    object->stock = true;
    objects[index] = to_handle<HGDIOBJ>(object_table().add(std::move(object)));
  }
};

Stock& stock() {
  static Stock instance;
  return instance;
}

template <class T>
T* find_typed(HGDIOBJ h, DWORD type) {
  GdiObject* o = find_object(h);
  // A live handle with another type tag gives nullptr, not a wrong cast.
  return o && o->type == type ? static_cast<T*>(o) : nullptr;
}

}  // namespace

HandleTable<GdiObject>& object_table() {
  static HandleTable<GdiObject> table(HandleKind::GdiObject);
  return table;
}

HGDIOBJ add_object(std::unique_ptr<GdiObject> object) {
  stock();  // the stock objects take the first slots
  return to_handle<HGDIOBJ>(object_table().add(std::move(object)));
}

GdiObject* find_object(HGDIOBJ h) {
  stock();
  return object_table().get(handle_value(h));
}

Pen* find_pen(HGDIOBJ h) {
  GdiObject* o = find_object(h);
  // Pens made with either type tag share the Pen layout, so both are accepted.
  return o && (o->type == OBJ_PEN || o->type == OBJ_EXTPEN) ? static_cast<Pen*>(o) : nullptr;
}
Brush* find_brush(HGDIOBJ h) { return find_typed<Brush>(h, OBJ_BRUSH); }
Font* find_font(HGDIOBJ h) { return find_typed<Font>(h, OBJ_FONT); }
Bitmap* find_bitmap(HGDIOBJ h) { return find_typed<Bitmap>(h, OBJ_BITMAP); }
RegionObject* find_region(HGDIOBJ h) { return find_typed<RegionObject>(h, OBJ_REGION); }

HBITMAP stock_bitmap() { return stock().bitmap; }

HGDIOBJ stock_object(int index) {
  // Out-of-range indices give nullptr, and so do in-range indices with no stock object.
  if (index < 0 || index >= kStockCount) return nullptr;
  return stock().objects[index];
}

HBITMAP add_bitmap(std::unique_ptr<Image> image) {
  if (!image) return nullptr;
  auto bitmap = std::make_unique<Bitmap>();
  // Only 1 or 32 is recorded, whatever the source depth. The 24-bit case exists only through DIB
  // sections.
  bitmap->bits_pixel = image->mono() ? 1 : 32;
  bitmap->image = std::move(image);
  return static_cast<HBITMAP>(add_object(std::move(bitmap)));
}

}  // namespace platform::gdi
