#include "analysis/simulation/cross_product.h"

#include <algorithm>

namespace velmora::simulation {
namespace {

constexpr std::size_t kTile = CrossProductAccumulator::kTile;

#if defined(__GNUC__)
// Two doubles side by side; the compiler maps them onto the vector unit of
// any target (SSE2, NEON), with plain element-wise multiply and add.
using Pair = double __attribute__((vector_size(16)));

// Adds the block of rows i0.. and columns j0.. of the cross-products.
void AddBlock(const double* const* rows, std::size_t rowsCount, std::size_t w, std::size_t i0, std::size_t j0,
              double* sums) {
  Pair block[kTile][kTile / 2] = {};
  for (std::size_t r = 0; r < rowsCount; ++r) {
    const double* row = rows[r];
    Pair right[kTile / 2];
    __builtin_memcpy(right, row + j0, sizeof right);
    // Unrolled, so that the sums stay in registers rather than memory.
#pragma GCC unroll 4
    for (std::size_t a = 0; a < kTile; ++a) {
      const Pair left = {row[i0 + a], row[i0 + a]};
#pragma GCC unroll 2
      for (std::size_t b = 0; b < kTile / 2; ++b) block[a][b] += left * right[b];
    }
  }
  for (std::size_t a = 0; a < kTile; ++a) {
    for (std::size_t b = 0; b < kTile; ++b) sums[(i0 + a) * w + j0 + b] += block[a][b / 2][b % 2];
  }
}
#if defined(__x86_64__) || defined(__i386__)
#define VELMORA_WIDE_VECTORS 1
using Quad = double __attribute__((vector_size(32)));

// The same sums, element for element in the same order, four at a time on
// processors with 256-bit vectors (chosen at run time; separate multiply and
// add as everywhere, so the bits do not change).
__attribute__((target("avx2"))) void AddBlockWide(const double* const* rows, std::size_t rowsCount,
                                                  std::size_t w, std::size_t i0, std::size_t j0,
                                                  double* sums) {
  static_assert(kTile == 4);
  Quad block[kTile] = {};
  for (std::size_t r = 0; r < rowsCount; ++r) {
    const double* row = rows[r];
    Quad right;
    __builtin_memcpy(&right, row + j0, sizeof right);
#pragma GCC unroll 4
    for (std::size_t a = 0; a < kTile; ++a) {
      const Quad left = {row[i0 + a], row[i0 + a], row[i0 + a], row[i0 + a]};
      block[a] += left * right;
    }
  }
  for (std::size_t a = 0; a < kTile; ++a) {
    for (std::size_t b = 0; b < kTile; ++b) sums[(i0 + a) * w + j0 + b] += block[a][b];
  }
}

bool HasWideVectors() {
  return __builtin_cpu_supports("avx2");
}
#endif

// Adds each row to the column sums, row after row, two columns at a time.
void AddColumnSums(const double* const* rows, std::size_t rowsCount, std::size_t w, double* sums) {
  for (std::size_t r = 0; r < rowsCount; ++r) {
    for (std::size_t i = 0; i < w; i += 2) {
      Pair sum;
      Pair value;
      __builtin_memcpy(&sum, sums + i, sizeof sum);
      __builtin_memcpy(&value, rows[r] + i, sizeof value);
      sum += value;
      __builtin_memcpy(sums + i, &sum, sizeof sum);
    }
  }
}
#else
void AddBlock(const double* const* rows, std::size_t rowsCount, std::size_t w, std::size_t i0, std::size_t j0,
              double* sums) {
  double block[kTile][kTile] = {};
  for (std::size_t r = 0; r < rowsCount; ++r) {
    const double* row = rows[r];
    for (std::size_t a = 0; a < kTile; ++a) {
      for (std::size_t b = 0; b < kTile; ++b) block[a][b] += row[i0 + a] * row[j0 + b];
    }
  }
  for (std::size_t a = 0; a < kTile; ++a) {
    for (std::size_t b = 0; b < kTile; ++b) sums[(i0 + a) * w + j0 + b] += block[a][b];
  }
}

void AddColumnSums(const double* const* rows, std::size_t rowsCount, std::size_t w, double* sums) {
  for (std::size_t r = 0; r < rowsCount; ++r) {
    for (std::size_t i = 0; i < w; ++i) sums[i] += rows[r][i];
  }
}
#endif

#if !defined(VELMORA_WIDE_VECTORS)
bool HasWideVectors() {
  return false;
}
void AddBlockWide(const double* const*, std::size_t, std::size_t, std::size_t, std::size_t, double*) {}
#endif

}  // namespace

CrossProductAccumulator::CrossProductAccumulator(std::size_t columns, bool wideVectors)
    : wide_(wideVectors && HasWideVectors()),
      width_(WidthFor(columns)),
      sums_(width_ * width_, 0.0),
      columnSums_(width_, 0.0) {}

void CrossProductAccumulator::Reset() {
  std::fill(sums_.begin(), sums_.end(), 0.0);
  std::fill(columnSums_.begin(), columnSums_.end(), 0.0);
}

void CrossProductAccumulator::AddRows(const double* rows, std::size_t rowsCount) {
  rowPointers_.resize(rowsCount);
  for (std::size_t r = 0; r < rowsCount; ++r) rowPointers_[r] = rows + r * width_;
  AddRows(rowPointers_);
}

void CrossProductAccumulator::AddRows(std::span<const double* const> rowsAdded) {
  const double* const* rows = rowsAdded.data();
  const std::size_t rowsCount = rowsAdded.size();
  const std::size_t w = width_;
  AddColumnSums(rows, rowsCount, w, columnSums_.data());
  // One kTile x kTile block of the lower triangle at a time, its partial sums
  // held in registers over the rows of this batch.
  for (std::size_t i0 = 0; i0 < w; i0 += kTile) {
    for (std::size_t j0 = 0; j0 <= i0; j0 += kTile) {
      if (wide_) {
        AddBlockWide(rows, rowsCount, w, i0, j0, sums_.data());
      } else {
        AddBlock(rows, rowsCount, w, i0, j0, sums_.data());
      }
    }
  }
}

}  // namespace velmora::simulation
