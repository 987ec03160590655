// The kernel settings read once at start-up and the rules that turn the
// stored values into the ones the kernel uses (clamps, the idle command).
// Header-only so that the reading can be driven by any settings reader.
#pragma once

#include <algorithm>

namespace krnl {

constexpr int kHistoryMenuMax = 20;
constexpr int kBarFontSizeMax = 16384;

struct StartupSettings {
  int selectMode = 1;     // event-driven selection
  bool idleSelect = false;  // the Select command (id 5) is the idle command
  int extentInput = 1;    // the text-entry box opens when typed text outgrows its edit
  int menuHelp = 1;       // 1 status bar, 2 the frame's caption, 0 nowhere
  int commandName = 0;    // the command bar shows the command's name
  int historyMenu = 0;    // entries of the command history, 0..20
  int grayIcon = 0;       // icon appearance of the icon bar and tool box
  int dentedIcon = 0;
};

// Reads the settings through readInt(section, key, default).
template <typename ReadInt>
StartupSettings readStartupSettings(ReadInt readInt) {
  StartupSettings s;
  const char* system = "System Generation";
  s.selectMode = readInt(system, "SelectMode", 1);
  int idle = readInt(system, "IdleSelect", 0);
  s.idleSelect = idle != 0 && s.selectMode != 0;
  s.extentInput = readInt(system, "ExtentInput", 1);
  s.menuHelp = readInt(system, "MenuHelp", 1);
  s.commandName = readInt(system, "CommandName", 0);
  s.historyMenu = std::clamp(readInt(system, "HistoryMenu", 0), 0, kHistoryMenuMax);
  s.grayIcon = readInt("General", "GrayIcon", 0);
  s.dentedIcon = readInt("General", "DentedIcon", 0);
  return s;
}

inline int clampBarFontSize(int size) { return std::clamp(size, 0, kBarFontSizeMax); }

}  // namespace krnl
