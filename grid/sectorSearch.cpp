// The sector searches and the direction helper they share. The constants are deliberately
// not one value of pi: each rule has its own, and the sector bounds depend on them.
#include "grid/sectorSearch.h"

#include <cmath>

#include "contour/floatMath.h"
#include "grid/geometry.h"

namespace velmora {

namespace {

constexpr float notFound = 999999.0f;
constexpr float piF = 3.1415927f;
constexpr float halfPiF = 1.5707964f;
constexpr float threeHalfPiF = 4.712389f;
// A little below 2pi: added in double to a negative arc tangent.
constexpr double fullTurnBelow = 6.2831853;
// The degree-to-radian factor is 3.14159265 / 180.0, applied as a product then a quotient.
constexpr double piDeg = 3.14159265;

float degToRad(float deg) { return toFloat(double(deg) * piDeg / 180.0); }

struct Found {
    float* nearVal;
    float* nearDist;
    float* nearDir;
    float* nearX;
    float* nearY;
    int32_t* nearNo;
};

void resetFound(const Found& f) {
    *f.nearDist = notFound;
    *f.nearDir = notFound;
    *f.nearX = notFound;
    *f.nearY = notFound;
    *f.nearVal = notFound;
}

// Walks lineNum contours from head; in each that `searched` accepts, keeps the nearest
// vertex whose direction `inSector` accepts. Strictly nearer only, so list order then
// vertex order breaks ties.
template <typename Searched, typename InSector>
void nearestInSector(const IsoLineSet* lineSet, float px, float py, const Found& f, int32_t skipNo,
                     Searched searched, InSector inSector) {
    walkLines(lineSet, [&](const IsoLine* line, int32_t k) {
        if (!searched(*line)) return true;
        for (int32_t i = 0; i < line->pntNum; ++i) {
            const float vx = line->pnts[i].x;
            const float vy = line->pnts[i].y;
            // Spares the square root for vertices at least the best distance to the +x
            // side; one-sided on purpose, the -x side always goes on.
            if (!(double(*f.nearDist) > double(vx) - px)) continue;
            if (k == skipNo) continue;
            const float d = distanceOfSquares(squaredDistance(line->pnts[i], px, py));
            if (!(d < *f.nearDist)) continue;
            float fs = 0.0f;
            float dir = 0.0f;
            distDir(px, vx, py, vy, &fs, &dir);
            if (!inSector(dir)) continue;
            *f.nearDist = d;
            *f.nearDir = dir;
            *f.nearX = vx;
            *f.nearY = vy;
            *f.nearVal = line->lineVal;
            *f.nearNo = k;
        }
        return true;
    });
}

}  // namespace

void distDir(float x0, float x1, float y0, float y1, float* outDist, float* outDir) {
    const float dx = toFloat(double(x1) - x0);
    const float dy = toFloat(double(y1) - y0);
    const float sq = toFloat(double(dx) * dx + double(dy) * dy);
    *outDist = toFloat(std::sqrt(double(sq)));

    if (dy == 0.0f && dx > 0.0f) {
        *outDir = 0.0f;
    } else if (dy == 0.0f && dx < 0.0f) {
        *outDir = piF;
    } else if (dx == 0.0f && dy > 0.0f) {
        *outDir = halfPiF;
    } else if (dx == 0.0f && dy < 0.0f) {
        *outDir = threeHalfPiF;
    } else if (dx == 0.0f && dy == 0.0f) {
        // No direction exists; 0 puts the point in whichever sector holds angle 0.
        *outDir = 0.0f;
    } else {
        const float a = toFloat(std::atan2(double(dy), double(dx)));
        *outDir = dy < 0.0f ? toFloat(double(a) + fullTurnBelow) : a;
    }
}

void searchSector(const IsoLineSet* lineSet, float px, float py, int32_t sector, float* nearVal,
                  float* nearDist, float* nearDir, float* nearX, float* nearY, int32_t* nearNo,
                  int32_t skipNo, int32_t secNum, int32_t targetNo) {
    const Found f{nearVal, nearDist, nearDir, nearX, nearY, nearNo};
    resetFound(f);
    if (secNum < 1 || sector < 0) return;

    const float w = toFloat(360.0 / secNum);
    // 2 * secNum is an integer product; wrapped rather than undefined for huge secNum.
    const int32_t twoSecNum = int32_t(uint32_t(secNum) * 2u);
    const float halfW = toFloat(360.0 / twoSecNum);
    float sangle = 0.0f;
    float eangle = 0.0f;
    if (sector > 0) {
        sangle = degToRad(toFloat(double(sector) * w - halfW));
        eangle = degToRad(toFloat(double(sector) * w + halfW));
    }
    // Sector 0 wraps around angle 0; its bounds stay in double, unrounded.
    const double wrapStart = (2.0 - 1.0 / secNum) * piDeg;
    const double wrapEnd = piDeg / secNum;

    nearestInSector(
        lineSet, px, py, f, skipNo,
        [targetNo](const IsoLine& line) { return line.lineNo == targetNo; },
        [&](float dir) {
            if (sector == 0) return double(dir) >= wrapStart || double(dir) < wrapEnd;
            return sangle <= dir && dir < eangle;
        });
}

void searchSector2(const IsoLineSet* lineSet, float px, float py, int32_t sector, float* nearVal,
                   float* nearDist, float* nearDir, float* nearX, float* nearY, int32_t* nearNo,
                   int32_t skipNo, int32_t secNum) {
    const Found f{nearVal, nearDist, nearDir, nearX, nearY, nearNo};
    resetFound(f);
    if (secNum < 1) return;

    const float w = toFloat(360.0 / secNum);
    const float start = degToRad(toFloat(double(sector) * w));
    const float end = degToRad(toFloat(double(sector) * w + w));

    nearestInSector(
        lineSet, px, py, f, skipNo, [](const IsoLine&) { return true; },
        [start, end](float dir) { return start <= dir && dir < end; });
}

}  // namespace velmora
