// The environment file until the ribbon's paper-scale list can translate
// its paper scale: neither read nor written.
#include "RkDB32/settings_files.h"

// Answers 0 (nothing read, the start values stay) until the paper-scale list exists.
RK_API int tvsDbReadEnvFile(DrawingId, const char*) { return 0; }
// Answers 0 (nothing written) until the paper-scale list exists.
RK_API int tvsDbWriteEnvFile(DrawingId, const char*) { return 0; }
