// The launcher's command line: options introduced by "-" (or "/" before
// P, S or Embedding only, since absolute paths begin with "/"), then the
// source (or a list file with its temporary folder), destination,
// parameter file, number and temporary folder, by the token rule the list
// files share. The exported parse passes over an option it does not know;
// the program refuses such a command line, and one that names no pair.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "RkFile32/convert.h"
#include "RkPlatform.h"
#include "RkSys32.h"
#include "launcher.h"

namespace launcher {

namespace {

constexpr int kShortParamField = 3;
constexpr int kListNameMin = 3;
constexpr const char* kDefaultParamFile = "default.prw";

enum class Option { None, Log, Embedding, Unknown };

Option optionOf(const char* token) {
  if (token[0] != '-' && token[0] != '/') return Option::None;
  const char* name = token + 1;
  if (lstrcmpiA(name, "P") == 0 || lstrcmpiA(name, "S") == 0) return Option::Log;
  if (lstrcmpiA(name, "Embedding") == 0) return Option::Embedding;
  return token[0] == '-' ? Option::Unknown : Option::None;
}

bool isListName(const char* token) {
  char extension[kLauncherTextSize] = "";
  return std::strlen(token) >= kListNameMin && sysKrnlGetFileExtName(token, extension, sizeof extension) &&
         lstrcmpiA(extension, "CNV") == 0;
}

void copyTo(char* buffer, int size, const char* text) {
  if (buffer && size >= 1) rkSjisCopy(buffer, static_cast<size_t>(size), text);
}

void defaultParam(char* buffer, int size) {
  if (buffer && size >= 1) sysKrnlGetProfileString("DXF", "DefPrmFileName", kDefaultParamFile, buffer, size);
}

int32_t numberOf(const char* token) {
  long value = std::strtol(token, nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

struct Fields {
  char* source;
  int sourceSize;
  char* destination;
  int destinationSize;
  char* paramFile;
  int paramSize;
  int32_t* number;
  char* tempFolder;
  int folderSize;
};

// Takes the token as positional field `index`; false when parsing ends.
bool takeField(const Fields& f, int index, const char* token, const char** position) {
  char next[kLauncherTextSize];
  switch (index) {
    case 0:
      copyTo(f.source, f.sourceSize, token);
      if (!isListName(token)) return true;
      if (*position && (*position = GetNextToken(*position, next, sizeof next))) copyTo(f.tempFolder, f.folderSize, next);
      return false;
    case 1: copyTo(f.destination, f.destinationSize, token); return true;
    case 2:
      if (std::strlen(token) < kShortParamField) {
        defaultParam(f.paramFile, f.paramSize);
      } else {
        copyTo(f.paramFile, f.paramSize, token);
      }
      return true;
    case 3:
      if (f.number) *f.number = numberOf(token);
      return true;
    default: copyTo(f.tempFolder, f.folderSize, token); return false;
  }
}

// The parse of ParseCommandLine; `unknown`, when given, receives the first
// option token it passed over.
int parseFields(const char* text, const Fields& f, std::string* unknown) {
  copyTo(f.source, f.sourceSize, "");
  copyTo(f.destination, f.destinationSize, "");
  copyTo(f.paramFile, f.paramSize, "");
  copyTo(f.tempFolder, f.folderSize, "");
  if (f.number) *f.number = 0;
  int option = 0;
  char token[kLauncherTextSize];
  const char* p = GetNextToken(text, token, sizeof token);
  int index = 0;
  while (p) {
    Option kind = optionOf(token);
    if (kind != Option::None) {
      if (kind == Option::Unknown && unknown && unknown->empty()) *unknown = token;
      p = GetNextToken(p, token, sizeof token);
      if (kind == Option::Unknown) continue;
      option = kind == Option::Log ? 1 : 2;
      if (!p) break;
    }
    if (!takeField(f, index++, token, &p)) return option;
    if (p) p = GetNextToken(p, token, sizeof token);
  }
  if (index == 2) defaultParam(f.paramFile, f.paramSize);
  return option;
}

}  // namespace

bool fieldsFit(const char* commandLine) {
  if (!commandLine) return true;
  if (std::strlen(commandLine) >= kLauncherCommandLineSize) return false;
  char token[kLauncherCommandLineSize];
  for (const char* p = commandLine; (p = GetNextToken(p, token, sizeof token));) {
    if (std::strlen(token) > kLauncherTextSize - 1) return false;
  }
  return true;
}

int parseJob(const char* text, Job* job, std::string* unknown) {
  constexpr int size = kLauncherTextSize;  // of each text of a job
  Fields f{job->source, size, job->destination, size, job->paramFile, size, &job->number, job->tempFolder, size};
  return text ? parseFields(text, f, unknown) : 0;
}

std::string commandLineProblem(const Job& job, const std::string& unknown) {
  if (!unknown.empty()) return "unknown option " + rk::displayPath(unknown);
  if (!job.source[0]) return "no source named";
  if (!job.destination[0] && !isListName(job.source)) return rk::displayPath(job.source) + ": no destination named";
  return {};
}

}  // namespace launcher

using namespace launcher;

int ParseCommandLine(const char* text, char* source, int sourceSize, char* destination, int destinationSize,
                     char* paramFile, int paramSize, int32_t* number, char* tempFolder, int folderSize) {
  if (!text || !source || !destination || sourceSize < 1 || destinationSize < 1) return 0;
  Fields f{source, sourceSize, destination, destinationSize, paramFile, paramSize, number, tempFolder, folderSize};
  return parseFields(text, f, nullptr);
}
