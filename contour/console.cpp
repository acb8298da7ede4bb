/*
 * Passes each text to its stream by length, so it needs no terminating NUL and a percent sign is
 * plain data.
 */
#include "contour/console.h"

#include <cstdio>
#include <iostream>

namespace velmora {

void printText(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void printStreamLine(std::string_view text) {
    std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
    std::cout.put('\n');
    std::cout.flush();
}

void printError(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

}  // namespace velmora
