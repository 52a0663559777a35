// The web GL layer's one program: a vertex shader that does the fixed-function pipeline's
// per-vertex lighting (directional, point and spot lights with attenuation) and a fragment
// shader for texture modulation, round points and linear/exp/exp2 fog. Only web_gl.cpp
// includes this header.
#pragma once

// clang-format off
inline constexpr const char* kVertexShader = R"(#version 300 es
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

inline constexpr const char* kFragmentShader = R"(#version 300 es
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
// clang-format on
