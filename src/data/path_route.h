#pragma once

// A short list of path point numbers (the waypoints between the gym door and one equipment slot),
// stored inline so that the route tables can be constant.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "data/table_check.h"

class PathRoute {
 public:
  static constexpr std::size_t kMaxPoints = 6;  // longest route of any gym part, with room to spare

  constexpr PathRoute() = default;
  // More than kMaxPoints points is a programmer's error (stops the build for a constant table).
  constexpr PathRoute(std::initializer_list<int32_t> pPoints) {
    if (pPoints.size() > kMaxPoints) table_check::Fail("route longer than PathRoute::kMaxPoints");
    for (int32_t point : pPoints) points_[count_++] = point;
  }

  constexpr std::size_t size() const { return count_; }
  constexpr bool empty() const { return count_ == 0; }
  constexpr const int32_t* begin() const { return points_.data(); }
  constexpr const int32_t* end() const { return points_.data() + count_; }
  // Point pIndex of the route, 0 first; pIndex must be below size().
  constexpr int32_t operator[](std::size_t pIndex) const {
    if (pIndex >= count_) table_check::Fail("route point index out of range");
    return points_[pIndex];
  }

 private:
  std::array<int32_t, kMaxPoints> points_{};  // path point numbers, first count_ used
  std::size_t count_ = 0;
};
