// Shared by the macro tests: a script text run with what it left (the
// result cell, or the error id and line), script files in a private
// folder, and a macro command's run driven the way the macro command
// procedure drives it (a run of its own that yields and resumes).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "RkMac32.h"
#include "RkPlatform.h"
#include "machine.h"
#include "rk_test_support.h"
#include "scripts.h"
#include "stack.h"
#include "symbols.h"

namespace macrotest {

// What a script text run left.
struct Outcome {
  int ok = 0;
  uint16_t tag = 0;
  double real = 0;
  int32_t integer = 0;
  std::string text;
  double x = 0, y = 0;  // a vector
  int error = 0;        // the error id (0 none)
  int line = 0;
};

inline Outcome runText(const std::string& text, int flag = 0) {
  mac::lastError() = mac::LastError{};
  Outcome o;
  o.ok = sysMacroRunScriptString(text.c_str(), flag);
  const mac::MacroValueSlot& cell = mac::resultCell();
  o.tag = cell.tag;
  if (cell.tag == mac::kTagReal) o.real = cell.value.real;
  if (cell.tag == mac::kTagInt) o.integer = cell.value.integer;
  if (cell.tag == mac::kTagText) o.text = static_cast<const char*>(cell.value.ptr);
  if (cell.tag == mac::kTagVector) {
    o.x = static_cast<const double*>(cell.value.ptr)[0];
    o.y = static_cast<const double*>(cell.value.ptr)[1];
  }
  o.error = mac::lastError().id;
  o.line = mac::lastError().line;
  mac::clearResultCell();
  return o;
}

// A script file with the text, in a folder of the test's own.
inline std::string scriptFile(const std::string& name, const std::string& text) {
  std::filesystem::path dir = rktest::privateRoot() / "macro";
  std::filesystem::create_directories(dir);
  std::filesystem::path path = dir / name;
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  return rk::enginePath(path.string());
}

// The names of the globals in the global list, newest first, down to
// (not including) `until`.
inline std::vector<std::string> globalsSince(mac::MacroSymbol* until) {
  std::vector<std::string> names;
  for (mac::MacroSymbol* s = mac::globalList(); s && s != until; s = s->next) names.push_back(s->name);
  return names;
}

// A macro command's run of a compiled script: its own context and stack,
// resumable after a yield or a step stop.
class CommandRun {
 public:
  explicit CommandRun(ScriptHandle handle) : script_(mac::findScript(handle)) {
    context_.stackBase = context_.sp = stack_;
    context_.stackEnd = stack_ + mac::kValueSlots;
    context_.script = script_;
    context_.resumable = true;
    context_.commandContext = 1;
    context_.showErrors = 2;
    outer_ = mac::swapRun(&context_);
    ++script_->busy;
  }
  ~CommandRun() {
    mac::releaseRun(context_);
    mac::swapRun(outer_);
    mac::releaseScriptRun(script_);
  }
  CommandRun(const CommandRun&) = delete;
  CommandRun& operator=(const CommandRun&) = delete;
  // Runs from the start or from where the run stopped; false on an error.
  bool step() {
    bool ok = mac::runFrom(started_ ? context_.pc : 0);
    started_ = true;
    return ok;
  }
  uint32_t takeFlags() {
    uint32_t f = context_.flags;
    context_.flags = 0;
    return f;
  }
  mac::RunContext& context() { return context_; }

 private:
  mac::MacroScript* script_;
  mac::RunContext context_;
  mac::MacroValueSlot stack_[mac::kValueSlots] = {};
  mac::RunContext* outer_ = nullptr;
  bool started_ = false;
};

// The integer or real the last statement of a run left.
inline double lastValue(const mac::RunContext& r) {
  double v = 0;
  bool integral = false;
  return mac::macroToReal(r.lastPopped, &v, &integral) ? v : -1e300;
}

}  // namespace macrotest
