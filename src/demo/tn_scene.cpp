// The greetings scene.
// NOTE: first cut: empty until the scene is written.
#include "demo/scenes.h"

void TnScene() {}
void GreetingsText() {}
