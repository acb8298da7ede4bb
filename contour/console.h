// The library's three ways of writing text. Stream lines go through the standard output
// stream, other output through C stdio; the stream is synchronised with stdio, so the two
// come out in program order and interleave with the host's own output.
#pragma once

#include <string_view>

namespace velmora {

// A formatted print to standard output: the text exactly, no flush.
void printText(std::string_view text);

// A line on the standard output stream: the text, a newline, a flush.
void printStreamLine(std::string_view text);

// The same for a text that already ends with its newline.
void printStreamLineEnded(std::string_view line);

// A formatted print to standard error.
void printError(std::string_view text);

// The two texts as one print to standard error. Takes no memory from the heap, so it can
// say that memory ran out.
void printError(std::string_view prefix, std::string_view rest);

}  // namespace velmora
