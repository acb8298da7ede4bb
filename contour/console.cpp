#include "contour/console.h"

#include <cstdio>
#include <cstring>
#include <iostream>

namespace velmora {

void printText(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void printStreamLine(std::string_view text) {
    // One write and one flush: a point line costs what writing a line costs.
    char buf[256];
    if (text.size() < sizeof buf) {
        std::memcpy(buf, text.data(), text.size());
        buf[text.size()] = '\n';
        std::cout.write(buf, static_cast<std::streamsize>(text.size() + 1));
    } else {
        std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
        std::cout.put('\n');
    }
    std::cout.flush();
}

void printError(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

}  // namespace velmora
