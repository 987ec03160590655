// Export macro of the platform layer (the Win32-shaped services, the
// run-time library stand-in and the older-generation stand-in).
#pragma once

#ifdef __cplusplus
#define RK_PLAT_API extern "C" __attribute__((visibility("default")))
#else
#define RK_PLAT_API __attribute__((visibility("default")))
#endif

// C++ functions RkPlatform shares with the other platform libraries.
#define RK_PLAT_API_CPP __attribute__((visibility("default")))
