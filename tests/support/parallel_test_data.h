#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "analysis/base/numbers.h"
#include "analysis/simulation/mersenne_twister.h"
#include "analysis/simulation/normal_generator.h"

// Raw scores with a known structure, made deterministically from a fixed
// seed: `variables` variables on `subjects` subjects, variable j loading
// `loading` on common factor j % factors and nothing on the others, the rest
// of its variance its own normal noise.
inline velmora::analysis::DataTable FactorData(int factors, int variables, int subjects, double loading,
                                               std::uint64_t seed) {
  velmora::simulation::MersenneTwister64 bits(seed);
  velmora::simulation::NormalGenerator normal(bits);
  velmora::analysis::DataTable data;
  for (int j = 0; j < variables; ++j) data.names.push_back(std::string(1, 'x').append(std::to_string(j + 1)));
  const double unique = std::sqrt(1.0 - loading * loading);
  std::vector<double> common(static_cast<std::size_t>(factors));
  for (int r = 0; r < subjects; ++r) {
    for (double& f : common) f = normal();
    for (int j = 0; j < variables; ++j) {
      data.values.push_back(loading * common[static_cast<std::size_t>(j % factors)] + unique * normal());
    }
    ++data.rows;
  }
  return data;
}
