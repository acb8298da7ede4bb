// Generated, seeded contour sets for the benchmark, written as type-14 contour files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct Vertex {
    float x, y;
};

struct Ring {
    float value;
    std::vector<Vertex> points;
};

struct Workload {
    std::string name;
    std::vector<Ring> rings;
};

// About 600 rings of 100 to 400 vertices at 17 levels: hills, valleys, craters and twin
// peaks, nested up to 17 deep, in disjoint disks over 0..9999 with empty ground between.
// density multiplies every ring's vertex count.
Workload hills(uint32_t seed, int32_t density = 1);

// A nest of `rings` rings around one spot, `vertices` vertices each.
Workload deep(uint32_t seed, int32_t rings, int32_t vertices);

// `rings` rings of `vertices` vertices each on a few hills with detailed outlines; the same
// outlines whatever the vertex count, so that counts can be compared.
Workload fine(uint32_t seed, int32_t rings, int32_t vertices);

// A smaller hills for quick runs: `features` nests of a few rings each.
Workload smallHills(uint32_t seed, int32_t features);

// To the float nearest the value rounded to 2 decimals, as contour files hold them.
float round2(double v);

void writeContourFile(const Workload& w, const std::string& path);

// Vertices after densification, n >= 3 becoming 2n - 1.
int64_t densifiedVertices(const Workload& w);
int64_t inputVertices(const Workload& w);

}  // namespace bench
