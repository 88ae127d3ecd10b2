/*
 * Defines the geometry constants and the 4x4 matrix arithmetic entities use. Matrices keep rows in
 * m_ with the translation in the last column and act on column vectors, so a product A*B applies B
 * first and then A. The default constructor yields the identity, which every factory method starts
 * from before setting its entries.
 */
#include "cad/acge.h"

const AcGeVector3d AcGeVector3d::kXAxis{1, 0, 0};
const AcGeVector3d AcGeVector3d::kYAxis{0, 1, 0};
const AcGeVector3d AcGeVector3d::kZAxis{0, 0, 1};
const AcGePoint3d AcGePoint3d::kOrigin{0, 0, 0};
const AcGeMatrix3d AcGeMatrix3d::kIdentity{};

AcGeVector3d AcGeVector3d::perpVector() const {
  // The arbitrary-axis rule: near the world Z axis, cross with Y; elsewhere cross with Z.
  AcGeVector3d n = normal();
  // Example: for n = (0, 0, 1) both x and y are below 1/64, so the result is Y × Z = (1, 0, 0).
  if (std::fabs(n.x) < 1.0 / 64 && std::fabs(n.y) < 1.0 / 64) return kYAxis.crossProduct(n).normal();
  return kZAxis.crossProduct(n).normal();
}

AcGeMatrix3d::AcGeMatrix3d() {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m_[r][c] = r == c ? 1.0 : 0.0;
}

AcGeMatrix3d AcGeMatrix3d::operator*(const AcGeMatrix3d& b) const {
  AcGeMatrix3d r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += m_[i][k] * b.m_[k][j];
      r.m_[i][j] = s;
    }
  return r;
}

AcGePoint3d AcGeMatrix3d::apply(const AcGePoint3d& p) const {
  // Points take the translation column; the vector overload below leaves it out, so directions and
  // normals are only turned and scaled.
  return {m_[0][0] * p.x + m_[0][1] * p.y + m_[0][2] * p.z + m_[0][3],
          m_[1][0] * p.x + m_[1][1] * p.y + m_[1][2] * p.z + m_[1][3],
          m_[2][0] * p.x + m_[2][1] * p.y + m_[2][2] * p.z + m_[2][3]};
}

AcGeVector3d AcGeMatrix3d::apply(const AcGeVector3d& v) const {
  return {m_[0][0] * v.x + m_[0][1] * v.y + m_[0][2] * v.z,
          m_[1][0] * v.x + m_[1][1] * v.y + m_[1][2] * v.z,
          m_[2][0] * v.x + m_[2][1] * v.y + m_[2][2] * v.z};
}

AcGeScale3d AcGeMatrix3d::columnScales() const {
  // The length of each of the first three columns, that is, how far the matrix stretches each
  // world axis.
  auto col = [&](int c) { return AcGeVector3d(m_[0][c], m_[1][c], m_[2][c]).length(); };
  return {col(0), col(1), col(2)};
}

bool AcGeMatrix3d::isUniformScaledOrthonormal(double tol) const {
  AcGeVector3d c[3];
  for (int i = 0; i < 3; ++i) c[i] = {m_[0][i], m_[1][i], m_[2][i]};
  double s = c[0].length();
  // A zero-length first column means a collapsed matrix, never a uniform scale.
  if (s <= tol) return false;
  for (int i = 0; i < 3; ++i) {
    // Column lengths must match the first within tol times the length, and dot products must
    // vanish within tol times the squared length, so the test stays relative at large scales.
    if (std::fabs(c[i].length() - s) > tol * std::max(1.0, s)) return false;
    for (int j = i + 1; j < 3; ++j)
      if (std::fabs(c[i].dotProduct(c[j])) > tol * std::max(1.0, s * s)) return false;
  }
  return true;
}

double AcGeMatrix3d::det() const {
  // Only the upper 3x3 part counts; a negative result means the matrix mirrors, which hatch
  // transformBy uses to flip arc directions.
  return m_[0][0] * (m_[1][1] * m_[2][2] - m_[1][2] * m_[2][1]) -
         m_[0][1] * (m_[1][0] * m_[2][2] - m_[1][2] * m_[2][0]) +
         m_[0][2] * (m_[1][0] * m_[2][1] - m_[1][1] * m_[2][0]);
}

bool AcGeMatrix3d::isIdentity(double tol) const {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (std::fabs(m_[r][c] - (r == c ? 1.0 : 0.0)) > tol) return false;
  return true;
}

AcGeMatrix3d AcGeMatrix3d::translation(const AcGeVector3d& v) {
  AcGeMatrix3d m;
  m.m_[0][3] = v.x;
  m.m_[1][3] = v.y;
  m.m_[2][3] = v.z;
  return m;
}

AcGeMatrix3d AcGeMatrix3d::scaling(double s, const AcGePoint3d& center) {
  return scaling(AcGeScale3d(s), center);
}

AcGeMatrix3d AcGeMatrix3d::scaling(const AcGeScale3d& s, const AcGePoint3d& center) {
  AcGeMatrix3d m;
  m.m_[0][0] = s.sx;
  m.m_[1][1] = s.sy;
  m.m_[2][2] = s.sz;
  // The offset center·(1 − s) keeps the center fixed: with s = 2 and center x = 1, x = 1 maps to
  // 2·1 + (1 − 2) = 1.
  m.m_[0][3] = center.x * (1 - s.sx);
  m.m_[1][3] = center.y * (1 - s.sy);
  m.m_[2][3] = center.z * (1 - s.sz);
  return m;
}

AcGeMatrix3d AcGeMatrix3d::rotation(double angle, const AcGeVector3d& axis, const AcGePoint3d& center) {
  AcGeVector3d a = axis.normal();
  double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
  AcGeMatrix3d r;
  // Rotation by angle about the unit axis, counterclockwise by the right-hand rule.
  r.m_[0][0] = t * a.x * a.x + c;
  r.m_[0][1] = t * a.x * a.y - s * a.z;
  r.m_[0][2] = t * a.x * a.z + s * a.y;
  r.m_[1][0] = t * a.x * a.y + s * a.z;
  r.m_[1][1] = t * a.y * a.y + c;
  r.m_[1][2] = t * a.y * a.z - s * a.x;
  r.m_[2][0] = t * a.x * a.z - s * a.y;
  r.m_[2][1] = t * a.y * a.z + s * a.x;
  r.m_[2][2] = t * a.z * a.z + c;
  // Read right to left as apply does: move the center to the origin, rotate, then move it back.
  return translation(center.asVector()) * r * translation(-center.asVector());
}

AcGeMatrix3d AcGeMatrix3d::planeToWorld(const AcGeVector3d& normal) {
  AcGeVector3d z = normal.normal();
  AcGeVector3d x = z.perpVector();
  // y = z × x makes the frame right-handed; since perpVector is deterministic, the same normal
  // always yields the same frame, and its columns are the plane's axes in world coordinates, so
  // apply maps plane points into the world.
  AcGeVector3d y = z.crossProduct(x);
  AcGeMatrix3d m;
  const AcGeVector3d cols[3] = {x, y, z};
  for (int c = 0; c < 3; ++c) {
    m.m_[0][c] = cols[c].x;
    m.m_[1][c] = cols[c].y;
    m.m_[2][c] = cols[c].z;
  }
  return m;
}
