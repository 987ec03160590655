// The engine's basic shared types: the drawing id that names an open drawing
// and the fixed text sizes every library's buffers and records are made of.
// Sizes count bytes of code page 932 text including the terminating zero.
#pragma once

#include <cstddef>
#include <cstdint>

// A 16-bit number naming one open drawing (work drawings included); the
// drawing database maps it to the drawing's control record.
typedef uint16_t DrawingId;

// Fixed text sizes (buffer bytes, terminating zero included).
constexpr size_t kRkPathSize = 260;          // a path or file name
constexpr size_t kRkCommandNameSize = 41;    // a command name
constexpr size_t kRkShortNameSize = 21;      // a short name
constexpr size_t kRkExplanationSize = 61;    // an explanation text
constexpr size_t kRkCommandLineSize = 1025;  // a command-line text
constexpr size_t kRkPropNameSize = 17;       // a user property name (16 bytes + zero)
constexpr size_t kRkPropValueSize = 65;      // a user property value (64 bytes + zero)

// The longest path the engine accepts: one byte fewer than its buffer.
constexpr size_t kRkPathMaxLength = kRkPathSize - 1;

// A compiled macro script of the macro library (0 or less for none).
typedef int32_t ScriptHandle;
