// The late-bound methods a form and a control share: SetFocus, Refresh, ZOrder (front when the
// position is left out) and Move, whose left-out top, width and height keep the object's own.
#pragma once

#include "runtime/forms/late_members.h"

namespace runtime::forms::internal {

template <class Window>
void define_window_methods(LateMembers& m, Window& window) {
  m.method("SetFocus", [&window](com::Args&) {
    window.SetFocus();
    return com::Variant();
  });
  m.method("Refresh", [&window](com::Args&) {
    window.Refresh();
    return com::Variant();
  });
  m.method("ZOrder", [&window](com::Args& a) {
    window.ZOrder(a.missing(0) ? 0 : a.i4(0));
    return com::Variant();
  });
  m.method("Move", [&window](com::Args& a) {
    window.Move(a.r8(0), a.missing(1) ? window.Top() : a.r8(1), a.missing(2) ? window.Width() : a.r8(2),
                a.missing(3) ? window.Height() : a.r8(3));
    return com::Variant();
  });
}

}  // namespace runtime::forms::internal
