// Demo-wide state shared by the timeline and the scenes, and the show state the shell reads,
// with their start values.
#include "demo/demo_state.h"

DemoState demo;
ShowState show;

void DemoStateReset() { demo = DemoState{}; }

void ShowStateReset() { show = ShowState{}; }

void SetReadyFlag(ReadyFlag own) {
  for (int32_t& flag : demo.readyFlags) flag = 0;
  if (own >= 0 && own < kReadyFlagCount) demo.readyFlags[own] = 1;
}
