// The scene renderer: lights of the viewer's space before the camera, lights of the world after
// it, then every shown object surface by surface as immediate-mode triangles, switching
// lighting, blending, texturing and wireframe per surface from its flags.
#include "render/scene_draw.h"

#include <GL/gl.h>

#include "core/transform.h"
#include "data/texture.h"
#include "render/unseen.h"
#include "render/view.h"

namespace {

void UploadLight(const LightSlot& slot) {
  const GLenum light = slot.glLight;
  glLightfv(light, GL_AMBIENT, slot.ambient);
  glLightfv(light, GL_DIFFUSE, slot.diffuse);
  glLightfv(light, GL_SPECULAR, slot.specular);
  glLightf(light, GL_CONSTANT_ATTENUATION, slot.constantAttenuation);
  glLightf(light, GL_LINEAR_ATTENUATION, slot.linearAttenuation);
  glLightf(light, GL_QUADRATIC_ATTENUATION, slot.quadraticAttenuation);
  const float direction[3] = {slot.direction.x, slot.direction.y, slot.direction.z};
  switch (slot.type) {
    case 1: {
      const float position[4] = {slot.direction.x, slot.direction.y, slot.direction.z, slot.position[3]};
      glLightfv(light, GL_POSITION, position);
      glLightf(light, GL_SPOT_CUTOFF, 180.0f);
      glLightfv(light, GL_SPOT_DIRECTION, direction);
      glLightf(light, GL_SPOT_EXPONENT, 0.0f);
      break;
    }
    case 2:
      glLightfv(light, GL_POSITION, slot.position);
      glLightf(light, GL_SPOT_CUTOFF, 180.0f);
      glLightfv(light, GL_SPOT_DIRECTION, direction);
      glLightf(light, GL_SPOT_EXPONENT, 0.0f);
      break;
    case 3:
      glLightfv(light, GL_POSITION, slot.position);
      glLightf(light, GL_SPOT_CUTOFF, slot.spotCutoff);
      glLightfv(light, GL_SPOT_DIRECTION, direction);
      glLightf(light, GL_SPOT_EXPONENT, slot.spotExponent);
      break;
    default:
      break;
  }
  glEnable(light);
}

// NOTE: a texture slot beyond the table binds no texture (name 0) rather than reading past it.
GLuint SurfaceTexture(const Surface& surface) {
  return surface.texture < kTextureSlots ? textureNames[surface.texture] : 0;
}

void DrawSurface(const SceneObject& object, const Surface& surface) {
  const uint32_t flags = surface.flags;
  glColor4f(surface.colour[0], surface.colour[1], surface.colour[2], surface.colour[3]);
  glPolygonMode(GL_FRONT_AND_BACK, (flags & kSurfaceWireframe) ? GL_LINE : GL_FILL);
  if (flags & kSurfaceWireframe) glLineWidth(ViewPixelScale());
  if (flags & kSurfaceLit) {
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, surface.colour);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, surface.specular);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, surface.emission);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, surface.shininess);
    glEnable(GL_LIGHTING);
  }
  if (flags & kSurfaceBlended) glEnable(GL_BLEND);
  if (flags & (kSurfaceTextured | kSurfaceEnvMapped)) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, SurfaceTexture(surface));
  }

  const uint32_t end = static_cast<uint32_t>(surface.firstFace) + surface.faceCount;
  if (!DrawingSkipped()) {
    const bool envMapped = (flags & kSurfaceEnvMapped) != 0;
    const bool smooth = object.normalMode != 0;
    glBegin(GL_TRIANGLES);
    for (uint32_t f = surface.firstFace; f < end; ++f) {
      const Face& face = object.faces[f];
      const uint32_t corners[3] = {face.a, face.b, face.c};
      for (int k = 0; k < 3; ++k) {
        const uint32_t i = corners[k];
        const Vec3& n = smooth ? object.normals[i] : face.normal;
        glNormal3f(n.x, n.y, n.z);
        if (envMapped) glTexCoord2f(n.x, n.y);
        else glTexCoord2f(object.texOffsetU + face.uv[k][0], object.texOffsetV + face.uv[k][1]);
        const Vec3& v = object.vertices[i];
        glVertex3f(v.x, v.y, v.z);
      }
    }
    glEnd();
  }

  if (flags & kSurfaceLit) glDisable(GL_LIGHTING);
  if (flags & kSurfaceBlended) glDisable(GL_BLEND);
  if (flags & kSurfaceTextured) glDisable(GL_TEXTURE_2D);
}

// What a skipped SceneDraw's triangles would have left current: the last corner's normal and
// texture coordinate.
void LeaveLastCorner(const SceneObject& object, const Surface& surface) {
  const uint32_t face = static_cast<uint32_t>(surface.firstFace) + surface.faceCount - 1;
  const Vec3 n = ObjectCornerNormal(&object, face, 2);
  glNormal3f(n.x, n.y, n.z);
  if (surface.flags & kSurfaceEnvMapped) glTexCoord2f(n.x, n.y);
  else glTexCoord2f(object.texOffsetU + object.faces[face].uv[2][0], object.texOffsetV + object.faces[face].uv[2][1]);
}

}  // namespace

void SceneBeginFrame(Scene* scene, uint8_t clearFlags) {
  if (scene && scene->objects) {
    for (uint16_t i = 0; i < scene->objectCount; ++i) scene->objects[i].hidden = 1;
  }
  GLbitfield mask = 0;
  if (clearFlags & 1) {
    mask |= GL_DEPTH_BUFFER_BIT;
    DrawingDepthCleared();
  }
  if (clearFlags & 2) mask |= GL_COLOR_BUFFER_BIT;
  if (mask && !DrawingSkipped()) glClear(mask);
  glLoadIdentity();
}

void SceneUploadLights(Scene* scene, uint32_t space) {
  if (!scene) return;
  for (const LightSlot& slot : scene->lights) {
    if (slot.enabled == 1 && slot.space == space) UploadLight(slot);
  }
}

void SceneDraw(Scene* scene, const Camera* camera) {
  if (!scene || !camera) return;
  glDisable(GL_LIGHTING);
  glDisable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
  SceneUploadLights(scene, 1);
  glPushMatrix();
  glMultMatrixf(camera->view.m);
  glTranslatef(-camera->position.x, -camera->position.y, -camera->position.z);
  SceneUploadLights(scene, 0);

  const SceneObject* lastObject = nullptr;  // skipping: the last surface with triangles
  const Surface* lastSurface = nullptr;
  for (uint16_t o = 0; scene->objects && o < scene->objectCount; ++o) {
    SceneObject& object = scene->objects[o];
    if (object.hidden != 0) continue;
    if (!DrawingSkipped()) ObjectNormalsUpdate(&object);
    glPushMatrix();
    glMultMatrixf(object.matrix.m);
    for (uint16_t s = 0; object.surfaces && s < object.surfaceCount; ++s) {
      DrawSurface(object, object.surfaces[s]);
      if (object.surfaces[s].faceCount) lastObject = &object, lastSurface = &object.surfaces[s];
    }
    glPopMatrix();
  }
  if (DrawingSkipped() && lastObject) LeaveLastCorner(*lastObject, *lastSurface);

  glPopMatrix();
  glColor3f(1.0f, 1.0f, 1.0f);
  for (const LightSlot& slot : scene->lights) {
    if (slot.enabled == 1) glDisable(slot.glLight);
  }
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}
