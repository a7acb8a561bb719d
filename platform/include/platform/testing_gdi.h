// Test control of the graphics layer: reading pixels, counting colours, saving pictures,
// counting live objects, and resources registered by the test.
#pragma once

#include <stddef.h>

#include "wintypes.h"

// The colour of a bitmap's pixel, CLR_INVALID (0xFFFFFFFF) outside it or for a bad handle.
PLATFORM_API COLORREF ptest_bitmap_pixel(HBITMAP hbm, int x, int y);
// The alpha byte of a 32-bit bitmap's pixel (0 for other bitmaps).
PLATFORM_API BYTE ptest_bitmap_alpha(HBITMAP hbm, int x, int y);
// Copies a bitmap's pixels row by row, top row first, as COLORREFs; FALSE when `count` is not
// width times height.
PLATFORM_API BOOL ptest_bitmap_pixels(HBITMAP hbm, COLORREF* out, size_t count);
// The colour of a DC's pixel at logical (x, y), whatever the clip region; CLR_INVALID outside.
PLATFORM_API COLORREF ptest_dc_pixel(HDC hdc, int x, int y);
// How many pixels of the logical rectangle have exactly the colour; -1 for a bad DC.
PLATFORM_API int ptest_count_pixels(HDC hdc, const RECT* rect, COLORREF color);
// Saves what a DC draws on (its bitmap, the screen or its surface) or a bitmap as a PNG file.
PLATFORM_API BOOL ptest_save_png(HDC hdc, const char* path);
PLATFORM_API BOOL ptest_save_bitmap_png(HBITMAP hbm, const char* path);
// Live objects, to find leaks: GDI objects (stock ones included), DCs, icons and cursors, image
// lists.
PLATFORM_API size_t ptest_gdi_object_count(void);
PLATFORM_API size_t ptest_dc_count(void);
PLATFORM_API size_t ptest_icon_count(void);
PLATFORM_API size_t ptest_imagelist_count(void);
// Makes resource `name` of `type` in module `module` hold a copy of `data`, as if compiled in;
// LoadImageA and the other loaders find it. Names and types are numbers (MAKEINTRESOURCE) or
// texts.
PLATFORM_API BOOL ptest_register_resource(HINSTANCE module, LPCSTR type, LPCSTR name, const void* data, size_t size);
PLATFORM_API void ptest_clear_resources(void);
