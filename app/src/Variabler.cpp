/*
 * Hands out the module's variables, one set per calling thread.
 */
#include "Variabler.h"

VariablerState& Variabler() {
  thread_local VariablerState state;
  return state;
}
