// Shared by the command tests: the kernel started as the launcher does,
// commands registered by the kernel (owner 0) with names put into the
// kernel's string table, and scripted command procedures that record every
// message they get and answer by a script of their own.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "RkResources.h"
#include "kernel_fixture.h"

namespace commandtest {

// The answer a script gives to mean "as the default procedure".
constexpr uint32_t kDefault = 0xFFFFFFFFu;

struct Script {
  std::string name;
  std::function<uint32_t(uint32_t message, WPARAM wParam, LPARAM lParam)> answer;
};

inline std::map<CommandRecord*, Script>& scripts() {
  static std::map<CommandRecord*, Script> s;
  return s;
}

// Every message as "name:message", with "/wParam" for the messages whose
// wParam matters here (8, 15, 41).
inline std::vector<std::string>& events() {
  static std::vector<std::string> e;
  return e;
}

inline uint32_t scriptedProc(CommandRecord* c, uint32_t message, DrawWindowRecord* window, WPARAM wParam,
                             LPARAM lParam) {
  Script& s = scripts()[c];
  std::string event = s.name + ":" + std::to_string(message);
  if (message == 8 || message == 15 || message == 41) event += "/" + std::to_string(wParam);
  events().push_back(event);
  uint32_t a = s.answer ? s.answer(message, wParam, lParam) : kDefault;
  return a != kDefault ? a : tvsCmdDefCmdProc(c, message, window, wParam, lParam);
}

inline HMODULE kernelModule() { return GetModuleHandleA("RkSys32.dll"); }

// A string of the kernel's string table for a test name.
inline UINT kernelString(const std::string& text) {
  static UINT next = 52000;
  rk::res::addString(kernelModule(), next, text);
  return next++;
}

class CommandTest : public kerneltest::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    scripts().clear();
    events().clear();
    frame = start();
  }
  void TearDown() override {
    KernelTest::TearDown();
    scripts().clear();
  }
  static CommandRecord* add(const std::string& name, uint32_t type = 0, uint32_t flags = 0,
                            std::function<uint32_t(uint32_t, WPARAM, LPARAM)> answer = nullptr) {
    CommandTableEntry e{kernelString(name), 0, 0, 0, 0, 0, 0, 0, type, flags, scriptedProc};
    CommandRecord* c = tvsCmdRegisterCommand(nullptr, &e);
    if (c) scripts()[c] = Script{name, std::move(answer)};
    return c;
  }
  // The events since the last call, cleared.
  static std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(events());
    return out;
  }
  HWND frame = nullptr;
};

}  // namespace commandtest
