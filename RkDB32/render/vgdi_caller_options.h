// Whether the open drawing call draws circles and arcs without the
// drawing's arc division (set by its caller for its own drawing only).
#pragma once

namespace rkvgdi {

bool& arcDivideOff();

}  // namespace rkvgdi
