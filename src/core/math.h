// Vector and matrix math: whole-degree sine and cosine tables, 4x4 matrices in OpenGL element
// order (translation in elements 12..14) and the triangle normal. Owns the two trig tables.
#pragma once
#include <cstdint>

struct Vec3 {
  float x, y, z;
};

// Sixteen floats, column after column, handed unchanged to glMultMatrixf.
struct Matrix {
  float m[16];
};

// Entry i holds cos / sin of i degrees. Filled once by BuildTrigTables, read-only afterwards.
struct TrigTables {
  float CosTable[360];
  float SinTable[360];
};

extern TrigTables trig;

// Fills both tables (double precision, stored as float). Also the reset for tests.
void BuildTrigTables();

// Table index of a signed whole-degree angle: a negative angle gets 360 added once.
// NOTE: angles outside -360..359 are reduced modulo 360 so they never index outside the tables.
int32_t DegreeIndex(int16_t angle);
float SinDegrees(int16_t angle);
float CosDegrees(int16_t angle);

void MatrixIdentity(Matrix* m);
// Rotation from the sines and cosines of three angles (not the angles themselves).
void MatrixRotation(Matrix* m, float sx, float sy, float sz, float cx, float cy, float cz);
// MatrixRotation with the table values of three whole-degree angles.
void MatrixRotationDegrees(Matrix* m, int16_t ax, int16_t ay, int16_t az);
// out[4i+j] = sum a[4i+k] * b[4k+j]: as OpenGL applies it, b acts after a.
// NOTE: out may be a; it may also be b here (the product goes through a temporary).
void MatrixMultiply(Matrix* out, const Matrix* a, const Matrix* b);
// out[4i+j] = sum b[4i+k] * a[4k+j]: as OpenGL applies it, b acts before a.
void MatrixPreMultiply(Matrix* out, const Matrix* a, const Matrix* b);

// (p1 - p0) x (p2 - p0), not normalised.
void TriangleNormal(float x0, float y0, float z0, float x1, float y1, float z1, float x2, float y2,
                    float z2, float* nx, float* ny, float* nz);
