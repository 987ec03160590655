// The entries of the ribbon's paper-scale box inside the kernel: "S" and a
// scale text each, the last one standing for the drawing's own scale, and
// the selected index. The box exists from the ribbon's creation to its end.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace rkkrnl {

// The entries of the box ("S" + text); none without a ribbon.
std::vector<std::string> paperScaleEntries();
// A scale text of a field of `size` bytes, cut to what a row and the box hold.
std::string paperScaleText(const char* text, size_t size);
// Gives the box these entries ("S" + text) and selects the first; from now
// on the ribbon exists.
void fillPaperScaleBox(std::vector<std::string> entries);

}  // namespace rkkrnl
