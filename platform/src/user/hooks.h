// Thread hooks: chains per hook type, run newest first.
#pragma once

#include "winuser.h"

namespace platform::user {

bool hooks_installed(int type);
// Runs the chain of the calling thread from its newest hook; 0 when there is none.
LRESULT call_hooks(int type, int code, WPARAM wParam, LPARAM lParam);

}  // namespace platform::user

namespace platform::user {
// Forgets the hooks of a thread that ends.
void drop_thread_hooks(DWORD thread_id);
}  // namespace platform::user
