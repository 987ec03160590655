// A tiny shared library that the module tests load by its Windows name
// ("rktestmodule.dll" -> libRkTestModule.so in the program folder).
extern "C" __attribute__((visibility("default"))) int rkTestModuleAnswer(int x) { return x * 2 + 1; }
