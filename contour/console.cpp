#include "contour/console.h"

#include <cstdio>
#include <cstring>
#include <iostream>

namespace velmora {

void printText(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void printStreamLineEnded(std::string_view line) {
    std::cout.write(line.data(), static_cast<std::streamsize>(line.size()));
    std::cout.flush();
}

void printStreamLine(std::string_view text) {
    // One write and one flush: a point line costs what writing a line costs.
    char buf[256];
    if (text.size() < sizeof buf) {
        std::memcpy(buf, text.data(), text.size());
        buf[text.size()] = '\n';
        printStreamLineEnded(std::string_view(buf, text.size() + 1));
        return;
    }
    std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
    std::cout.put('\n');
    std::cout.flush();
}

void printError(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

void printError(std::string_view prefix, std::string_view rest) {
    // One write where the line fits, so that it cannot be split by other output.
    char line[256];
    if (prefix.size() + rest.size() > sizeof line) {
        printError(prefix);
        printError(rest);
        return;
    }
    std::memcpy(line, prefix.data(), prefix.size());
    std::memcpy(line + prefix.size(), rest.data(), rest.size());
    printError(std::string_view(line, prefix.size() + rest.size()));
}

}  // namespace velmora
