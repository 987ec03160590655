// The print lines of a text file: each line up to its CR LF (the last one
// with or without it), a line longer than a print line in pieces of at most
// 128 bytes cut between characters.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace out {

constexpr size_t kPrintLineBytes = 128;

// Calls print for every print line in order; stops early when it answers
// false. The number of lines given to it.
size_t forEachPrintLine(std::string_view data, const std::function<bool(const std::string&)>& print);

}  // namespace out
