// The program the DDE client's tests start in place of a spreadsheet:
// writes each of its arguments on a line of the file named by the first.
// Usage: dde_start_probe OUTPUT [ARGUMENT...]
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::string temporary = std::string(argv[1]) + ".part";
  FILE* out = std::fopen(temporary.c_str(), "w");
  if (!out) return 1;
  for (int i = 2; i < argc; ++i) std::fprintf(out, "%s\n", argv[i]);
  std::fclose(out);
  return std::rename(temporary.c_str(), argv[1]) == 0 ? 0 : 1;
}
