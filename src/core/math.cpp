// Vector and matrix math: the whole-degree trig tables, matrix builders and products, and the
// triangle normal. Products and sums are formed in double precision and stored as float.
#include "core/math.h"

#include <cmath>
#include <cstring>

TrigTables trig;

// The angle for entry i is i * pi / 180 radians, so entry 90 holds 1 for sine and a value close to
// 0 for cosine.
void BuildTrigTables() {
  for (int i = 0; i < 360; ++i) {
    double angle = i * 3.141592654 * 0.005555555555555556;
    trig.CosTable[i] = static_cast<float>(std::cos(angle));
    trig.SinTable[i] = static_cast<float>(std::sin(angle));
  }
}

int32_t DegreeIndex(int16_t angle) {
  // C++ % keeps the dividend's sign, hence the correction: -370 gives -10 and then 350, while 725
  // gives 5.
  int32_t i = angle % 360;
  if (i < 0) i += 360;
  return i;
}

float SinDegrees(int16_t angle) { return trig.SinTable[DegreeIndex(angle)]; }
float CosDegrees(int16_t angle) { return trig.CosTable[DegreeIndex(angle)]; }

// Zeroes all sixteen elements, then sets the diagonal elements 0, 5, 10 and 15.
void MatrixIdentity(Matrix* m) {
  std::memset(m->m, 0, sizeof(m->m));
  m->m[0] = m->m[5] = m->m[10] = m->m[15] = 1.0f;
}

// Each product is formed in double and rounded once to float; e[2] takes sy directly. With every
// sine 0 and every cosine 1, the result is the identity.
void MatrixRotation(Matrix* m, float sx, float sy, float sz, float cx, float cy, float cz) {
  const double dsx = sx, dsy = sy, dsz = sz, dcx = cx, dcy = cy, dcz = cz;
  float* e = m->m;
  e[0] = static_cast<float>(dcy * dcz);
  e[1] = static_cast<float>(-dcy * dsz);
  e[2] = sy;
  e[3] = 0.0f;
  e[4] = static_cast<float>(dsx * dsy * dcz + dcx * dsz);
  e[5] = static_cast<float>(dcx * dcz - dsx * dsy * dsz);
  e[6] = static_cast<float>(-dsx * dcy);
  e[7] = 0.0f;
  e[8] = static_cast<float>(dsx * dsz - dcx * dsy * dcz);
  e[9] = static_cast<float>(dcx * dsy * dsz + dsx * dcz);
  e[10] = static_cast<float>(dcx * dcy);
  e[11] = 0.0f;
  e[12] = e[13] = e[14] = 0.0f;
  e[15] = 1.0f;
}

void MatrixRotationDegrees(Matrix* m, int16_t ax, int16_t ay, int16_t az) {
  MatrixRotation(m, SinDegrees(ax), SinDegrees(ay), SinDegrees(az), CosDegrees(ax),
                 CosDegrees(ay), CosDegrees(az));
}

// Each element is the dot product of row i of a with column j of b, summed in double. The results
// go into the temporary r and are copied out only at the end, which is why out may alias either
// input.
void MatrixMultiply(Matrix* out, const Matrix* a, const Matrix* b) {
  float r[16];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += static_cast<double>(a->m[4 * i + k]) * b->m[4 * k + j];
      r[4 * i + j] = static_cast<float>(sum);
    }
  }
  std::memcpy(out->m, r, sizeof(r));
}

// This is MatrixMultiply with the operands swapped, so it gives the same result as
// MatrixMultiply(out, b, a).
void MatrixPreMultiply(Matrix* out, const Matrix* a, const Matrix* b) {
  float r[16];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += static_cast<double>(b->m[4 * i + k]) * a->m[4 * k + j];
      r[4 * i + j] = static_cast<float>(sum);
    }
  }
  std::memcpy(out->m, r, sizeof(r));
}

void TriangleNormal(float x0, float y0, float z0, float x1, float y1, float z1, float x2, float y2,
                    float z2, float* nx, float* ny, float* nz) {
  // The edge vectors are differenced in double before the cross product. For p0 = (0,0,0), p1 =
  // (1,0,0) and p2 = (0,1,0) the normal is (0,0,1); swapping p1 and p2 flips it to (0,0,-1).
  const double ax = static_cast<double>(x1) - x0, ay = static_cast<double>(y1) - y0,
               az = static_cast<double>(z1) - z0;
  const double bx = static_cast<double>(x2) - x0, by = static_cast<double>(y2) - y0,
               bz = static_cast<double>(z2) - z0;
  *nx = static_cast<float>(ay * bz - az * by);
  *ny = static_cast<float>(az * bx - ax * bz);
  *nz = static_cast<float>(ax * by - ay * bx);
}
