// The fixed-function OpenGL the engine draws with, for the web build: WebGL 2 has no matrix
// stacks, immediate mode, display lists, lights or fog, so this file provides those entry
// points itself (under their usual names, so the scene code is the same on both targets) and
// draws through one generated shader that does per-vertex lighting (directional, point and
// spot lights with attenuation), linear/exp/exp2 fog on the eye distance, texture modulation
// and round points as the desktop pipeline does. Wireframe polygons become their edges.
// Calls WebGL has itself go to it unchanged through emscripten's emscripten_gl* names.
// Only what the engine uses is here; only the browser build compiles this file.

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "platform/trace.h"
#include "platform/web/web_gl.h"
#include "platform/web/web_gl_shaders.h"

extern "C" {
// WebGL 2 as emscripten gives it (the same functions as gl*, under names this file does not take).
void emscripten_glEnable(GLenum cap);
void emscripten_glDisable(GLenum cap);
GLboolean emscripten_glIsEnabled(GLenum cap);
void emscripten_glGetIntegerv(GLenum pname, GLint* data);
void emscripten_glGetFloatv(GLenum pname, GLfloat* data);
void emscripten_glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                             GLint border, GLenum format, GLenum type, const void* pixels);
void emscripten_glBindTexture(GLenum target, GLuint texture);
void emscripten_glHint(GLenum target, GLenum mode);
void emscripten_glClearDepthf(GLfloat depth);
void emscripten_glLineWidth(GLfloat width);
GLuint emscripten_glCreateShader(GLenum type);
void emscripten_glShaderSource(GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length);
void emscripten_glCompileShader(GLuint shader);
void emscripten_glGetShaderiv(GLuint shader, GLenum pname, GLint* params);
void emscripten_glGetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog);
GLuint emscripten_glCreateProgram();
void emscripten_glAttachShader(GLuint program, GLuint shader);
void emscripten_glBindAttribLocation(GLuint program, GLuint index, const GLchar* name);
void emscripten_glLinkProgram(GLuint program);
void emscripten_glGetProgramiv(GLuint program, GLenum pname, GLint* params);
void emscripten_glGetProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog);
void emscripten_glUseProgram(GLuint program);
GLint emscripten_glGetUniformLocation(GLuint program, const GLchar* name);
void emscripten_glUniform1i(GLint location, GLint v0);
void emscripten_glUniform1f(GLint location, GLfloat v0);
void emscripten_glUniform1fv(GLint location, GLsizei count, const GLfloat* value);
void emscripten_glUniform3fv(GLint location, GLsizei count, const GLfloat* value);
void emscripten_glUniform4fv(GLint location, GLsizei count, const GLfloat* value);
void emscripten_glUniformMatrix3fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value);
void emscripten_glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value);
void emscripten_glGenBuffers(GLsizei n, GLuint* buffers);
void emscripten_glBindBuffer(GLenum target, GLuint buffer);
void emscripten_glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage);
void emscripten_glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data);
void emscripten_glDisableVertexAttribArray(GLuint index);
void emscripten_glGenVertexArrays(GLsizei n, GLuint* arrays);
void emscripten_glBindVertexArray(GLuint array);
void emscripten_glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                      const void* pointer);
void emscripten_glEnableVertexAttribArray(GLuint index);
void emscripten_glDrawArrays(GLenum mode, GLint first, GLsizei count);
void emscripten_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);
void emscripten_glActiveTexture(GLenum texture);
void emscripten_glScissor(GLint x, GLint y, GLsizei width, GLsizei height);
void emscripten_glBlendFunc(GLenum sfactor, GLenum dfactor);
void emscripten_glDepthFunc(GLenum func);
void emscripten_glDepthMask(GLboolean flag);
void emscripten_glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha);
void emscripten_glViewport(GLint x, GLint y, GLsizei width, GLsizei height);
void emscripten_glClear(GLbitfield mask);
void emscripten_glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels);
void emscripten_glFinish();
void emscripten_glFlush();
void emscripten_glTexParameteri(GLenum target, GLenum pname, GLint param);
void emscripten_glDeleteTextures(GLsizei n, const GLuint* textures);
}

namespace {

constexpr int kLights = 8;
constexpr int kModelviewDepth = 32;
constexpr int kProjectionDepth = 4;

struct Mat4 {
  float m[16];  // column-major, as GL keeps it
};

Mat4 Identity() {
  Mat4 r{};
  r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
  return r;
}

Mat4 Multiply(const Mat4& a, const Mat4& b) {
  Mat4 r{};
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0.0f;
      for (int k = 0; k < 4; ++k) s += a.m[k * 4 + row] * b.m[c * 4 + k];
      r.m[c * 4 + row] = s;
    }
  return r;
}

void Transform(const Mat4& a, const float in[4], float out[4]) {
  for (int row = 0; row < 4; ++row)
    out[row] = a.m[row] * in[0] + a.m[4 + row] * in[1] + a.m[8 + row] * in[2] + a.m[12 + row] * in[3];
}

// The inverse transpose of the upper 3x3 (the normal matrix), column-major.
void NormalMatrix(const Mat4& a, float out[9]) {
  const float m00 = a.m[0], m01 = a.m[4], m02 = a.m[8];
  const float m10 = a.m[1], m11 = a.m[5], m12 = a.m[9];
  const float m20 = a.m[2], m21 = a.m[6], m22 = a.m[10];
  const float c00 = m11 * m22 - m12 * m21, c01 = m12 * m20 - m10 * m22, c02 = m10 * m21 - m11 * m20;
  const float c10 = m02 * m21 - m01 * m22, c11 = m00 * m22 - m02 * m20, c12 = m01 * m20 - m00 * m21;
  const float c20 = m01 * m12 - m02 * m11, c21 = m02 * m10 - m00 * m12, c22 = m00 * m11 - m01 * m10;
  float det = m00 * c00 + m01 * c01 + m02 * c02;
  if (std::fabs(det) < 1e-30f) det = 1e-30f;
  const float inv = 1.0f / det;
  // inverse = adjugate / det, adjugate = cofactor transposed; its transpose is the cofactor
  // matrix itself: out(row, col) = c(row, col) / det, stored column-major.
  out[0] = c00 * inv; out[3] = c01 * inv; out[6] = c02 * inv;
  out[1] = c10 * inv; out[4] = c11 * inv; out[7] = c12 * inv;
  out[2] = c20 * inv; out[5] = c21 * inv; out[8] = c22 * inv;
}

struct Light {
  float ambient[4] = {0, 0, 0, 1};
  float diffuse[4] = {0, 0, 0, 1};
  float specular[4] = {0, 0, 0, 1};
  float position[4] = {0, 0, 1, 0};      // eye space
  float spotDirection[4] = {0, 0, -1, 0};  // eye space
  float spotExponent = 0.0f;
  float spotCutoff = 180.0f;
  float attenuation[3] = {1, 0, 0};
  uint32_t on = 0;
};

struct Vertex {
  float position[3];  // w is 1: the shader's default for a position given three coordinates
  float colour[4];
  float tex[2];
  float normal[3];
};

// A display list: the calls it recorded, replayed in order.
struct ListOp {
  enum Kind { kBegin, kEnd, kVertex, kTexCoord, kColour, kNormal, kTranslate, kRotate, kScale, kMultMatrix,
              kPushMatrix, kPopMatrix, kBindTexture } kind;
  float a[16];
  GLenum e;
};

// Everything of the layer's own state that a draw reads, as one plain block (compared and
// copied bytewise: only 4-byte fields, no padding). What a draw does not use is left zero, so
// that draws differing only there are alike.
struct DrawState {
  float modelview[16];
  float projection[16];
  uint32_t lighting;
  Light lights[kLights];
  float materialAmbient[4];
  float materialDiffuse[4];
  float materialSpecular[4];
  float materialEmission[4];
  float shininess;
  float modelAmbient[4];
  int32_t fog;      // 0 off, 1 linear, 2 exp, 3 exp2
  float fogParams[3];  // start, end, density
  float fogColour[4];
  int32_t texture;  // 0 off, 1 colour and alpha, 2 alpha only
  float pointSize;
  uint32_t pointSmooth;  // round points (GL_POINTS draws only)
};
static_assert(sizeof(DrawState) % 4 == 0, "DrawState is compared bytewise");

// The program's uniforms: one name each, looked up when a program is made.
enum Uniform : int {
  kUModelview, kUProjection, kUNormalMatrix, kULightAmbient, kULightDiffuse, kULightSpecular, kULightPosition,
  kULightSpotDirection, kULightSpot, kULightAttenuation, kUMaterialAmbient, kUMaterialDiffuse, kUMaterialSpecular,
  kUMaterialEmission, kUShininess, kUModelAmbient, kUFogParams, kUFogColour, kUSampler, kUPointSize, kUniformCount,
};
constexpr const char* kUniformNames[kUniformCount] = {
  "u_modelview", "u_projection", "u_normalMatrix", "u_lightAmbient", "u_lightDiffuse", "u_lightSpecular",
  "u_lightPosition", "u_lightSpotDirection", "u_lightSpot", "u_lightAttenuation", "u_materialAmbient",
  "u_materialDiffuse", "u_materialSpecular", "u_materialEmission", "u_shininess", "u_modelAmbient", "u_fogParams",
  "u_fogColour", "u_sampler", "u_pointSize",
};

// One program of the layer, for one combination of lights, fog, texture and round points, with
// the uniform values it was last given (set again only when a draw needs others).
struct Program {
  GLuint id = 0;
  GLint uniforms[kUniformCount] = {};
  bool loaded = false;  // `last` holds what the program's uniforms are
  DrawState last;
};

// Primitives drawn with the same state, gathered into one draw: the triangles, lines or points
// of each (strips, fans, quads and loops taken apart in the order GL itself takes them). Once a
// primitive whose triangles share corners joins (a strip, a fan, a quad), the batch keeps each
// corner once and draws its triangles by index.
struct Batch {
  GLenum mode = GL_TRIANGLES;
  DrawState state;
  std::vector<Vertex> vertices;
  bool indexed = false;
  std::vector<uint32_t> indices;
};

// A vertex buffer of the ring the batches are drawn from, and one for their indices, with the
// bytes each holds room for.
struct RingBuffer {
  GLuint id = 0;
  size_t capacity = 0;
  GLuint elements = 0;
  size_t elementCapacity = 0;
};
// Each draw takes the next buffer of the ring: by the time a buffer comes round again the
// rasteriser is long done with what it held, so writing it neither waits for it nor makes the
// driver allocate afresh (as replacing one buffer's store at every draw does).
constexpr int kRingBuffers = 32;

struct State {
  bool ready = false;
  RingBuffer ring[kRingBuffers];
  int ringNext = 0;
  GLuint vertexArray = 0;
  uint32_t arraysOn = 0;       // the vertex arrays enabled in vertexArray, by attribute
  std::vector<float> packed;   // a batch's vertices with only the attributes its program reads
  std::vector<uint16_t> shortIndices;  // an indexed batch's indices, where 16 bits hold them
  std::map<uint32_t, Program> programs;  // by ProgramKey
  GLuint usedProgram = 0;                // as WebGL last heard (0: not known)

  GLenum matrixMode = GL_MODELVIEW;
  Mat4 modelview[kModelviewDepth];
  int modelviewTop = 0;
  Mat4 projection[kProjectionDepth];
  int projectionTop = 0;

  bool lighting = false, fog = false, texture2d = false, pointSmooth = false;
  Light lights[kLights];
  float materialAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
  float materialDiffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
  float materialSpecular[4] = {0, 0, 0, 1};
  float materialEmission[4] = {0, 0, 0, 1};
  float shininess = 0.0f;
  float modelAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
  GLint fogMode = GL_EXP;
  float fogDensity = 1.0f, fogStart = 0.0f, fogEnd = 1.0f;
  float fogColour[4] = {0, 0, 0, 0};
  float pointSize = 1.0f;
  GLenum polygonMode = GL_FILL;
  bool scissor = false;
  GLint scissorBox[4] = {0, 0, 0, 0};
  // WebGL's own switches and values as last passed on (a change ends the batch drawn with the
  // old). The context may come with others' settings (the launcher's): unknown ones are none.
  std::map<GLenum, bool> caps;
  GLenum blend[2] = {GL_NONE, GL_NONE};
  GLenum depthFunc = GL_NONE;
  GLfloat lineWidth = -1.0f;

  // the vertex being built
  float colour[4] = {1, 1, 1, 1};
  float tex[2] = {0, 0};
  float normal[3] = {0, 0, 1};
  bool inBegin = false;
  GLenum primitive = GL_TRIANGLES;
  std::vector<Vertex> vertices;

  Batch batch;  // drawn when the state changes, or before anything reads or shows the frame

  // textures: name -> base format of its level 0 (an alpha-only picture modulates differently)
  GLuint boundTexture = 0;
  std::map<GLuint, GLenum> textureFormats;
  std::map<GLuint, GLsizei> textureWidths;  // name -> width of its level 0

  // display lists
  std::map<GLuint, std::vector<ListOp>> lists;
  GLuint nextList = 1;
  GLuint compiling = 0;
  GLuint listBase = 0;
};

State gl;

GLuint Compile(GLenum type, const std::string& source) {
  GLuint shader = emscripten_glCreateShader(type);
  const char* text = source.c_str();
  emscripten_glShaderSource(shader, 1, &text, nullptr);
  emscripten_glCompileShader(shader);
  GLint ok = 0;
  emscripten_glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    emscripten_glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "web GL: a shader did not compile: %s\n", log);
  }
  return shader;
}

void Ready() {
  if (gl.ready) return;
  gl.ready = true;
  for (Mat4& m : gl.modelview) m = Identity();
  for (Mat4& m : gl.projection) m = Identity();
  gl.lights[0].diffuse[0] = gl.lights[0].diffuse[1] = gl.lights[0].diffuse[2] = 1.0f;
  gl.lights[0].specular[0] = gl.lights[0].specular[1] = gl.lights[0].specular[2] = 1.0f;
  for (RingBuffer& buffer : gl.ring) {
    emscripten_glGenBuffers(1, &buffer.id);
    emscripten_glGenBuffers(1, &buffer.elements);
  }
  emscripten_glGenVertexArrays(1, &gl.vertexArray);
}

// The attributes a batch's program reads (bit per attribute: 0 position, 1 colour, 2 texture
// coordinate, 3 normal): the colour only unlit, the normal only lit, the texture coordinate
// only textured. An attribute not sent is read as its constant, which no program uses.
uint32_t AttributesRead(const DrawState& s) {
  return 1u | (s.lighting ? 8u : 2u) | (s.texture ? 4u : 0u);
}

// Packs the batch's vertices with the attributes in `read` only; the floats a vertex takes.
int Pack(const std::vector<Vertex>& vertices, uint32_t read, std::vector<float>* out) {
  const int floats = 3 + ((read & 2u) ? 4 : 0) + ((read & 4u) ? 2 : 0) + ((read & 8u) ? 3 : 0);
  out->resize(vertices.size() * static_cast<size_t>(floats));
  float* o = out->data();
  for (const Vertex& v : vertices) {
    *o++ = v.position[0], *o++ = v.position[1], *o++ = v.position[2];
    if (read & 2u) std::memcpy(o, v.colour, sizeof v.colour), o += 4;
    if (read & 4u) std::memcpy(o, v.tex, sizeof v.tex), o += 2;
    if (read & 8u) std::memcpy(o, v.normal, sizeof v.normal), o += 3;
  }
  return floats;
}

// What a draw of `state` needs of its program: bit 0 lighting, bits 1-8 the lights on, 9-16
// which of them are positional, 17-24 which are spot lights; 25-26 the fog mode, 27-28 the
// texture mode, 29 round points.
uint32_t ProgramKey(const DrawState& state) {
  uint32_t key = 0;
  if (state.lighting) {
    key |= 1u;
    for (int i = 0; i < kLights; ++i) {
      const Light& l = state.lights[i];
      if (!l.on) continue;
      key |= 1u << (1 + i);
      if (l.position[3] != 0.0f) key |= 1u << (9 + i);
      if (l.spotCutoff != 180.0f) key |= 1u << (17 + i);
    }
  }
  key |= static_cast<uint32_t>(state.fog) << 25;
  key |= static_cast<uint32_t>(state.texture) << 27;
  if (state.pointSmooth) key |= 1u << 29;
  return key;
}

Program& ProgramFor(uint32_t key) {
  auto found = gl.programs.find(key);
  if (found != gl.programs.end()) return found->second;
  std::string defines = "#version 300 es\n";
  defines += "#define LIGHTING " + std::to_string(key & 1u) + "\n";
  defines += "#define FOG " + std::to_string((key >> 25) & 3u) + "\n";
  defines += "#define TEXTURE " + std::to_string((key >> 27) & 3u) + "\n";
  defines += "#define POINT_SMOOTH " + std::to_string((key >> 29) & 1u) + "\n";
  // The lights that are on, each with its kind, where the vertex shader says LIGHTS.
  std::string lights;
  for (int i = 0; i < kLights; ++i) {
    if (!(key & (1u << (1 + i)))) continue;
    lights += "c += LightTerm(" + std::to_string(i) + ", n, v, " + ((key & (1u << (9 + i))) ? "true" : "false") +
              ", " + ((key & (1u << (17 + i))) ? "true" : "false") + ");\n  ";
  }
  std::string vertex = kVertexShader;
  vertex.replace(vertex.find("LIGHTS"), 6, lights);
  Program& program = gl.programs[key];
  GLuint id = emscripten_glCreateProgram();
  emscripten_glAttachShader(id, Compile(GL_VERTEX_SHADER, defines + vertex));
  emscripten_glAttachShader(id, Compile(GL_FRAGMENT_SHADER, defines + kFragmentShader));
  emscripten_glBindAttribLocation(id, 0, "a_position");
  emscripten_glBindAttribLocation(id, 1, "a_colour");
  emscripten_glBindAttribLocation(id, 2, "a_tex");
  emscripten_glBindAttribLocation(id, 3, "a_normal");
  emscripten_glLinkProgram(id);
  GLint ok = 0;
  emscripten_glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    emscripten_glGetProgramInfoLog(id, sizeof log, nullptr, log);
    std::fprintf(stderr, "web GL: the program did not link: %s\n", log);
  }
  program.id = id;
  for (int u = 0; u < kUniformCount; ++u) program.uniforms[u] = emscripten_glGetUniformLocation(id, kUniformNames[u]);
  emscripten_glUseProgram(id);
  gl.usedProgram = id;
  emscripten_glUniform1i(program.uniforms[kUSampler], 0);
  return program;
}

Mat4& Current() {
  return gl.matrixMode == GL_PROJECTION ? gl.projection[gl.projectionTop] : gl.modelview[gl.modelviewTop];
}

void MultiplyCurrent(const Mat4& by) { Current() = Multiply(Current(), by); }

// Says (on the trace) that a call's enumerant is not one this layer knows, and that the call
// does nothing for it.
void Ignored(const char* what, GLenum e) { Trace("web GL: %s 0x%04x unknown, ignored", what, e); }

// While a list is being compiled, adds the call to it and returns true (the call is not run).
bool Record(ListOp::Kind kind, std::initializer_list<float> args = {}, GLenum e = 0) {
  if (!gl.compiling) return false;
  ListOp op{kind, {}, e};
  int i = 0;
  for (float a : args) op.a[i++] = a;
  gl.lists[gl.compiling].push_back(op);
  return true;
}

// The state a draw of `mode` (GL_TRIANGLES, GL_LINES or GL_POINTS) reads now.
void Snapshot(GLenum mode, DrawState* s) {
  std::memset(s, 0, sizeof *s);
  const Mat4& mv = gl.modelview[gl.modelviewTop];
  std::memcpy(s->modelview, mv.m, sizeof s->modelview);
  std::memcpy(s->projection, gl.projection[gl.projectionTop].m, sizeof s->projection);
  if (gl.lighting) {
    s->lighting = 1;
    for (int i = 0; i < kLights; ++i)
      if (gl.lights[i].on) s->lights[i] = gl.lights[i];
    std::memcpy(s->materialAmbient, gl.materialAmbient, sizeof s->materialAmbient);
    std::memcpy(s->materialDiffuse, gl.materialDiffuse, sizeof s->materialDiffuse);
    std::memcpy(s->materialSpecular, gl.materialSpecular, sizeof s->materialSpecular);
    std::memcpy(s->materialEmission, gl.materialEmission, sizeof s->materialEmission);
    s->shininess = gl.shininess;
    std::memcpy(s->modelAmbient, gl.modelAmbient, sizeof s->modelAmbient);
  }
  if (gl.fog) {
    s->fog = gl.fogMode == GL_LINEAR ? 1 : gl.fogMode == GL_EXP ? 2 : 3;
    s->fogParams[0] = gl.fogStart;
    s->fogParams[1] = gl.fogEnd;
    s->fogParams[2] = gl.fogDensity;
    std::memcpy(s->fogColour, gl.fogColour, sizeof s->fogColour);
  }
  if (gl.texture2d && gl.boundTexture != 0) {
    auto format = gl.textureFormats.find(gl.boundTexture);
    s->texture = format != gl.textureFormats.end() && format->second == GL_ALPHA ? 2 : 1;
  }
  s->pointSize = gl.pointSize;
  s->pointSmooth = mode == GL_POINTS && gl.pointSmooth ? 1 : 0;
}

bool Differ(const void* a, const void* b, size_t size) { return std::memcmp(a, b, size) != 0; }

// Gives `program` the uniforms of `s` that differ from what it holds.
void Uniforms(Program& program, const DrawState& s) {
  DrawState& last = program.last;
  const bool all = !program.loaded;
  const GLint* u = program.uniforms;
  const bool modelview = all || Differ(s.modelview, last.modelview, sizeof s.modelview);
  if (modelview) emscripten_glUniformMatrix4fv(u[kUModelview], 1, GL_FALSE, s.modelview);
  if (all || Differ(s.projection, last.projection, sizeof s.projection))
    emscripten_glUniformMatrix4fv(u[kUProjection], 1, GL_FALSE, s.projection);
  if (s.lighting) {
    if (modelview) {
      Mat4 mv;
      std::memcpy(mv.m, s.modelview, sizeof mv.m);
      float normal[9];
      NormalMatrix(mv, normal);
      emscripten_glUniformMatrix3fv(u[kUNormalMatrix], 1, GL_FALSE, normal);
    }
    if (all || Differ(s.lights, last.lights, sizeof s.lights)) {
      float ambient[4 * kLights], diffuse[4 * kLights], specular[4 * kLights], position[4 * kLights],
          spotDirection[4 * kLights], spot[4 * kLights], attenuation[3 * kLights];
      for (int i = 0; i < kLights; ++i) {
        const Light& l = s.lights[i];
        std::memcpy(ambient + 4 * i, l.ambient, sizeof l.ambient);
        std::memcpy(diffuse + 4 * i, l.diffuse, sizeof l.diffuse);
        std::memcpy(specular + 4 * i, l.specular, sizeof l.specular);
        std::memcpy(position + 4 * i, l.position, sizeof l.position);
        std::memcpy(spotDirection + 4 * i, l.spotDirection, 3 * sizeof(float));
        spotDirection[4 * i + 3] = std::cos(l.spotCutoff * 3.14159265358979f / 180.0f);
        spot[4 * i] = l.spotExponent;
        spot[4 * i + 1] = spot[4 * i + 2] = spot[4 * i + 3] = 0.0f;
        std::memcpy(attenuation + 3 * i, l.attenuation, sizeof l.attenuation);
      }
      emscripten_glUniform4fv(u[kULightAmbient], kLights, ambient);
      emscripten_glUniform4fv(u[kULightDiffuse], kLights, diffuse);
      emscripten_glUniform4fv(u[kULightSpecular], kLights, specular);
      emscripten_glUniform4fv(u[kULightPosition], kLights, position);
      emscripten_glUniform4fv(u[kULightSpotDirection], kLights, spotDirection);
      emscripten_glUniform4fv(u[kULightSpot], kLights, spot);
      emscripten_glUniform3fv(u[kULightAttenuation], kLights, attenuation);
    }
    const size_t material = offsetof(DrawState, modelAmbient) + sizeof s.modelAmbient - offsetof(DrawState, materialAmbient);
    if (all || Differ(s.materialAmbient, last.materialAmbient, material)) {
      emscripten_glUniform4fv(u[kUMaterialAmbient], 1, s.materialAmbient);
      emscripten_glUniform4fv(u[kUMaterialDiffuse], 1, s.materialDiffuse);
      emscripten_glUniform4fv(u[kUMaterialSpecular], 1, s.materialSpecular);
      emscripten_glUniform4fv(u[kUMaterialEmission], 1, s.materialEmission);
      emscripten_glUniform1f(u[kUShininess], s.shininess);
      emscripten_glUniform4fv(u[kUModelAmbient], 1, s.modelAmbient);
    }
  }
  if (s.fog) {
    if (all || Differ(s.fogParams, last.fogParams, sizeof s.fogParams))
      emscripten_glUniform3fv(u[kUFogParams], 1, s.fogParams);
    if (all || Differ(s.fogColour, last.fogColour, sizeof s.fogColour))
      emscripten_glUniform4fv(u[kUFogColour], 1, s.fogColour);
  }
  if (all || s.pointSize != last.pointSize) emscripten_glUniform1f(u[kUPointSize], s.pointSize);
  last = s;
  program.loaded = true;
}

// Draws the gathered batch, if any.
void Settle() {
  Batch& b = gl.batch;
  if (b.vertices.empty()) return;
  Ready();
  Program& program = ProgramFor(ProgramKey(b.state));
  if (gl.usedProgram != program.id) {
    emscripten_glUseProgram(program.id);
    gl.usedProgram = program.id;
  }
  Uniforms(program, b.state);
  if (b.state.texture) emscripten_glActiveTexture(GL_TEXTURE0);
  const uint32_t read = AttributesRead(b.state);
  const int floats = Pack(b.vertices, read, &gl.packed);
  const size_t bytes = gl.packed.size() * sizeof(float);
  RingBuffer& buffer = gl.ring[gl.ringNext];
  gl.ringNext = (gl.ringNext + 1) % kRingBuffers;
  emscripten_glBindVertexArray(gl.vertexArray);
  emscripten_glBindBuffer(GL_ARRAY_BUFFER, buffer.id);
  if (bytes > buffer.capacity) {
    // Room for a little more than this batch, so that one a little larger next time fits too.
    buffer.capacity = std::max<size_t>(bytes + bytes / 4, 64 * 1024);
    emscripten_glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(buffer.capacity), nullptr, GL_STREAM_DRAW);
  }
  emscripten_glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), gl.packed.data());
  const GLsizei stride = floats * static_cast<GLsizei>(sizeof(float));
  size_t offset = 0;
  static constexpr GLint kSizes[4] = {3, 4, 2, 3};
  for (GLuint a = 0; a < 4; ++a) {
    const bool on = (read >> a) & 1u;
    if (on) {
      emscripten_glVertexAttribPointer(a, kSizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
      offset += static_cast<size_t>(kSizes[a]) * sizeof(float);
    }
    if (on == (((gl.arraysOn >> a) & 1u) != 0)) continue;
    if (on) emscripten_glEnableVertexAttribArray(a);
    else emscripten_glDisableVertexAttribArray(a);
  }
  gl.arraysOn = read;
  // NOTE: drawn in parts: Mesa's software vertex pipeline goes over all of a draw's vertices
  // again each time its own buffer of output primitives fills (a profile of the fog landscape
  // showed it as the GPU process's busiest loop), so one draw costs with the square of its size.
  // A part ends on a whole primitive: 768 is a multiple of 2 and of 3.
  constexpr size_t kPart = 768;
  // 16-bit indices where they do, half the bytes to send
  const size_t unit = b.vertices.size() <= 0x10000 ? sizeof(uint16_t) : sizeof(uint32_t);
  if (b.indexed) {
    const void* data = b.indices.data();
    size_t size = b.indices.size() * sizeof(uint32_t);
    if (unit == sizeof(uint16_t)) {
      gl.shortIndices.assign(b.indices.begin(), b.indices.end());
      data = gl.shortIndices.data();
      size = gl.shortIndices.size() * sizeof(uint16_t);
    }
    emscripten_glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer.elements);
    if (size > buffer.elementCapacity) {
      buffer.elementCapacity = std::max<size_t>(size + size / 4, 16 * 1024);
      emscripten_glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(buffer.elementCapacity), nullptr,
                              GL_STREAM_DRAW);
    }
    emscripten_glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(size), data);
  }
  const size_t count = b.indexed ? b.indices.size() : b.vertices.size();
  for (size_t first = 0; first < count; first += kPart) {
    const GLsizei part = static_cast<GLsizei>(std::min(kPart, count - first));
    if (b.indexed)
      emscripten_glDrawElements(b.mode, part, unit == sizeof(uint16_t) ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(first * unit));
    else
      emscripten_glDrawArrays(b.mode, static_cast<GLint>(first), part);
  }
  emscripten_glBindVertexArray(0);
  emscripten_glBindBuffer(GL_ARRAY_BUFFER, 0);
  b.vertices.clear();
  b.indices.clear();
  b.indexed = false;
}

// Adds the primitive just ended (its vertices in gl.vertices) to the batch, as GL_TRIANGLES,
// GL_LINES or GL_POINTS; a batch of other state or another kind is drawn first.
void Gather() {
  const std::vector<Vertex>& v = gl.vertices;
  const size_t n = v.size();
  GLenum mode = gl.primitive;
  const bool polygon = mode == GL_TRIANGLES || mode == GL_TRIANGLE_STRIP || mode == GL_TRIANGLE_FAN ||
                       mode == GL_QUADS || mode == GL_QUAD_STRIP || mode == GL_POLYGON;
  GLenum kind = GL_TRIANGLES;
  if (polygon && gl.polygonMode == GL_LINE) kind = GL_LINES;
  else if (mode == GL_POINTS || (polygon && gl.polygonMode == GL_POINT)) kind = GL_POINTS;
  else if (mode == GL_LINES || mode == GL_LINE_STRIP || mode == GL_LINE_LOOP) kind = GL_LINES;
  DrawState state;
  Snapshot(kind, &state);
  Batch& b = gl.batch;
  if (!b.vertices.empty() && (b.mode != kind || Differ(&b.state, &state, sizeof state))) Settle();
  if (b.vertices.empty()) {
    b.mode = kind;
    b.state = state;
  }
  std::vector<Vertex>& out = b.vertices;
  auto put = [&](size_t k) { out.push_back(v[k]); };
  auto edge = [&](size_t a, size_t c) { put(a), put(c); };
  // Corners shared: each vertex once, the triangles by index.
  const bool byIndex = kind == GL_TRIANGLES && (b.indexed || mode != GL_TRIANGLES);
  if (byIndex && !b.indexed) {
    b.indices.resize(out.size());
    std::iota(b.indices.begin(), b.indices.end(), 0u);
    b.indexed = true;
  }
  const uint32_t base = static_cast<uint32_t>(out.size());
  if (byIndex) out.insert(out.end(), v.begin(), v.end());
  auto triangle = [&](size_t a, size_t c, size_t d) {
    if (!byIndex) {
      put(a), put(c), put(d);
      return;
    }
    for (size_t k : {a, c, d}) b.indices.push_back(base + static_cast<uint32_t>(k));
  };
  if (kind == GL_POINTS) {
    for (size_t i = 0; i < n; ++i) put(i);
  } else if (kind == GL_LINES && !polygon) {
    // The outline of each polygon is below; these are the line primitives.
    if (mode == GL_LINES) {
      for (size_t i = 0; i + 1 < n; i += 2) edge(i, i + 1);
    } else if (n >= 2) {
      for (size_t i = 0; i + 1 < n; ++i) edge(i, i + 1);
      if (mode == GL_LINE_LOOP) edge(n - 1, 0);
    }
  } else if (kind == GL_LINES) {
    // The outline of each polygon, as the desktop pipeline draws it in line mode.
    switch (mode) {
      case GL_TRIANGLES:
        for (size_t i = 0; i + 2 < n; i += 3) edge(i, i + 1), edge(i + 1, i + 2), edge(i + 2, i);
        break;
      case GL_TRIANGLE_STRIP:
        for (size_t i = 0; i + 2 < n; ++i) edge(i, i + 1), edge(i + 1, i + 2), edge(i + 2, i);
        break;
      case GL_TRIANGLE_FAN:
        for (size_t i = 1; i + 1 < n; ++i) edge(0, i), edge(i, i + 1), edge(i + 1, 0);
        break;
      case GL_QUADS:
        for (size_t i = 0; i + 3 < n; i += 4) edge(i, i + 1), edge(i + 1, i + 2), edge(i + 2, i + 3), edge(i + 3, i);
        break;
      case GL_QUAD_STRIP:
        for (size_t i = 0; i + 3 < n; i += 2) edge(i, i + 1), edge(i + 1, i + 3), edge(i + 3, i + 2), edge(i + 2, i);
        break;
      case GL_POLYGON:
        for (size_t i = 0; i < n; ++i) edge(i, (i + 1) % n);
        break;
      default: break;
    }
  } else {
    // Filled: each triangle with its corners in the order GL takes them from the primitive
    // (a strip's odd triangles begin with the second corner; a quad is two triangles sharing
    // its first and third corners; a polygon is a fan).
    switch (mode) {
      case GL_TRIANGLES:
        for (size_t i = 0; i + 2 < n; i += 3) triangle(i, i + 1, i + 2);
        break;
      case GL_TRIANGLE_STRIP:
      case GL_QUAD_STRIP:
        for (size_t i = 0; i + 2 < n; ++i) {
          if (i & 1) triangle(i + 1, i, i + 2);
          else triangle(i, i + 1, i + 2);
        }
        break;
      case GL_TRIANGLE_FAN:
      case GL_POLYGON:
        for (size_t i = 1; i + 1 < n; ++i) triangle(0, i, i + 1);
        break;
      case GL_QUADS:
        for (size_t i = 0; i + 3 < n; i += 4) triangle(i, i + 1, i + 2), triangle(i, i + 2, i + 3);
        break;
      default: break;
    }
  }
  gl.vertices.clear();
}

bool FixedCap(GLenum cap, bool on) {
  if (cap == GL_SCISSOR_TEST) gl.scissor = on;  // noted, and WebGL does it too
  if (cap >= GL_LIGHT0 && cap < GL_LIGHT0 + kLights) {
    gl.lights[cap - GL_LIGHT0].on = on ? 1 : 0;
    return true;
  }
  switch (cap) {
    case GL_LIGHTING: gl.lighting = on; return true;
    case GL_FOG: gl.fog = on; return true;
    case GL_TEXTURE_2D: gl.texture2d = on; return true;
    case GL_POINT_SMOOTH: gl.pointSmooth = on; return true;
    default: return false;
  }
}

// Passes a switch on to WebGL: a change draws the batch first (it was gathered under the old).
void WebCap(GLenum cap, bool on) {
  auto known = gl.caps.find(cap);
  if (known != gl.caps.end() && known->second == on) return;
  Settle();
  gl.caps[cap] = on;
  if (on) emscripten_glEnable(cap);
  else emscripten_glDisable(cap);
}

void CallList(GLuint list);

}  // namespace

extern "C" {

// --- state ------------------------------------------------------------------------------------
void glEnable(GLenum cap) {
  if (!FixedCap(cap, true)) WebCap(cap, true);
}
void glDisable(GLenum cap) {
  if (!FixedCap(cap, false)) WebCap(cap, false);
}
GLboolean glIsEnabled(GLenum cap) {
  if (cap >= GL_LIGHT0 && cap < GL_LIGHT0 + kLights) return gl.lights[cap - GL_LIGHT0].on;
  switch (cap) {
    case GL_LIGHTING: return gl.lighting;
    case GL_FOG: return gl.fog;
    case GL_TEXTURE_2D: return gl.texture2d;
    case GL_POINT_SMOOTH: return gl.pointSmooth;
    default: {
      auto known = gl.caps.find(cap);
      return known != gl.caps.end() ? known->second : emscripten_glIsEnabled(cap);
    }
  }
}
void glHint(GLenum target, GLenum mode) {
  // Only the hints WebGL knows reach it; the fixed-function ones have nothing to steer here.
  if (target == GL_GENERATE_MIPMAP_HINT || target == GL_FRAGMENT_SHADER_DERIVATIVE_HINT) emscripten_glHint(target, mode);
}
void glScissor(GLint x, GLint y, GLsizei width, GLsizei height) {
  Settle();
  gl.scissorBox[0] = x;
  gl.scissorBox[1] = y;
  gl.scissorBox[2] = width;
  gl.scissorBox[3] = height;
  emscripten_glScissor(x, y, width, height);
}
void glShadeModel(GLenum) {}  // smooth shading only: the show never asks for flat
void glPolygonMode(GLenum, GLenum mode) { gl.polygonMode = mode; }
void glPointSize(GLfloat size) { gl.pointSize = size; }
void glClearDepth(GLclampd depth) { emscripten_glClearDepthf(static_cast<GLfloat>(depth)); }

// WebGL's own state and the calls that draw, read or show: each draws the batch first, which
// was gathered under what was set before.
void glBlendFunc(GLenum sfactor, GLenum dfactor) {
  if (gl.blend[0] == sfactor && gl.blend[1] == dfactor) return;
  Settle();
  gl.blend[0] = sfactor;
  gl.blend[1] = dfactor;
  emscripten_glBlendFunc(sfactor, dfactor);
}
void glDepthFunc(GLenum func) {
  if (gl.depthFunc == func) return;
  Settle();
  gl.depthFunc = func;
  emscripten_glDepthFunc(func);
}
void glLineWidth(GLfloat width) {
  if (gl.lineWidth == width) return;
  Settle();
  gl.lineWidth = width;
  emscripten_glLineWidth(width);
}
void glDepthMask(GLboolean flag) {
  Settle();
  emscripten_glDepthMask(flag);
}
void glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) {
  Settle();
  emscripten_glColorMask(red, green, blue, alpha);
}
void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  Settle();
  emscripten_glViewport(x, y, width, height);
}
void glClear(GLbitfield mask) {
  Settle();
  emscripten_glClear(mask);
}
void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels) {
  Settle();
  emscripten_glReadPixels(x, y, width, height, format, type, pixels);
}
void glFinish() {
  Settle();
  emscripten_glFinish();
}
void glFlush() {
  Settle();
  emscripten_glFlush();
}
void glTexParameteri(GLenum target, GLenum pname, GLint param) {
  Settle();
  emscripten_glTexParameteri(target, pname, param);
}
void glDeleteTextures(GLsizei n, const GLuint* textures) {
  Settle();
  emscripten_glDeleteTextures(n, textures);
}

void glGetIntegerv(GLenum pname, GLint* data) {
  switch (pname) {
    case GL_MATRIX_MODE: *data = static_cast<GLint>(gl.matrixMode); return;
    default: Settle(); emscripten_glGetIntegerv(pname, data);
  }
}
void glGetFloatv(GLenum pname, GLfloat* data) {
  Ready();
  switch (pname) {
    case GL_MODELVIEW_MATRIX: std::memcpy(data, gl.modelview[gl.modelviewTop].m, 16 * sizeof(float)); return;
    case GL_PROJECTION_MATRIX: std::memcpy(data, gl.projection[gl.projectionTop].m, 16 * sizeof(float)); return;
    default: Settle(); emscripten_glGetFloatv(pname, data);
  }
}

// --- textures ---------------------------------------------------------------------------------
void glBindTexture(GLenum target, GLuint texture) {
  if (Record(ListOp::kBindTexture, {static_cast<float>(texture)}, target)) return;
  if (texture == gl.boundTexture) return;
  Settle();
  gl.boundTexture = texture;
  emscripten_glBindTexture(target, texture);
}
void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                  GLenum format, GLenum type, const void* pixels) {
  // WebGL wants the unsized internal format to be the pixel format itself.
  if (type == GL_UNSIGNED_BYTE && (format == GL_RGB || format == GL_RGBA || format == GL_ALPHA ||
                                   format == GL_LUMINANCE || format == GL_LUMINANCE_ALPHA))
    internalFormat = static_cast<GLint>(format);
  Settle();
  if (level == 0) gl.textureFormats[gl.boundTexture] = format;
  if (level == 0) gl.textureWidths[gl.boundTexture] = width;
  emscripten_glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}

// WebGL has no query of a level's size: the width of level 0 as uploaded, 0 when none was.
void glGetTexLevelParameteriv(GLenum, GLint level, GLenum pname, GLint* params) {
  auto width = gl.textureWidths.find(gl.boundTexture);
  const bool known = level == 0 && pname == GL_TEXTURE_WIDTH && width != gl.textureWidths.end();
  *params = known ? static_cast<GLint>(width->second) : 0;
}

// --- matrices ---------------------------------------------------------------------------------
void glMatrixMode(GLenum mode) {
  Ready();
  gl.matrixMode = mode;
}
void glLoadIdentity() {
  Ready();
  Current() = Identity();
}
void glLoadMatrixf(const GLfloat* m) {
  Ready();
  std::memcpy(Current().m, m, 16 * sizeof(float));
}
void glMultMatrixf(const GLfloat* m) {
  Ready();
  if (gl.compiling) {
    ListOp op{ListOp::kMultMatrix, {}, 0};
    std::memcpy(op.a, m, sizeof op.a);
    gl.lists[gl.compiling].push_back(op);
    return;
  }
  Mat4 by;
  std::memcpy(by.m, m, sizeof by.m);
  MultiplyCurrent(by);
}
void glPushMatrix() {
  Ready();
  if (Record(ListOp::kPushMatrix)) return;
  if (gl.matrixMode == GL_PROJECTION) {
    if (gl.projectionTop + 1 < kProjectionDepth) {
      gl.projection[gl.projectionTop + 1] = gl.projection[gl.projectionTop];
      ++gl.projectionTop;
    } else {
      Trace("web GL: glPushMatrix beyond the projection stack's %d entries ignored", kProjectionDepth);
    }
  } else if (gl.modelviewTop + 1 < kModelviewDepth) {
    gl.modelview[gl.modelviewTop + 1] = gl.modelview[gl.modelviewTop];
    ++gl.modelviewTop;
  } else {
    Trace("web GL: glPushMatrix beyond the model-view stack's %d entries ignored", kModelviewDepth);
  }
}
void glPopMatrix() {
  Ready();
  if (Record(ListOp::kPopMatrix)) return;
  if (gl.matrixMode == GL_PROJECTION) {
    if (gl.projectionTop > 0) --gl.projectionTop;
  } else if (gl.modelviewTop > 0) {
    --gl.modelviewTop;
  }
}
void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
  Ready();
  if (Record(ListOp::kTranslate, {x, y, z})) return;
  Mat4 t = Identity();
  t.m[12] = x;
  t.m[13] = y;
  t.m[14] = z;
  MultiplyCurrent(t);
}
void glTranslated(GLdouble x, GLdouble y, GLdouble z) {
  glTranslatef(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}
void glScalef(GLfloat x, GLfloat y, GLfloat z) {
  Ready();
  if (Record(ListOp::kScale, {x, y, z})) return;
  Mat4 s = Identity();
  s.m[0] = x;
  s.m[5] = y;
  s.m[10] = z;
  MultiplyCurrent(s);
}
void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
  Ready();
  if (Record(ListOp::kRotate, {angle, x, y, z})) return;
  const float length = std::sqrt(x * x + y * y + z * z);
  if (length == 0.0f) return;
  x /= length;
  y /= length;
  z /= length;
  const float a = angle * 3.14159265358979f / 180.0f;
  const float c = std::cos(a), s = std::sin(a), k = 1.0f - c;
  Mat4 r = Identity();
  r.m[0] = x * x * k + c;
  r.m[1] = y * x * k + z * s;
  r.m[2] = x * z * k - y * s;
  r.m[4] = x * y * k - z * s;
  r.m[5] = y * y * k + c;
  r.m[6] = y * z * k + x * s;
  r.m[8] = x * z * k + y * s;
  r.m[9] = y * z * k - x * s;
  r.m[10] = z * z * k + c;
  MultiplyCurrent(r);
}
void glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble nearVal, GLdouble farVal) {
  Ready();
  Mat4 o = Identity();
  o.m[0] = static_cast<float>(2.0 / (right - left));
  o.m[5] = static_cast<float>(2.0 / (top - bottom));
  o.m[10] = static_cast<float>(-2.0 / (farVal - nearVal));
  o.m[12] = static_cast<float>(-(right + left) / (right - left));
  o.m[13] = static_cast<float>(-(top + bottom) / (top - bottom));
  o.m[14] = static_cast<float>(-(farVal + nearVal) / (farVal - nearVal));
  MultiplyCurrent(o);
}
void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
  Ready();
  const double radians = fovy / 2.0 * 3.14159265358979323846 / 180.0;
  const double deltaZ = zFar - zNear;
  const double sine = std::sin(radians);
  if (deltaZ == 0.0 || sine == 0.0 || aspect == 0.0) return;
  const double cotangent = std::cos(radians) / sine;
  Mat4 p = Identity();
  p.m[0] = static_cast<float>(cotangent / aspect);
  p.m[5] = static_cast<float>(cotangent);
  p.m[10] = static_cast<float>(-(zFar + zNear) / deltaZ);
  p.m[11] = -1.0f;
  p.m[14] = static_cast<float>(-2.0 * zNear * zFar / deltaZ);
  p.m[15] = 0.0f;
  MultiplyCurrent(p);
}

// --- lights, material, fog --------------------------------------------------------------------
void glLightfv(GLenum light, GLenum pname, const GLfloat* params) {
  Ready();
  if (light < GL_LIGHT0 || light >= GL_LIGHT0 + kLights) return Ignored("glLightfv light", light);
  Light& l = gl.lights[light - GL_LIGHT0];
  switch (pname) {
    case GL_AMBIENT: std::memcpy(l.ambient, params, 4 * sizeof(float)); break;
    case GL_DIFFUSE: std::memcpy(l.diffuse, params, 4 * sizeof(float)); break;
    case GL_SPECULAR: std::memcpy(l.specular, params, 4 * sizeof(float)); break;
    case GL_POSITION: Transform(gl.modelview[gl.modelviewTop], params, l.position); break;
    case GL_SPOT_DIRECTION: {
      const float direction[4] = {params[0], params[1], params[2], 0.0f};
      Transform(gl.modelview[gl.modelviewTop], direction, l.spotDirection);
      break;
    }
    default: glLightf(light, pname, params[0]);
  }
}
void glLightf(GLenum light, GLenum pname, GLfloat param) {
  if (light < GL_LIGHT0 || light >= GL_LIGHT0 + kLights) return Ignored("glLightf light", light);
  Light& l = gl.lights[light - GL_LIGHT0];
  switch (pname) {
    case GL_SPOT_EXPONENT: l.spotExponent = param; break;
    case GL_SPOT_CUTOFF: l.spotCutoff = param; break;
    case GL_CONSTANT_ATTENUATION: l.attenuation[0] = param; break;
    case GL_LINEAR_ATTENUATION: l.attenuation[1] = param; break;
    case GL_QUADRATIC_ATTENUATION: l.attenuation[2] = param; break;
    default: Ignored("glLightf parameter", pname); break;
  }
}
void glMaterialfv(GLenum, GLenum pname, const GLfloat* params) {
  switch (pname) {
    case GL_AMBIENT: std::memcpy(gl.materialAmbient, params, 4 * sizeof(float)); break;
    case GL_DIFFUSE: std::memcpy(gl.materialDiffuse, params, 4 * sizeof(float)); break;
    case GL_AMBIENT_AND_DIFFUSE:
      std::memcpy(gl.materialAmbient, params, 4 * sizeof(float));
      std::memcpy(gl.materialDiffuse, params, 4 * sizeof(float));
      break;
    case GL_SPECULAR: std::memcpy(gl.materialSpecular, params, 4 * sizeof(float)); break;
    case GL_EMISSION: std::memcpy(gl.materialEmission, params, 4 * sizeof(float)); break;
    case GL_SHININESS: gl.shininess = params[0]; break;
    default: Ignored("glMaterialfv parameter", pname); break;
  }
}
void glMaterialf(GLenum face, GLenum pname, GLfloat param) { glMaterialfv(face, pname, &param); }
void glFogf(GLenum pname, GLfloat param) {
  switch (pname) {
    case GL_FOG_MODE: gl.fogMode = static_cast<GLint>(param); break;
    case GL_FOG_DENSITY: gl.fogDensity = param; break;
    case GL_FOG_START: gl.fogStart = param; break;
    case GL_FOG_END: gl.fogEnd = param; break;
    default: Ignored("glFogf parameter", pname); break;
  }
}
void glFogi(GLenum pname, GLint param) {
  if (pname == GL_FOG_MODE) gl.fogMode = param;
  else glFogf(pname, static_cast<GLfloat>(param));
}
void glFogfv(GLenum pname, const GLfloat* params) {
  if (pname == GL_FOG_COLOR) std::memcpy(gl.fogColour, params, 4 * sizeof(float));
  else glFogf(pname, params[0]);
}

// --- immediate mode ---------------------------------------------------------------------------
void glBegin(GLenum mode) {
  if (Record(ListOp::kBegin, {}, mode)) return;
  gl.inBegin = true;
  gl.primitive = mode;
  gl.vertices.clear();
}
void glEnd() {
  if (Record(ListOp::kEnd)) return;
  gl.inBegin = false;
  Gather();
}
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
  if (Record(ListOp::kVertex, {x, y, z})) return;
  if (!gl.inBegin) return;
  Vertex v;
  v.position[0] = x;
  v.position[1] = y;
  v.position[2] = z;
  std::memcpy(v.colour, gl.colour, sizeof v.colour);
  std::memcpy(v.tex, gl.tex, sizeof v.tex);
  std::memcpy(v.normal, gl.normal, sizeof v.normal);
  gl.vertices.push_back(v);
}
void glVertex2i(GLint x, GLint y) { glVertex3f(static_cast<float>(x), static_cast<float>(y), 0.0f); }
void glTexCoord2f(GLfloat s, GLfloat t) {
  if (Record(ListOp::kTexCoord, {s, t})) return;
  gl.tex[0] = s;
  gl.tex[1] = t;
}
void glTexCoord2d(GLdouble s, GLdouble t) { glTexCoord2f(static_cast<float>(s), static_cast<float>(t)); }
void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
  if (Record(ListOp::kColour, {r, g, b, a})) return;
  gl.colour[0] = r;
  gl.colour[1] = g;
  gl.colour[2] = b;
  gl.colour[3] = a;
}
void glColor3f(GLfloat r, GLfloat g, GLfloat b) { glColor4f(r, g, b, 1.0f); }
void glNormal3f(GLfloat x, GLfloat y, GLfloat z) {
  if (Record(ListOp::kNormal, {x, y, z})) return;
  gl.normal[0] = x;
  gl.normal[1] = y;
  gl.normal[2] = z;
}

// --- display lists ----------------------------------------------------------------------------
GLuint glGenLists(GLsizei range) {
  if (range <= 0) return 0;
  const GLuint first = gl.nextList;
  gl.nextList += static_cast<GLuint>(range);
  for (GLsizei i = 0; i < range; ++i) gl.lists[first + static_cast<GLuint>(i)];
  return first;
}
void glNewList(GLuint list, GLenum) {  // GL_COMPILE: the show never executes while compiling
  if (gl.compiling) {
    Trace("web GL: glNewList(%u) inside list %u ignored", list, gl.compiling);
    return;
  }
  if (list == 0) return;
  gl.compiling = list;
  gl.lists[list].clear();
}
void glEndList() { gl.compiling = 0; }
void glDeleteLists(GLuint list, GLsizei range) {
  for (GLsizei i = 0; i < range; ++i) gl.lists.erase(list + static_cast<GLuint>(i));
}
void glListBase(GLuint base) { gl.listBase = base; }
void glCallLists(GLsizei n, GLenum type, const GLvoid* lists) {
  for (GLsizei i = 0; i < n; ++i) {
    GLuint offset = 0;
    switch (type) {
      case GL_UNSIGNED_BYTE: offset = static_cast<const GLubyte*>(lists)[i]; break;
      case GL_BYTE: offset = static_cast<GLuint>(static_cast<const GLbyte*>(lists)[i]); break;
      case GL_UNSIGNED_SHORT: offset = static_cast<const GLushort*>(lists)[i]; break;
      case GL_UNSIGNED_INT: offset = static_cast<const GLuint*>(lists)[i]; break;
      case GL_INT: offset = static_cast<GLuint>(static_cast<const GLint*>(lists)[i]); break;
      default: return Ignored("glCallLists type", type);
    }
    CallList(gl.listBase + offset);
  }
}

}  // extern "C"

namespace {

void CallList(GLuint list) {
  auto found = gl.lists.find(list);
  if (found == gl.lists.end() || list == gl.compiling) return;
  // NOTE: no list is compiled while one runs (the show compiles its lists once, up front), and
  // a std::map keeps its elements in place as it grows.
  const std::vector<ListOp>& ops = found->second;
  for (const ListOp& op : ops) {
    switch (op.kind) {
      case ListOp::kBegin: glBegin(op.e); break;
      case ListOp::kEnd: glEnd(); break;
      case ListOp::kVertex: glVertex3f(op.a[0], op.a[1], op.a[2]); break;
      case ListOp::kTexCoord: glTexCoord2f(op.a[0], op.a[1]); break;
      case ListOp::kColour: glColor4f(op.a[0], op.a[1], op.a[2], op.a[3]); break;
      case ListOp::kNormal: glNormal3f(op.a[0], op.a[1], op.a[2]); break;
      case ListOp::kTranslate: glTranslatef(op.a[0], op.a[1], op.a[2]); break;
      case ListOp::kRotate: glRotatef(op.a[0], op.a[1], op.a[2], op.a[3]); break;
      case ListOp::kScale: glScalef(op.a[0], op.a[1], op.a[2]); break;
      case ListOp::kMultMatrix: glMultMatrixf(op.a); break;
      case ListOp::kPushMatrix: glPushMatrix(); break;
      case ListOp::kPopMatrix: glPopMatrix(); break;
      case ListOp::kBindTexture: glBindTexture(op.e, static_cast<GLuint>(op.a[0])); break;
    }
  }
}

}  // namespace

void WebGlResetState() { gl = State{}; }

void WebGlEndFrame() {
  Settle();
  gl.usedProgram = 0;  // others may draw with their own between frames (the launcher)
}

