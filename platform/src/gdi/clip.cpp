/*
 * Changes and queries the application clip region of a DC. The application clip is kept in device
 * pixels in the DC's attributes. Every query intersects it with the DC's drawable area through
 * dc_device_clip. Callers that take logical rectangles shift them by the viewport origin minus the
 * window origin before combining.
 */
#include "gdi/clip.h"
#include <utility>

#include "gdi/error.h"
#include "winerror.h"

namespace platform::gdi {

// Rejects modes outside RGN_AND..RGN_COPY. A null region is accepted only with RGN_COPY, where it
// drops the clip. The result is the kind of the visible clip, not of the stored region.
int select_clip(Dc& dc, const Region* rgn, int mode) {
  if (mode < RGN_AND || mode > RGN_COPY) return ERROR;
  if (!rgn) {
    if (mode != RGN_COPY) return ERROR;
    dc.at.clip.reset();
  } else if (mode == RGN_COPY) {
    dc.at.clip = *rgn;
  } else {
    // With no clip yet, the whole drawable area stands in as the left operand, so RGN_DIFF on a
    // fresh DC yields bounds minus rgn rather than nothing.
    Region current = dc.at.clip ? *dc.at.clip : Region(dc_device_bounds(dc));
    dc.at.clip = Region::combine(current, *rgn, mode);
  }
  return dc_device_clip(dc).kind();
}

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

namespace {

// Reversed edges are swapped first. Example: viewport (10,0), window (4,0) gives dx 6, and
// {20,0,5,8} becomes {5,0,20,8}, then {11,0,26,8}.
RECT logical_to_device(const Dc& dc, RECT r) {
  int dx = dc.at.viewport_org.x - dc.at.window_org.x, dy = dc.at.viewport_org.y - dc.at.window_org.y;
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

}  // namespace

int SelectClipRgn(HDC hdc, HRGN hrgn) { return ExtSelectClipRgn(hdc, hrgn, RGN_COPY); }

int ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode) {
  Dc* dc = find_dc(hdc);
  if (!dc) {
    set_error(ERROR_INVALID_HANDLE);
    return ERROR;
  }
  if (!hrgn) return select_clip(*dc, nullptr, mode);
  RegionObject* rgn = find_region(hrgn);
  if (!rgn) {
    set_error(ERROR_INVALID_HANDLE);
    return ERROR;
  }
  return select_clip(*dc, &rgn->region, mode);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  Dc* dc = find_dc(hdc);
  if (!dc) return ERROR;
  Region r(logical_to_device(*dc, RECT{left, top, right, bottom}));
  return select_clip(*dc, &r, RGN_AND);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  Dc* dc = find_dc(hdc);
  if (!dc) return ERROR;
  Region r(logical_to_device(*dc, RECT{left, top, right, bottom}));
  return select_clip(*dc, &r, RGN_DIFF);
}

int OffsetClipRgn(HDC hdc, int x, int y) {
  Dc* dc = find_dc(hdc);
  if (!dc) return ERROR;
  if (dc->at.clip) dc->at.clip->offset(x, y);
  return dc_device_clip(*dc).kind();
}

int GetClipBox(HDC hdc, LPRECT lprect) {
  Dc* dc = find_dc(hdc);
  if (!dc || !lprect) return ERROR;
  Region clip = dc_device_clip(*dc);
  RECT box = clip.box();
  // Undoes the logical-to-device shift so the box comes back in the caller's logical coordinates;
  // an empty clip reports an all-zero rectangle.
  int dx = dc->at.viewport_org.x - dc->at.window_org.x, dy = dc->at.viewport_org.y - dc->at.window_org.y;
  if (clip.empty()) *lprect = RECT{0, 0, 0, 0};
  else *lprect = RECT{box.left - dx, box.top - dy, box.right - dx, box.bottom - dy};
  return clip.kind();
}

// Returns -1 for a bad DC or region handle and 0 when no application clip is set. Otherwise it
// copies the clip (device pixels, without the drawable bounds applied) into hrgn.
int GetClipRgn(HDC hdc, HRGN hrgn) {
  Dc* dc = find_dc(hdc);
  RegionObject* rgn = find_region(hrgn);
  if (!dc || !rgn) return -1;
  if (!dc->at.clip) return 0;
  rgn->region = *dc->at.clip;
  return 1;
}

BOOL PtVisible(HDC hdc, int x, int y) {
  Dc* dc = find_dc(hdc);
  if (!dc) return FALSE;
  // Converts the point through a 1x1 rectangle so it shares logical_to_device's offset, then tests
  // only its top-left.
  RECT d = logical_to_device(*dc, RECT{x, y, x + 1, y + 1});
  return dc_device_clip(*dc).contains(d.left, d.top);
}

BOOL RectVisible(HDC hdc, const RECT* lprect) {
  Dc* dc = find_dc(hdc);
  if (!dc || !lprect) return FALSE;
  return dc_device_clip(*dc).intersects(logical_to_device(*dc, *lprect));
}
