// The program's entry point; the main window arrives with the application's own classes.
#include <cstdio>

int main(int argc, char** argv) {
  std::puts("quortesh: the main window is not built yet");
  return 0;
}
