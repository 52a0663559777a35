// The timeline.
// NOTE: first cut: it reads the song position and clears the frame; the scenes and the song
// chaining are added with the show itself.
#include "demo/timeline.h"

#include <GL/gl.h>

#include "app/app_state.h"
#include "platform/sound.h"

void Timeline() {
  int order = FMUSIC_GetOrder(app.songHandles[0]);
  int row = FMUSIC_GetRow(app.songHandles[0]);
  (void)order;
  (void)row;
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
}
