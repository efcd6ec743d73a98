#include "analysis/simulation/whole_cross_product.h"

#include <algorithm>

namespace velmora::simulation {
namespace {

constexpr std::size_t kBlockRows = WholeCrossProducts::kBlockRows;

// Adds one block of kBlockRows rows of every column (`stride` apart) to the
// sums. A block of all the columns stays in the first-level cache while
// every pair passes over it; the plain loops below are what compilers turn
// into vector multiply-and-add instructions of 16-bit values.
inline void AddBlock(const std::int16_t* block, std::size_t stride, std::size_t columns, std::int64_t* sums,
                     std::int64_t* columnSums) {
  for (std::size_t i = 0; i < columns; ++i) {
    const std::int16_t* x = block + i * stride;
    std::int32_t columnSum = 0;
    for (std::size_t r = 0; r < kBlockRows; ++r) columnSum += x[r];
    columnSums[i] += columnSum;
    for (std::size_t j = 0; j <= i; ++j) {
      const std::int16_t* y = block + j * stride;
      std::int32_t sum = 0;
      for (std::size_t r = 0; r < kBlockRows; ++r) sum += std::int32_t{x[r]} * std::int32_t{y[r]};
      sums[i * columns + j] += sum;
    }
  }
}

void AddBlocks(const std::int16_t* values, std::size_t stride, std::size_t columns, std::int64_t* sums,
               std::int64_t* columnSums) {
  for (std::size_t first = 0; first < stride; first += kBlockRows)
    AddBlock(values + first, stride, columns, sums, columnSums);
}

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
// The same sums with 256-bit vectors, on processors that have them (chosen
// at run time); being whole numbers they come out the same.
__attribute__((target("avx2"))) void AddBlocksWide(const std::int16_t* values, std::size_t stride,
                                                   std::size_t columns, std::int64_t* sums,
                                                   std::int64_t* columnSums) {
  for (std::size_t first = 0; first < stride; first += kBlockRows)
    AddBlock(values + first, stride, columns, sums, columnSums);
}

bool HasWideVectors() {
  return __builtin_cpu_supports("avx2");
}
#else
bool HasWideVectors() {
  return false;
}
void AddBlocksWide(const std::int16_t* values, std::size_t stride, std::size_t columns, std::int64_t* sums,
                   std::int64_t* columnSums) {
  AddBlocks(values, stride, columns, sums, columnSums);
}
#endif

}  // namespace

WholeCrossProducts::WholeCrossProducts(std::size_t columns, std::size_t rows, bool wideVectors)
    : wide_(wideVectors && HasWideVectors()),
      columns_(columns),
      rows_(rows),
      stride_((rows + kBlockRows - 1) / kBlockRows * kBlockRows),
      values_(columns * stride_, 0),
      sums_(columns * columns, 0),
      columnSums_(columns, 0) {}

void WholeCrossProducts::Sum() {
  std::fill(sums_.begin(), sums_.end(), 0);
  std::fill(columnSums_.begin(), columnSums_.end(), 0);
  if (wide_) {
    AddBlocksWide(values_.data(), stride_, columns_, sums_.data(), columnSums_.data());
  } else {
    AddBlocks(values_.data(), stride_, columns_, sums_.data(), columnSums_.data());
  }
}

}  // namespace velmora::simulation
