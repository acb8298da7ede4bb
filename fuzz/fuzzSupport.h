// What both fuzz targets need: the library's output sent nowhere, and the input's bytes
// in a real file, since the library reads only from a path.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz_support {

// Standard output goes to /dev/null. Standard error stays open for libFuzzer and the
// sanitizers, which write to it directly, while the library's stdio messages go to a null
// stream: glibc's stderr is an assignable variable, and libFuzzer took its own copy of it
// before any target code ran.
inline void silenceLibraryOutput() {
    std::fflush(stdout);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, 1);
        close(null);
    }
    if (FILE* sink = std::fopen("/dev/null", "w")) stderr = sink;
}

// Standard output into memory instead, so that two runs' lines can be compared; standard
// error as silenceLibraryOutput leaves it.
class OutputCapture {
public:
    OutputCapture() {
        silenceLibraryOutput();
        fd_ = memfd_create("velmora-fuzz-stdout", 0);
        if (fd_ < 0 || dup2(fd_, 1) < 0) std::abort();
    }

    // Everything written to standard output since the last call.
    std::string take() {
        std::fflush(stdout);
        std::string text;
        const off_t size = lseek(fd_, 0, SEEK_END);
        if (size > 0) {
            text.resize(static_cast<size_t>(size));
            if (pread(fd_, &text[0], text.size(), 0) != size) std::abort();
        }
        if (ftruncate(fd_, 0) != 0 || lseek(fd_, 0, SEEK_SET) != 0) std::abort();
        return text;
    }

private:
    int fd_ = -1;
};

// One file per process, rewritten for every input; in /dev/shm when it is there, so that
// no input touches a disk.
class ScratchFile {
public:
    ScratchFile() {
        const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
        path_ = std::string(dir != nullptr ? dir : "/tmp") + "/velmora-fuzz-" +
                std::to_string(getpid()) + ".txt";
    }
    ~ScratchFile() { unlink(path_.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const char* path() const { return path_.c_str(); }

    void write(const uint8_t* data, size_t size) const {
        const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) std::abort();
        while (size > 0) {
            const ssize_t n = ::write(fd, data, size);
            if (n <= 0) std::abort();
            data += n;
            size -= static_cast<size_t>(n);
        }
        close(fd);
    }

private:
    std::string path_;
};

// A broken promise of the library: libFuzzer and the sanitizers report the abort with
// the input that caused it.
inline void require(bool holds, const std::string& what) {
    if (holds) return;
    const std::string line = "broken promise: " + what + "\n";
    if (::write(2, line.data(), line.size()) < 0) std::abort();
    std::abort();
}

}  // namespace fuzz_support
