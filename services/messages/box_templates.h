// The message box's dialog templates and what a style word chooses: the
// template with its buttons, the button set the platform sink is told, and
// the system icon.
#pragma once

#include <cstdint>

#include "RkWin.h"

namespace msg {

// Control ids inside every box template.
constexpr int kBoxTextId = 101;       // the message text
constexpr int kBoxIconId = 0xFFFF;    // the icon (-1 as the template's 16-bit id)
constexpr int kBoxHelpId = 8;         // the help button
constexpr int kBoxFirstAnswer = IDOK;   // buttons 1..7 end the box with their id
constexpr int kBoxLastAnswer = IDNO;

// What one style word asks for.
struct BoxChoice {
  UINT templateId;   // 103..108
  UINT sinkButtons;  // the MB_ button set of the template's answer buttons
  UINT iconId;       // IDI_ number of the system icon, 0 for none
  UINT iconBits;     // the MB_ICON bits handed on with the box, 0 for none
};

BoxChoice boxChoiceOf(uint16_t style);
// Registers the six templates under the module.
void registerBoxTemplates(HMODULE module);

}  // namespace msg
