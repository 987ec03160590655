// The one export macro of the engine: every function another library, a
// program or a plug-in may call is declared with RK_API in include/; all
// other symbols stay hidden (-fvisibility=hidden).
#pragma once

#ifdef __cplusplus
#define RK_EXTERN_C extern "C"
#else
#define RK_EXTERN_C
#endif

#define RK_API RK_EXTERN_C __attribute__((visibility("default")))
