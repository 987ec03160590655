// Shared helpers of the dimension geometry tests: a work drawing whose
// dimension settings a test chooses (placement standard, run, mould
// alignment, annotation offset, paper scale, text ratio, terminal direction)
// and point comparisons that name the point that differs.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "RkDB32.h"
#include "RkEnti32.h"

namespace dimtest {

constexpr double kTol = 1e-9;

inline void expectPoint(const Vector& got, Vector want, const std::string& name, double tol = kTol) {
  EXPECT_NEAR(got.x, want.x, tol) << name;
  EXPECT_NEAR(got.y, want.y, tol) << name;
}

inline bool finite(const Vector& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

class DimensionDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    id_ = sysDbWorkNewCreate();
    ASSERT_NE(id_, 0);
    mode(0, 0, 0);
    offset(1.0);
    scale(1.0);
  }
  void TearDown() override {
    if (id_) tvsDbDelete(id_);
  }

  void mode(uint8_t sstd, uint8_t run, uint8_t ordd) {
    EnvDimensionMode m{sstd, run, ordd, 0};
    ASSERT_EQ(tvsDbSetEnvDimensionMode(id_, &m), 1);
  }
  void offset(double ofst) {
    EnvAnnotate a{0, ofst};
    ASSERT_EQ(tvsDbSetEnvAnnotate(id_, &a), 1);
  }
  void scale(double factor) {
    EnvPScale s{};
    std::snprintf(s.text, sizeof s.text, "1/%g", factor);
    s.factor = factor;
    ASSERT_EQ(tvsDbSetEnvPScale(id_, &s), 1);
  }
  void textRatio(uint8_t percent) {
    uint8_t r[3] = {percent, percent, 0};
    ASSERT_EQ(tvsDbSetEnvTextRatio(id_, r), 1);
  }
  void termDirection(uint8_t on) {
    DefDimension d{};
    ASSERT_EQ(tvsDbGetDefDimension(id_, &d), 1);
    d.termDirection = on;
    ASSERT_EQ(tvsDbSetDefDimension(id_, &d), 1);
  }

  DrawingId id_ = 0;
};

inline DimnPointAttr pointBlock(double figureDistance, double interval, double overshoot, uint8_t level = 1) {
  DimnPointAttr b{};
  b.figureDistance = figureDistance;
  b.interval = interval;
  b.overshoot = overshoot;
  b.level = level;
  b.arcAuxiliary = 1;
  return b;
}

}  // namespace dimtest
