#pragma once
// Geometry values of the host's interface: points, vectors, scale factors and 4x4 matrices.
//
// Plain values; no state, safe on any thread.

#include <cmath>

struct AcGeVector3d {
  double x = 0, y = 0, z = 0;
  constexpr AcGeVector3d() = default;
  constexpr AcGeVector3d(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

  double length() const { return std::sqrt(x * x + y * y + z * z); }
  AcGeVector3d normal() const {
    double l = length();
    return l > 0 ? AcGeVector3d(x / l, y / l, z / l) : *this;
  }
  double dotProduct(const AcGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
  AcGeVector3d crossProduct(const AcGeVector3d& v) const {
    return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
  }
  // A vector perpendicular to this one (the host's arbitrary-axis rule picks the X axis of a
  // plane from its normal this way).
  AcGeVector3d perpVector() const;
  AcGeVector3d operator+(const AcGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
  AcGeVector3d operator-(const AcGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
  AcGeVector3d operator-() const { return {-x, -y, -z}; }
  AcGeVector3d operator*(double s) const { return {x * s, y * s, z * s}; }
  bool isEqualTo(const AcGeVector3d& v, double tol = 1e-10) const {
    return (*this - v).length() <= tol;
  }
  static const AcGeVector3d kXAxis, kYAxis, kZAxis;
};

struct AcGePoint3d {
  double x = 0, y = 0, z = 0;
  constexpr AcGePoint3d() = default;
  constexpr AcGePoint3d(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

  AcGeVector3d operator-(const AcGePoint3d& p) const { return {x - p.x, y - p.y, z - p.z}; }
  AcGePoint3d operator+(const AcGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
  AcGePoint3d operator-(const AcGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
  AcGeVector3d asVector() const { return {x, y, z}; }
  double distanceTo(const AcGePoint3d& p) const { return (*this - p).length(); }
  bool isEqualTo(const AcGePoint3d& p, double tol = 1e-10) const { return distanceTo(p) <= tol; }
  static const AcGePoint3d kOrigin;
};

struct AcGeScale3d {
  double sx = 1, sy = 1, sz = 1;
  constexpr AcGeScale3d() = default;
  constexpr explicit AcGeScale3d(double s) : sx(s), sy(s), sz(s) {}
  constexpr AcGeScale3d(double x, double y, double z) : sx(x), sy(y), sz(z) {}
};

// Row-major 4x4 matrix acting on column vectors: p' = M * p.
class AcGeMatrix3d {
 public:
  AcGeMatrix3d();  // identity
  double operator()(int r, int c) const { return m_[r][c]; }
  double& operator()(int r, int c) { return m_[r][c]; }

  AcGeMatrix3d operator*(const AcGeMatrix3d& b) const;
  AcGePoint3d apply(const AcGePoint3d& p) const;
  AcGeVector3d apply(const AcGeVector3d& v) const;  // the linear part only
  AcGeVector3d translation() const { return {m_[0][3], m_[1][3], m_[2][3]}; }
  // The scale along each world axis of the linear part (lengths of its columns).
  AcGeScale3d columnScales() const;
  bool isUniformScaledOrthonormal(double tol = 1e-9) const;
  double det() const;  // of the linear part
  bool isIdentity(double tol = 1e-12) const;

  static AcGeMatrix3d translation(const AcGeVector3d& v);
  static AcGeMatrix3d scaling(double s, const AcGePoint3d& center = AcGePoint3d::kOrigin);
  static AcGeMatrix3d scaling(const AcGeScale3d& s, const AcGePoint3d& center = AcGePoint3d::kOrigin);
  static AcGeMatrix3d rotation(double angle, const AcGeVector3d& axis,
                               const AcGePoint3d& center = AcGePoint3d::kOrigin);
  // The plane system whose Z axis is `normal` (the host's arbitrary-axis rule) to world.
  static AcGeMatrix3d planeToWorld(const AcGeVector3d& normal);

  static const AcGeMatrix3d kIdentity;

 private:
  double m_[4][4];
};

constexpr double kAcGePi = 3.14159265358979323846;
