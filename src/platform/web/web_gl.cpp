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

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "platform/web/web_gl.h"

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
void emscripten_glGenVertexArrays(GLsizei n, GLuint* arrays);
void emscripten_glBindVertexArray(GLuint array);
void emscripten_glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                      const void* pointer);
void emscripten_glEnableVertexAttribArray(GLuint index);
void emscripten_glDrawArrays(GLenum mode, GLint first, GLsizei count);
void emscripten_glActiveTexture(GLenum texture);
void emscripten_glScissor(GLint x, GLint y, GLsizei width, GLsizei height);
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
  bool on = false;
};

struct Vertex {
  float position[4];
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

struct State {
  bool ready = false;
  GLuint program = 0;
  GLuint buffer = 0;
  GLuint vertexArray = 0;
  // uniform locations
  GLint uModelview = -1, uProjection = -1, uNormalMatrix = -1, uLighting = -1, uLightOn = -1,
        uLightAmbient = -1, uLightDiffuse = -1, uLightSpecular = -1, uLightPosition = -1,
        uLightSpotDirection = -1, uLightSpot = -1, uLightAttenuation = -1, uMaterialAmbient = -1,
        uMaterialDiffuse = -1, uMaterialSpecular = -1, uMaterialEmission = -1, uShininess = -1,
        uModelAmbient = -1, uFog = -1, uFogMode = -1, uFogParams = -1, uFogColour = -1, uTexture = -1,
        uTextureMode = -1, uSampler = -1, uPointSize = -1, uPointSmooth = -1, uPoints = -1;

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

  // the vertex being built
  float colour[4] = {1, 1, 1, 1};
  float tex[2] = {0, 0};
  float normal[3] = {0, 0, 1};
  bool inBegin = false;
  GLenum primitive = GL_TRIANGLES;
  std::vector<Vertex> vertices;
  std::vector<Vertex> scratch;

  // textures: name -> base format of its level 0 (an alpha-only picture modulates differently)
  GLuint boundTexture = 0;
  std::map<GLuint, GLenum> textureFormats;

  // display lists
  std::map<GLuint, std::vector<ListOp>> lists;
  GLuint nextList = 1;
  GLuint compiling = 0;
  GLuint listBase = 0;
};

State gl;

const char* kVertexShader = R"(#version 300 es
precision highp float;
in vec4 a_position;
in vec4 a_colour;
in vec2 a_tex;
in vec3 a_normal;
uniform mat4 u_modelview;
uniform mat4 u_projection;
uniform mat3 u_normalMatrix;
uniform bool u_lighting;
uniform float u_lightOn[8];
uniform vec4 u_lightAmbient[8];
uniform vec4 u_lightDiffuse[8];
uniform vec4 u_lightSpecular[8];
uniform vec4 u_lightPosition[8];
uniform vec4 u_lightSpotDirection[8];   // xyz direction, w cos(cutoff)
uniform vec4 u_lightSpot[8];            // x exponent, y 1 when a spot light
uniform vec3 u_lightAttenuation[8];
uniform vec4 u_materialAmbient;
uniform vec4 u_materialDiffuse;
uniform vec4 u_materialSpecular;
uniform vec4 u_materialEmission;
uniform float u_shininess;
uniform vec4 u_modelAmbient;
uniform float u_pointSize;
out vec4 v_colour;
out vec2 v_tex;
out float v_fogDistance;
void main() {
  vec4 eye = u_modelview * a_position;
  gl_Position = u_projection * eye;
  gl_PointSize = u_pointSize;
  v_tex = a_tex;
  v_fogDistance = abs(eye.z);
  if (!u_lighting) {
    v_colour = a_colour;
    return;
  }
  vec3 n = u_normalMatrix * a_normal;
  vec3 v = eye.xyz / eye.w;
  vec3 c = u_materialEmission.rgb + u_materialAmbient.rgb * u_modelAmbient.rgb;
  for (int i = 0; i < 8; ++i) {
    if (u_lightOn[i] < 0.5) continue;
    vec4 p = u_lightPosition[i];
    vec3 l;
    float attenuation = 1.0;
    if (p.w != 0.0) {
      vec3 d = p.xyz / p.w - v;
      float dist = length(d);
      l = d / max(dist, 1e-20);
      vec3 k = u_lightAttenuation[i];
      attenuation = 1.0 / (k.x + k.y * dist + k.z * dist * dist);
    } else {
      l = normalize(p.xyz);
    }
    if (u_lightSpot[i].y > 0.5) {
      float s = dot(-l, normalize(u_lightSpotDirection[i].xyz));
      attenuation *= s >= u_lightSpotDirection[i].w ? pow(max(s, 0.0), u_lightSpot[i].x) : 0.0;
    }
    float nl = dot(n, l);
    vec3 term = u_materialAmbient.rgb * u_lightAmbient[i].rgb;
    if (nl > 0.0) {
      term += nl * u_materialDiffuse.rgb * u_lightDiffuse[i].rgb;
      vec3 h = normalize(l + vec3(0.0, 0.0, 1.0));
      float nh = max(dot(n, h), 0.0);
      float power = u_shininess == 0.0 ? 1.0 : pow(nh, u_shininess);
      term += power * u_materialSpecular.rgb * u_lightSpecular[i].rgb;
    }
    c += attenuation * term;
  }
  v_colour = vec4(clamp(c, 0.0, 1.0), clamp(u_materialDiffuse.a, 0.0, 1.0));
}
)";

const char* kFragmentShader = R"(#version 300 es
precision highp float;
in vec4 v_colour;
in vec2 v_tex;
in float v_fogDistance;
uniform bool u_texture;
uniform int u_textureMode;   // 0 colour and alpha, 1 alpha only
uniform sampler2D u_sampler;
uniform bool u_fog;
uniform int u_fogMode;       // 0 linear, 1 exp, 2 exp2
uniform vec3 u_fogParams;    // start, end, density
uniform vec4 u_fogColour;
uniform bool u_points;
uniform bool u_pointSmooth;
uniform float u_pointSize;
out vec4 fragColour;
void main() {
  vec4 c = v_colour;
  if (u_texture) {
    vec4 t = texture(u_sampler, v_tex);
    if (u_textureMode == 1) c.a *= t.a; else c *= t;
  }
  if (u_points && u_pointSmooth) {
    float radius = u_pointSize * 0.5;
    float d = length(gl_PointCoord - vec2(0.5)) * u_pointSize;
    float coverage = clamp(radius - d + 0.5, 0.0, 1.0);
    if (coverage <= 0.0) discard;
    c.a *= coverage;
  }
  if (u_fog) {
    float z = v_fogDistance;
    float f;
    if (u_fogMode == 0) f = (u_fogParams.y - z) / (u_fogParams.y - u_fogParams.x);
    else if (u_fogMode == 1) f = exp(-u_fogParams.z * z);
    else f = exp(-(u_fogParams.z * z) * (u_fogParams.z * z));
    f = clamp(f, 0.0, 1.0);
    c.rgb = mix(u_fogColour.rgb, c.rgb, f);
  }
  fragColour = c;
}
)";

GLuint Compile(GLenum type, const char* source) {
  GLuint shader = emscripten_glCreateShader(type);
  emscripten_glShaderSource(shader, 1, &source, nullptr);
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
  GLuint program = emscripten_glCreateProgram();
  emscripten_glAttachShader(program, Compile(GL_VERTEX_SHADER, kVertexShader));
  emscripten_glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kFragmentShader));
  emscripten_glBindAttribLocation(program, 0, "a_position");
  emscripten_glBindAttribLocation(program, 1, "a_colour");
  emscripten_glBindAttribLocation(program, 2, "a_tex");
  emscripten_glBindAttribLocation(program, 3, "a_normal");
  emscripten_glLinkProgram(program);
  GLint ok = 0;
  emscripten_glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    emscripten_glGetProgramInfoLog(program, sizeof log, nullptr, log);
    std::fprintf(stderr, "web GL: the program did not link: %s\n", log);
  }
  gl.program = program;
  auto at = [program](const char* name) { return emscripten_glGetUniformLocation(program, name); };
  gl.uModelview = at("u_modelview");
  gl.uProjection = at("u_projection");
  gl.uNormalMatrix = at("u_normalMatrix");
  gl.uLighting = at("u_lighting");
  gl.uLightOn = at("u_lightOn");
  gl.uLightAmbient = at("u_lightAmbient");
  gl.uLightDiffuse = at("u_lightDiffuse");
  gl.uLightSpecular = at("u_lightSpecular");
  gl.uLightPosition = at("u_lightPosition");
  gl.uLightSpotDirection = at("u_lightSpotDirection");
  gl.uLightSpot = at("u_lightSpot");
  gl.uLightAttenuation = at("u_lightAttenuation");
  gl.uMaterialAmbient = at("u_materialAmbient");
  gl.uMaterialDiffuse = at("u_materialDiffuse");
  gl.uMaterialSpecular = at("u_materialSpecular");
  gl.uMaterialEmission = at("u_materialEmission");
  gl.uShininess = at("u_shininess");
  gl.uModelAmbient = at("u_modelAmbient");
  gl.uFog = at("u_fog");
  gl.uFogMode = at("u_fogMode");
  gl.uFogParams = at("u_fogParams");
  gl.uFogColour = at("u_fogColour");
  gl.uTexture = at("u_texture");
  gl.uTextureMode = at("u_textureMode");
  gl.uSampler = at("u_sampler");
  gl.uPointSize = at("u_pointSize");
  gl.uPointSmooth = at("u_pointSmooth");
  gl.uPoints = at("u_points");
  emscripten_glGenBuffers(1, &gl.buffer);
  emscripten_glGenVertexArrays(1, &gl.vertexArray);
  emscripten_glBindVertexArray(gl.vertexArray);
  emscripten_glBindBuffer(GL_ARRAY_BUFFER, gl.buffer);
  const GLsizei stride = sizeof(Vertex);
  emscripten_glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
  emscripten_glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, colour)));
  emscripten_glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, tex)));
  emscripten_glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
  for (GLuint i = 0; i < 4; ++i) emscripten_glEnableVertexAttribArray(i);
  emscripten_glBindVertexArray(0);
}

Mat4& Current() {
  return gl.matrixMode == GL_PROJECTION ? gl.projection[gl.projectionTop] : gl.modelview[gl.modelviewTop];
}

void MultiplyCurrent(const Mat4& by) { Current() = Multiply(Current(), by); }

// While a list is being compiled, adds the call to it and returns true (the call is not run).
bool Record(ListOp::Kind kind, std::initializer_list<float> args = {}, GLenum e = 0) {
  if (!gl.compiling) return false;
  ListOp op{kind, {}, e};
  int i = 0;
  for (float a : args) op.a[i++] = a;
  gl.lists[gl.compiling].push_back(op);
  return true;
}

void Upload() {
  Ready();
  emscripten_glUseProgram(gl.program);
  const Mat4& mv = gl.modelview[gl.modelviewTop];
  emscripten_glUniformMatrix4fv(gl.uModelview, 1, GL_FALSE, mv.m);
  emscripten_glUniformMatrix4fv(gl.uProjection, 1, GL_FALSE, gl.projection[gl.projectionTop].m);
  emscripten_glUniform1i(gl.uLighting, gl.lighting ? 1 : 0);
  if (gl.lighting) {
    float normal[9];
    NormalMatrix(mv, normal);
    emscripten_glUniformMatrix3fv(gl.uNormalMatrix, 1, GL_FALSE, normal);
    float on[kLights], ambient[4 * kLights], diffuse[4 * kLights], specular[4 * kLights], position[4 * kLights],
        spotDirection[4 * kLights], spot[4 * kLights], attenuation[3 * kLights];
    for (int i = 0; i < kLights; ++i) {
      const Light& l = gl.lights[i];
      on[i] = l.on ? 1.0f : 0.0f;
      std::memcpy(ambient + 4 * i, l.ambient, sizeof l.ambient);
      std::memcpy(diffuse + 4 * i, l.diffuse, sizeof l.diffuse);
      std::memcpy(specular + 4 * i, l.specular, sizeof l.specular);
      std::memcpy(position + 4 * i, l.position, sizeof l.position);
      std::memcpy(spotDirection + 4 * i, l.spotDirection, 3 * sizeof(float));
      spotDirection[4 * i + 3] = std::cos(l.spotCutoff * 3.14159265358979f / 180.0f);
      spot[4 * i] = l.spotExponent;
      spot[4 * i + 1] = l.spotCutoff != 180.0f ? 1.0f : 0.0f;
      spot[4 * i + 2] = spot[4 * i + 3] = 0.0f;
      std::memcpy(attenuation + 3 * i, l.attenuation, sizeof l.attenuation);
    }
    emscripten_glUniform1fv(gl.uLightOn, kLights, on);
    emscripten_glUniform4fv(gl.uLightAmbient, kLights, ambient);
    emscripten_glUniform4fv(gl.uLightDiffuse, kLights, diffuse);
    emscripten_glUniform4fv(gl.uLightSpecular, kLights, specular);
    emscripten_glUniform4fv(gl.uLightPosition, kLights, position);
    emscripten_glUniform4fv(gl.uLightSpotDirection, kLights, spotDirection);
    emscripten_glUniform4fv(gl.uLightSpot, kLights, spot);
    emscripten_glUniform3fv(gl.uLightAttenuation, kLights, attenuation);
    emscripten_glUniform4fv(gl.uMaterialAmbient, 1, gl.materialAmbient);
    emscripten_glUniform4fv(gl.uMaterialDiffuse, 1, gl.materialDiffuse);
    emscripten_glUniform4fv(gl.uMaterialSpecular, 1, gl.materialSpecular);
    emscripten_glUniform4fv(gl.uMaterialEmission, 1, gl.materialEmission);
    emscripten_glUniform1f(gl.uShininess, gl.shininess);
    emscripten_glUniform4fv(gl.uModelAmbient, 1, gl.modelAmbient);
  }
  emscripten_glUniform1i(gl.uFog, gl.fog ? 1 : 0);
  if (gl.fog) {
    emscripten_glUniform1i(gl.uFogMode, gl.fogMode == GL_LINEAR ? 0 : gl.fogMode == GL_EXP ? 1 : 2);
    const float params[3] = {gl.fogStart, gl.fogEnd, gl.fogDensity};
    emscripten_glUniform3fv(gl.uFogParams, 1, params);
    emscripten_glUniform4fv(gl.uFogColour, 1, gl.fogColour);
  }
  const bool textured = gl.texture2d && gl.boundTexture != 0;
  emscripten_glUniform1i(gl.uTexture, textured ? 1 : 0);
  if (textured) {
    auto format = gl.textureFormats.find(gl.boundTexture);
    emscripten_glUniform1i(gl.uTextureMode, format != gl.textureFormats.end() && format->second == GL_ALPHA ? 1 : 0);
    emscripten_glUniform1i(gl.uSampler, 0);
    emscripten_glActiveTexture(GL_TEXTURE0);
  }
  emscripten_glUniform1f(gl.uPointSize, gl.pointSize);
  emscripten_glUniform1i(gl.uPointSmooth, gl.pointSmooth ? 1 : 0);
}

void Draw(GLenum mode, const std::vector<Vertex>& vertices) {
  if (vertices.empty()) return;
  // A frame confined to one pixel is one nobody sees and whose picture the next frame clears
  // (the show's stepped frames): that pixel is all its draws could change, so they are left
  // out. In a browser each draw is a call out of the program and vertex work on the CPU.
  if (gl.scissor && gl.scissorBox[2] <= 1 && gl.scissorBox[3] <= 1) return;
  Upload();
  emscripten_glUniform1i(gl.uPoints, mode == GL_POINTS ? 1 : 0);
  emscripten_glBindVertexArray(gl.vertexArray);
  emscripten_glBindBuffer(GL_ARRAY_BUFFER, gl.buffer);
  emscripten_glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                          GL_STREAM_DRAW);
  emscripten_glDrawArrays(mode, 0, static_cast<GLsizei>(vertices.size()));
  emscripten_glBindVertexArray(0);
  emscripten_glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// The outline of each polygon of a primitive, as the desktop pipeline draws it in line mode.
void Outline(GLenum mode, const std::vector<Vertex>& v, std::vector<Vertex>* lines) {
  auto edge = [&](size_t a, size_t b) {
    lines->push_back(v[a]);
    lines->push_back(v[b]);
  };
  const size_t n = v.size();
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
}

void Flush() {
  std::vector<Vertex>& v = gl.vertices;
  const GLenum mode = gl.primitive;
  const bool polygon = mode == GL_TRIANGLES || mode == GL_TRIANGLE_STRIP || mode == GL_TRIANGLE_FAN ||
                       mode == GL_QUADS || mode == GL_QUAD_STRIP || mode == GL_POLYGON;
  gl.scratch.clear();
  if (polygon && gl.polygonMode == GL_LINE) {
    Outline(mode, v, &gl.scratch);
    Draw(GL_LINES, gl.scratch);
  } else if (polygon && gl.polygonMode == GL_POINT) {
    Draw(GL_POINTS, v);
  } else if (mode == GL_QUADS) {
    for (size_t i = 0; i + 3 < v.size(); i += 4) {
      const size_t order[6] = {i, i + 1, i + 2, i, i + 2, i + 3};
      for (size_t k : order) gl.scratch.push_back(v[k]);
    }
    Draw(GL_TRIANGLES, gl.scratch);
  } else if (mode == GL_QUAD_STRIP) {
    Draw(GL_TRIANGLE_STRIP, v);
  } else if (mode == GL_POLYGON) {
    Draw(GL_TRIANGLE_FAN, v);
  } else {
    Draw(mode, v);
  }
  v.clear();
}

bool FixedCap(GLenum cap, bool on) {
  if (cap == GL_SCISSOR_TEST) gl.scissor = on;  // noted, and WebGL does it too
  if (cap >= GL_LIGHT0 && cap < GL_LIGHT0 + kLights) {
    gl.lights[cap - GL_LIGHT0].on = on;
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

void CallList(GLuint list);

}  // namespace

extern "C" {

// --- state ------------------------------------------------------------------------------------
void glEnable(GLenum cap) {
  if (!FixedCap(cap, true)) emscripten_glEnable(cap);
}
void glDisable(GLenum cap) {
  if (!FixedCap(cap, false)) emscripten_glDisable(cap);
}
GLboolean glIsEnabled(GLenum cap) {
  if (cap >= GL_LIGHT0 && cap < GL_LIGHT0 + kLights) return gl.lights[cap - GL_LIGHT0].on;
  switch (cap) {
    case GL_LIGHTING: return gl.lighting;
    case GL_FOG: return gl.fog;
    case GL_TEXTURE_2D: return gl.texture2d;
    case GL_POINT_SMOOTH: return gl.pointSmooth;
    default: return emscripten_glIsEnabled(cap);
  }
}
void glHint(GLenum target, GLenum mode) {
  // Only the hints WebGL knows reach it; the fixed-function ones have nothing to steer here.
  if (target == GL_GENERATE_MIPMAP_HINT || target == GL_FRAGMENT_SHADER_DERIVATIVE_HINT) emscripten_glHint(target, mode);
}
void glScissor(GLint x, GLint y, GLsizei width, GLsizei height) {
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

void glGetIntegerv(GLenum pname, GLint* data) {
  switch (pname) {
    case GL_MATRIX_MODE: *data = static_cast<GLint>(gl.matrixMode); return;
    default: emscripten_glGetIntegerv(pname, data);
  }
}
void glGetFloatv(GLenum pname, GLfloat* data) {
  Ready();
  switch (pname) {
    case GL_MODELVIEW_MATRIX: std::memcpy(data, gl.modelview[gl.modelviewTop].m, 16 * sizeof(float)); return;
    case GL_PROJECTION_MATRIX: std::memcpy(data, gl.projection[gl.projectionTop].m, 16 * sizeof(float)); return;
    default: emscripten_glGetFloatv(pname, data);
  }
}

// --- textures ---------------------------------------------------------------------------------
void glBindTexture(GLenum target, GLuint texture) {
  if (Record(ListOp::kBindTexture, {static_cast<float>(texture)}, target)) return;
  gl.boundTexture = texture;
  emscripten_glBindTexture(target, texture);
}
void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                  GLenum format, GLenum type, const void* pixels) {
  // WebGL wants the unsized internal format to be the pixel format itself.
  if (type == GL_UNSIGNED_BYTE && (format == GL_RGB || format == GL_RGBA || format == GL_ALPHA ||
                                   format == GL_LUMINANCE || format == GL_LUMINANCE_ALPHA))
    internalFormat = static_cast<GLint>(format);
  if (level == 0) gl.textureFormats[gl.boundTexture] = format;
  emscripten_glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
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
    }
  } else if (gl.modelviewTop + 1 < kModelviewDepth) {
    gl.modelview[gl.modelviewTop + 1] = gl.modelview[gl.modelviewTop];
    ++gl.modelviewTop;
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
  if (light < GL_LIGHT0 || light >= GL_LIGHT0 + kLights) return;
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
  if (light < GL_LIGHT0 || light >= GL_LIGHT0 + kLights) return;
  Light& l = gl.lights[light - GL_LIGHT0];
  switch (pname) {
    case GL_SPOT_EXPONENT: l.spotExponent = param; break;
    case GL_SPOT_CUTOFF: l.spotCutoff = param; break;
    case GL_CONSTANT_ATTENUATION: l.attenuation[0] = param; break;
    case GL_LINEAR_ATTENUATION: l.attenuation[1] = param; break;
    case GL_QUADRATIC_ATTENUATION: l.attenuation[2] = param; break;
    default: break;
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
    default: break;
  }
}
void glMaterialf(GLenum face, GLenum pname, GLfloat param) { glMaterialfv(face, pname, &param); }
void glFogf(GLenum pname, GLfloat param) {
  switch (pname) {
    case GL_FOG_MODE: gl.fogMode = static_cast<GLint>(param); break;
    case GL_FOG_DENSITY: gl.fogDensity = param; break;
    case GL_FOG_START: gl.fogStart = param; break;
    case GL_FOG_END: gl.fogEnd = param; break;
    default: break;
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
  Flush();
}
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
  if (Record(ListOp::kVertex, {x, y, z})) return;
  if (!gl.inBegin) return;
  Vertex v;
  v.position[0] = x;
  v.position[1] = y;
  v.position[2] = z;
  v.position[3] = 1.0f;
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
  if (list == 0 || gl.compiling) return;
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
      default: return;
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
