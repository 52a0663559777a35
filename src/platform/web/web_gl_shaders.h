// The web GL layer's programs: a vertex shader that does the fixed-function pipeline's
// per-vertex lighting (directional, point and spot lights with attenuation) and a fragment
// shader for texture modulation, round points and linear/exp/exp2 fog. Each program is made for
// one combination of that state (web_gl.cpp puts the #defines in front: the lights that are on
// and their kinds, the fog mode, the texture mode, round points), so that a program does only
// the work its draws need, as a desktop driver's own fixed-function programs do. Only
// web_gl.cpp includes this header.
#pragma once

// clang-format off
inline constexpr const char* kVertexShader = R"(
precision highp float;
in vec4 a_position;
in vec4 a_colour;
in vec2 a_tex;
in vec3 a_normal;
uniform mat4 u_modelview;
uniform mat4 u_projection;
uniform float u_pointSize;
#if LIGHTING
uniform mat3 u_normalMatrix;
uniform vec4 u_lightAmbient[8];
uniform vec4 u_lightDiffuse[8];
uniform vec4 u_lightSpecular[8];
uniform vec4 u_lightPosition[8];
uniform vec4 u_lightSpotDirection[8];   // xyz direction, w cos(cutoff)
uniform vec4 u_lightSpot[8];            // x exponent
uniform vec3 u_lightAttenuation[8];
uniform vec4 u_materialAmbient;
uniform vec4 u_materialDiffuse;
uniform vec4 u_materialSpecular;
uniform vec4 u_materialEmission;
uniform float u_shininess;
uniform vec4 u_modelAmbient;
#endif
out vec4 v_colour;
out vec2 v_tex;
out float v_fogDistance;
#if LIGHTING
// Light i's contribution at eye position v with normal n; `positional` and `spot` are constants
// of the program.
vec3 LightTerm(int i, vec3 n, vec3 v, bool positional, bool spot) {
  vec4 p = u_lightPosition[i];
  vec3 l;
  float attenuation = 1.0;
  if (positional) {
    vec3 d = p.xyz / p.w - v;
    float dist = length(d);
    l = d / max(dist, 1e-20);
    vec3 k = u_lightAttenuation[i];
    attenuation = 1.0 / (k.x + k.y * dist + k.z * dist * dist);
  } else {
    l = normalize(p.xyz);
  }
  if (spot) {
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
  return attenuation * term;
}
#endif
void main() {
  vec4 eye = u_modelview * a_position;
  gl_Position = u_projection * eye;
  gl_PointSize = u_pointSize;
  v_tex = a_tex;
  v_fogDistance = abs(eye.z);
#if LIGHTING
  vec3 n = u_normalMatrix * a_normal;
  vec3 v = eye.xyz / eye.w;
  vec3 c = u_materialEmission.rgb + u_materialAmbient.rgb * u_modelAmbient.rgb;
  LIGHTS
  v_colour = vec4(clamp(c, 0.0, 1.0), clamp(u_materialDiffuse.a, 0.0, 1.0));
#else
  v_colour = a_colour;
#endif
}
)";

inline constexpr const char* kFragmentShader = R"(
precision highp float;
in vec4 v_colour;
in vec2 v_tex;
in float v_fogDistance;
uniform sampler2D u_sampler;
uniform vec3 u_fogParams;    // start, end, density
uniform vec4 u_fogColour;
uniform float u_pointSize;
out vec4 fragColour;
void main() {
  vec4 c = v_colour;
#if TEXTURE == 1
  c *= texture(u_sampler, v_tex);
#elif TEXTURE == 2
  c.a *= texture(u_sampler, v_tex).a;   // an alpha-only picture
#endif
#if POINT_SMOOTH
  float radius = u_pointSize * 0.5;
  float d = length(gl_PointCoord - vec2(0.5)) * u_pointSize;
  float coverage = clamp(radius - d + 0.5, 0.0, 1.0);
  if (coverage <= 0.0) discard;
  c.a *= coverage;
#endif
#if FOG
  float z = v_fogDistance;
  float f;
#if FOG == 1
  f = (u_fogParams.y - z) / (u_fogParams.y - u_fogParams.x);
#elif FOG == 2
  f = exp(-u_fogParams.z * z);
#else
  f = exp(-(u_fogParams.z * z) * (u_fogParams.z * z));
#endif
  f = clamp(f, 0.0, 1.0);
  c.rgb = mix(u_fogColour.rgb, c.rgb, f);
#endif
  fragColour = c;
}
)";
// clang-format on
