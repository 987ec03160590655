// The number formatting inside the value texts: one number in a mode, the
// unit conversion, degrees-minutes-seconds, zero omission, digit grouping
// and the 254-byte bound of every value text, cut at a character boundary.
#pragma once

#include <cstdint>
#include <string>

namespace rkdim {

constexpr size_t kValueTextMax = 254;  // bytes of a value text without its zero

std::string numberText(const uint8_t* lengthUnit, double value, uint8_t decimals, uint8_t mode);
double calcLengthToUnit(uint8_t lengthUnit, double mm);
std::string calcDegreesToDms(double degrees);
void zeroOmit(std::string& text);
void calcGroupDigits(std::string& text, uint8_t mode);
// The text cut to at most `max` bytes without splitting a double-byte character.
std::string cutText(const std::string& text, size_t max = kValueTextMax);
// The full-width form of a text (dimension texts with the switch set).
std::string fullWidth(const std::string& text);
// Copies a value text into a caller's buffer of kRkValueTextSize bytes.
void copyValueText(const std::string& text, char* out);

}  // namespace rkdim
