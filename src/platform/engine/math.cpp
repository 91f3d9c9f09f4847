/*
 * Carries out the longer rotation and matrix arithmetic on quaternions and affine matrices.
 * AngleAxis is the base that Euler and the half-turn case of FromToRotation build on, while
 * RotateTowards measures with Angle and then steps with Slerp. TRS rotates the scaled axes with
 * the quaternion to fill a matrix, which the Mat4 methods then apply, chain or undo.
 */
#include "platform/engine/math.h"

namespace Engine {

Quat Quat::AngleAxis(float degrees, const Vec3& axis) {
    Vec3 n = axis.Normalized();
    float h = degrees * Mathf::DEG2RAD * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    // Rotation about z first, then x, then y: q = qy * qx * qz.
    return AngleAxis(yDeg, {0, 1, 0}) * AngleAxis(xDeg, {1, 0, 0}) * AngleAxis(zDeg, {0, 0, 1});
}

// Maps a finite angle to [0, 360). fmod keeps the sign, so -90 needs the added turn to become 270;
// the last 0.0005 degrees snap to 0, so rounding noise such as -0.0001 does not read as 359.9999.
static float NormalizeDeg(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 359.9995f) a = 0.0f;
    return a;
}

Vec3 Quat::EulerAngles() const {
    // Inverse of Euler(): R = Ry * Rx * Rz.
    float sx = 2.0f * (w * x - y * z);
    // Rounding can push the sine just past 1, where asin would give NaN.
    sx = Mathf::Clamp(sx, -1.0f, 1.0f);
    float ex = std::asin(sx), ey, ez;
    // Here cos(x) is almost 0, so both atan2 calls of the other branch would work on noise. Only y
    // - z (looking one way) or y + z (the other) is still defined: Euler(90, 30, 10) reads back as
    // about (90, 20, 0).
    if (std::fabs(sx) > 0.99999f) {
        // Looking straight up or down: fold the z turn into y.
        ey = std::atan2(2.0f * (w * y - x * z), 1.0f - 2.0f * (y * y + z * z));
        ez = 0.0f;
    } else {
        ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
        ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
    }
    return {NormalizeDeg(ex * Mathf::RAD2DEG), NormalizeDeg(ey * Mathf::RAD2DEG),
            NormalizeDeg(ez * Mathf::RAD2DEG)};
}

// Rotates without building a matrix; the quaternion must be of unit length or the result is also
// scaled.
Vec3 Quat::operator*(const Vec3& v) const {
    Vec3 u{x, y, z};
    Vec3 t = Vec3::Cross(u, v) * 2.0f;
    return v + t * w + Vec3::Cross(u, t);
}

Quat Quat::Normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    return l > Mathf::EPSILON ? Quat{x / l, y / l, z / l, w / l} : Quat{};
}

// The absolute value makes q and -q, which are the same rotation, 0 degrees apart, so the result
// lies in [0, 180].
float Quat::Angle(const Quat& a, const Quat& b) {
    float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return d >= 1.0f ? 0.0f : 2.0f * std::acos(std::min(d, 1.0f)) * Mathf::RAD2DEG;
}

Quat Quat::Slerp(const Quat& a, const Quat& bIn, float t) {
    t = Mathf::Clamp01(t);
    Quat b = bIn;
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // Negating b keeps its rotation but makes the blend take the shorter arc.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(th) approaches 0 and the division below would blow up, so
    // blend linearly and restore unit length.
    if (d > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
            .Normalized();
    }
    float th = std::acos(d), s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

Quat Quat::RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float angle = Angle(from, to);
    // Returning the target itself ends the motion exactly; otherwise 10 of 40 degrees becomes t =
    // 0.25.
    if (angle <= maxDegrees || angle < 1e-4f) return to;
    return Slerp(from, to, maxDegrees / angle);
}

Quat Quat::FromToRotation(const Vec3& from, const Vec3& to) {
    Vec3 a = from.Normalized(), b = to.Normalized();
    float d = Vec3::Dot(a, b);
    if (d > 0.999999f) return {};
    // Opposite directions have no usable cross product, so make a half turn about an axis
    // perpendicular to a. If a lies along x the first cross product vanishes and y is tried.
    if (d < -0.999999f) {
        Vec3 axis = Vec3::Cross({1, 0, 0}, a);
        if (axis.SqrLength() < 1e-6f) axis = Vec3::Cross({0, 1, 0}, a);
        return AngleAxis(180.0f, axis);
    }
    Vec3 c = Vec3::Cross(a, b);
    // The cross product has length sin and d is cos of the full angle; adding 1 to d and
    // normalizing gives the half-angle quaternion. From x to y: (0, 0, 1, 1) becomes (0, 0, 0.707,
    // 0.707).
    return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Mat4 Mat4::TRS(const Vec3& t, const Quat& r, const Vec3& s) {
    Mat4 o;
    Vec3 cx = r * Vec3{s.x, 0, 0}, cy = r * Vec3{0, s.y, 0}, cz = r * Vec3{0, 0, s.z};
    o.m[0] = cx.x;
    o.m[1] = cx.y;
    o.m[2] = cx.z;
    o.m[3] = 0;
    o.m[4] = cy.x;
    o.m[5] = cy.y;
    o.m[6] = cy.z;
    o.m[7] = 0;
    o.m[8] = cz.x;
    o.m[9] = cz.y;
    o.m[10] = cz.z;
    o.m[11] = 0;
    o.m[12] = t.x;
    o.m[13] = t.y;
    o.m[14] = t.z;
    o.m[15] = 1;
    return o;
}

// The product applies b first, then this matrix, so a parent's matrix goes on the left.
Mat4 Mat4::operator*(const Mat4& b) const {
    Mat4 o;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += m[k * 4 + r] * b.m[c * 4 + k];
            o.m[c * 4 + r] = s;
        }
    return o;
}

Vec3 Mat4::MultiplyPoint(const Vec3& p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vec3 Mat4::MultiplyVector(const Vec3& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Mat4 Mat4::InverseAffine() const {
    // Inverse of the 3x3 part by cofactors, then the translation.
    const float a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], i = m[10];
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float det = a * A + b * B + c * C;
    Mat4 o;
    // A matrix that flattens space, such as one with a zero scale, has no inverse; the result is
    // then the identity.
    if (std::fabs(det) < 1e-12f) return o;
    float inv = 1.0f / det;
    float r[9] = {A * inv, -(b * i - c * h) * inv, (b * f - c * e) * inv,
                  B * inv, (a * i - c * g) * inv,  -(a * f - c * d) * inv,
                  C * inv, -(a * h - b * g) * inv, (a * e - b * d) * inv};
    // r is row-major: r[row*3+col]
    o.m[0] = r[0];
    o.m[4] = r[1];
    o.m[8] = r[2];
    o.m[1] = r[3];
    o.m[5] = r[4];
    o.m[9] = r[5];
    o.m[2] = r[6];
    o.m[6] = r[7];
    o.m[10] = r[8];
    Vec3 t{m[12], m[13], m[14]};
    // The 3x3 part of o must be filled before this step. With scale 2 and translation x = 10, it.x
    // is 5 and the inverse moves by -5, so point 10 maps back to 0.
    Vec3 it = o.MultiplyVector(t);
    o.m[12] = -it.x;
    o.m[13] = -it.y;
    o.m[14] = -it.z;
    return o;
}

}  // namespace Engine
