// Three-vectors of the arm view's world and camera space.
#pragma once
#include <cmath>

namespace armpanel {

// Supplies the small vector arithmetic and degree conversion that the arm's geometry is built
// from, passing and returning plain values.
struct Vec3 {
    double x = 0, y = 0, z = 0;
    bool operator==(const Vec3&) const = default;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
inline double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double length(Vec3 a) { return std::sqrt(dot(a, a)); }
// A zero vector comes back unchanged instead of dividing by zero, so callers cannot count on unit
// length for it.
inline Vec3 normalized(Vec3 a) {
    const double n = length(a);
    return n > 0 ? a * (1.0 / n) : a;
}

constexpr double kPi = 3.14159265358979323846;
// std::sin and std::cos take radians, while the joint table holds degrees.
inline double radians(double degrees) { return degrees * kPi / 180.0; }

}  // namespace armpanel
