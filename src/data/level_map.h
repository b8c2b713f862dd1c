#pragma once

// Read-only tables keyed by consecutive levels, filed at compile time.
//
// The static tables are built as constant expressions: a table with a key filed twice, a key
// outside its range or a missing key does not compile, and the finished tables are constant-
// initialized, so no reader can ever see one half built (whatever translation unit reads first,
// from whatever thread).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "data/table_check.h"

// One row with the key it is filed under. The key is separate from the row because a row's own
// level field need not equal its key (total levels above 100 all hold level 100).
template <class Row>
struct KeyedRow {
  int32_t key;
  Row row;
};

// Rows filed under the keys FirstKey() .. LastKey(), every key present.
template <class Row>
class LevelMap {
 public:
  // pRows[i] is the row of key pFirstKey + i; the storage must outlive the map (static tables).
  constexpr LevelMap(std::span<const Row> pRows, int32_t pFirstKey) : rows_(pRows), firstKey_(pFirstKey) {}

  // The row of pLevel. A level without a row is a programmer's error (aborts).
  constexpr const Row& at(int32_t pLevel) const {
    if (!Contains(pLevel)) table_check::Fail("no row for this level");
    return rows_[static_cast<std::size_t>(pLevel - firstKey_)];
  }
  constexpr const Row& operator[](int32_t pLevel) const { return at(pLevel); }

  constexpr int32_t Count() const { return static_cast<int32_t>(rows_.size()); }
  constexpr int32_t FirstKey() const { return firstKey_; }
  constexpr int32_t LastKey() const { return firstKey_ + Count() - 1; }
  constexpr bool Contains(int32_t pLevel) const { return pLevel >= firstKey_ && pLevel <= LastKey(); }

 private:
  std::span<const Row> rows_;  // not owned; row i belongs to key firstKey_ + i
  int32_t firstKey_;
};

// Files pRows under their keys pFirstKey .. pFirstKey + N - 1, inserting in the given order and
// refusing a key that is already filed. Meant for constant evaluation (see table_check::Fail).
template <class Row, std::size_t N>
constexpr std::array<Row, N> FileRowsByKey(std::span<const KeyedRow<Row>> pRows, int32_t pFirstKey) {
  std::array<Row, N> filed{};
  std::array<bool, N> taken{};
  for (const KeyedRow<Row>& keyed : pRows) {
    const int64_t slot = static_cast<int64_t>(keyed.key) - pFirstKey;
    if (slot < 0 || slot >= static_cast<int64_t>(N)) table_check::Fail("key outside the table");
    if (taken[static_cast<std::size_t>(slot)]) table_check::Fail("key already in the table");
    taken[static_cast<std::size_t>(slot)] = true;
    filed[static_cast<std::size_t>(slot)] = keyed.row;
  }
  for (bool isTaken : taken)
    if (!isTaken) table_check::Fail("key missing from the table");
  return filed;
}
