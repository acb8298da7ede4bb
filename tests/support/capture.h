// Test helpers: capture what a call writes to standard output and standard error, write
// fixture files, compare floats bit for bit.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

namespace testing_support {

struct Captured {
    std::string out;  // line ends as "\n" whatever the platform wrote
    std::string err;
    bool lineEndsNative = true;  // every "\n" came as the platform's line end
};

// Runs fn with file descriptors 1 and 2 sent to temporary files.
Captured capture(const std::function<void()>& fn);

// A fresh path in the temporary folder; the file is removed when the object dies.
class TempFile {
public:
    explicit TempFile(const std::string& contents, const char* suffix = ".txt");
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A path in the temporary folder that nothing exists at.
std::string missingPath();

std::string readFileBinary(const std::string& path);

inline uint32_t bitsOf(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// "0x1.8p+1 (3)" style text for failure messages.
std::string describeFloat(float f);

}  // namespace testing_support

// Bit-for-bit float comparison that prints both hexfloat and decimal on failure.
#define EXPECT_FLOAT_BITS(expected, actual)                                       \
    EXPECT_EQ(testing_support::bitsOf(expected), testing_support::bitsOf(actual)) \
        << "expected " << testing_support::describeFloat(expected) << ", got "    \
        << testing_support::describeFloat(actual)
