// Cubic Hermite densification. Every named quantity is rounded to float when stored, as the
// results depend on those roundings (the triangle's first new point is 1.725000143, not the
// float nearest 1.725).
#include "grid/smoothLine.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "contour/floatMath.h"

namespace velmora {

namespace {

// Chord from the previous vertex into this one, and its length.
struct Chord {
    FPoint d;
    float len = 0.0f;
};

Chord chordInto(const FPoint* p, int32_t j) {
    Chord c;
    c.d.x = toFloat(double(p[j].x) - p[j - 1].x);
    c.d.y = toFloat(double(p[j].y) - p[j - 1].y);
    const float sq = toFloat(double(c.d.x) * c.d.x + double(c.d.y) * c.d.y);
    c.len = toFloat(std::sqrt(double(sq)));
    return c;
}

// Tangent at either end of the polyline: the unit chord, or zero on a zero-length chord.
FPoint endTangent(const Chord& c) {
    FPoint t;
    if (c.len == 0.0f) return t;
    t.x = toFloat(double(c.d.x) / c.len);
    t.y = toFloat(double(c.d.y) / c.len);
    return t;
}

// Tangent at an inner vertex: slope of the parabola through the vertex and its neighbours
// with chord lengths as parameter steps. Not normalised.
FPoint innerTangent(const Chord& in, const Chord& out) {
    FPoint t;
    if (in.len == 0.0f || out.len == 0.0f) return t;
    const double wIn = double(out.len) / in.len;
    const double wOut = double(in.len) / out.len;
    const double sumLen = double(in.len) + out.len;
    t.x = toFloat((wIn * in.d.x + wOut * out.d.x) / sumLen);
    t.y = toFloat((wIn * in.d.y + wOut * out.d.y) / sumLen);
    return t;
}

// The room the result is made with: (insNum + 1) * inNum + 1, with a negative insNum taken
// as 0 so that the copy path always fits, and never less than one place. Counts go through
// an int32_t, so a larger room is refused as an allocation failure.
size_t resultRoom(int32_t inNum, int32_t insNum) {
    const int64_t m = std::max<int32_t>(insNum, 0);
    const int64_t room = std::max<int64_t>((m + 1) * inNum + 1, 1);
    if (room > INT32_MAX) throw std::bad_array_new_length();
    return static_cast<size_t>(room);
}

int32_t copyStretch(int32_t inNum, const FPoint* inPnts, int32_t startNo, int32_t endNo,
                    FPoint* out) {
    // In 64 bits: inNum - 1 must not overflow for any inNum.
    const int64_t a = startNo <= 0 ? 0 : startNo;
    const int64_t b = std::min<int64_t>(endNo, int64_t(inNum) - 1);
    if (a > b) return 0;
    for (int64_t j = a; j <= b; ++j) out[j - a] = inPnts[j];
    return static_cast<int32_t>(b - a + 1);
}

// One segment from p0 along chord c with end tangents t0 and t1: writes its m new points at
// out[1..m] (the parameter accumulated, not formed as q * h).
void fillSegment(const FPoint& p0, const Chord& c, const FPoint& t0, const FPoint& t1, int32_t m,
                 float step, FPoint* out) {
    const float r = c.len == 0.0f ? 0.0f : toFloat(1.0 / c.len);
    const float r2 = toFloat(double(r) * r);
    const float c3 = toFloat(double(r2) * 3);
    const float c2 = toFloat(double(r2) * r * 2);
    FPoint a;
    a.x = toFloat(double(c3) * c.d.x - double(r) * (2 * double(t0.x) + t1.x));
    a.y = toFloat(double(c3) * c.d.y - double(r) * (2 * double(t0.y) + t1.y));
    FPoint b;
    b.x = toFloat(-double(c2) * c.d.x + (double(t0.x) + t1.x) * r2);
    b.y = toFloat(-double(c2) * c.d.y + (double(t0.y) + t1.y) * r2);
    const float h = toFloat(double(c.len) * step);
    float s = 0.0f;
    for (int32_t q = 1; q <= m; ++q) {
        s = toFloat(double(s) + h);
        const float s2 = toFloat(double(s) * s);
        const float s3 = toFloat(double(s2) * s);
        out[q].x = toFloat(double(t0.x) * s + p0.x + double(a.x) * s2 + double(b.x) * s3);
        out[q].y = toFloat(double(t0.y) * s + p0.y + double(a.y) * s2 + double(b.y) * s3);
    }
}

}  // namespace

FPoint* smoothLine(int32_t inNum, const FPoint* inPnts, int32_t startNo, int32_t endNo,
                   int32_t insNum, int32_t* outNum) {
    FPoint* out = new FPoint[resultRoom(inNum, insNum)];
    const int32_t n = inNum;
    const int32_t a = startNo;
    const int32_t b = endNo;
    const int32_t m = insNum;
    if (n < 3 || a < 0 || a >= b || b > n - 1 || m < 1) {
        *outNum = copyStretch(inNum, inPnts, startNo, endNo, out);
        return out;
    }

    const FPoint* p = inPnts;
    const float step = toFloat(1.0 / (double(m) + 1));
    // Each chord and tangent is computed once and carried to the next segment.
    Chord cur = chordInto(p, a + 1);
    FPoint t0 = a == 0 ? endTangent(cur) : innerTangent(chordInto(p, a), cur);
    int32_t k = 0;
    out[k] = p[a];
    for (int32_t j = a + 1; j <= b; ++j) {
        FPoint t1;
        Chord next;
        if (j < n - 1) {
            next = chordInto(p, j + 1);
            t1 = innerTangent(cur, next);
        } else {
            t1 = endTangent(cur);
        }
        fillSegment(p[j - 1], cur, t0, t1, m, step, out + k);
        k += m + 1;
        out[k] = p[j];
        t0 = t1;
        cur = next;
    }
    *outNum = k + 1;
    return out;
}

}  // namespace velmora
