// Demo-wide state shared by the timeline and the scenes, with its start values.
#include "demo/demo_state.h"

DemoState demo;

void DemoStateReset() { demo = DemoState{}; }

void SetReadyFlag(ReadyFlag own) {
  for (int32_t& flag : demo.readyFlags) flag = 0;
  if (own >= 0 && own < kReadyFlagCount) demo.readyFlags[own] = 1;
}
