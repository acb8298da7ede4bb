/*
 * Points the standard output and error descriptors at temporary files while a callback runs, then
 * restores them and returns what was written. Each stream gets its own Redirect, which swaps the
 * descriptor when constructed and puts it back in finish(). The path generator behind those files
 * also names the fixture files and the paths meant to be missing.
 */
#include "support/capture.h"

#include <fcntl.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>

#if defined(_WIN32)
#include <io.h>
#define dup _dup
#define dup2 _dup2
#define close _close
#else
#include <unistd.h>
#endif

namespace testing_support {

namespace {

std::string tempDir() {
#if defined(_WIN32)
    const char* t = std::getenv("TEMP");
    return t != nullptr ? std::string(t) + "\\" : std::string(".\\");
#else
    const char* t = std::getenv("TMPDIR");
    return t != nullptr ? std::string(t) + "/" : std::string("/tmp/");
#endif
}

std::string uniquePath(const char* suffix) {
    // Shared by every caller, so no two paths made by one process get the same number.
    static std::atomic<unsigned> counter{0};
    std::ostringstream name;
#if defined(_WIN32)
    name << tempDir() << "velmora_test_" << counter++ << suffix;
#else
    name << tempDir() << "velmora_test_" << getpid() << "_" << counter++ << suffix;
#endif
    return name.str();
}

// Turns the platform's line end into "\n" and says whether every line end was native.
std::string normaliseLineEnds(const std::string& raw, bool& native) {
    (void)native;
    // On Windows "a\r\nb" becomes "a\nb", while a bare "\n" stays and clears native. The flag is
    // never set to true here, so one flag can collect the result of several calls.
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
#if defined(_WIN32)
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
        if (raw[i] == '\n' && (i == 0 || raw[i - 1] != '\r')) native = false;
#endif
        out += raw[i];
    }
    return out;
}

class Redirect {
public:
    Redirect(FILE* stream, int fd) : stream_(stream), fd_(fd), path_(uniquePath(".cap")) {
        // Text buffered earlier must reach the old destination, not the capture file.
        std::fflush(stream_);
        saved_ = dup(fd_);
        // Text mode: on Windows the descriptor's mode travels with dup2, and the library's
        // line ends must come out as they would on a console or a host's redirect.
        FILE* sink = std::fopen(path_.c_str(), "w");
        dup2(fileno(sink), fd_);
        // fd_ is now its own duplicate of the open file, so closing sink leaves the redirect in
        // place.
        std::fclose(sink);
    }
    std::string finish() {
        // Must come before the descriptor is restored, or text still buffered would go to the real
        // stream and be lost from the capture.
        std::fflush(stream_);
        dup2(saved_, fd_);
        close(saved_);
        std::string text = readFileBinary(path_);
        std::remove(path_.c_str());
        return text;
    }

private:
    FILE* stream_;
    int fd_;
    int saved_ = -1;
    std::string path_;
};

}  // namespace

Captured capture(const std::function<void()>& fn) {
    // The C++ streams may hold text of their own, so they are emptied before Redirect flushes the
    // C streams beneath them.
    std::cout.flush();
    std::cerr.flush();
    Redirect out(stdout, 1);
    Redirect err(stderr, 2);
    fn();
    std::cout.flush();
    std::cerr.flush();
    Captured result;
    result.err = normaliseLineEnds(err.finish(), result.lineEndsNative);
    result.out = normaliseLineEnds(out.finish(), result.lineEndsNative);
    return result;
}

TempFile::TempFile(const std::string& contents, const char* suffix) : path_(uniquePath(suffix)) {
    FILE* f = std::fopen(path_.c_str(), "wb");
    if (f != nullptr) {
        std::fwrite(contents.data(), 1, contents.size(), f);
        std::fclose(f);
    }
}

TempFile::~TempFile() { std::remove(path_.c_str()); }

std::string missingPath() { return uniquePath(".missing"); }

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFileBinary(const std::string& path) {
    std::string text;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return text;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
    return text;
}

std::string describeFloat(float f) {
    char buf[64];
    // Both forms identify a float exactly, so values one bit apart print differently.
    std::snprintf(buf, sizeof buf, "%a (%.9g)", double(f), double(f));
    return buf;
}

}  // namespace testing_support
