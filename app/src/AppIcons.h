// The numbers of the program's icons (resources/quortesh.rcs).
#pragma once

enum AppIcon : int {
  kResIconProgram = 110,   // the main window, and the program in the taskbar (the desktop entry's art)
  kResIconDocument = 111,  // each document window
};
