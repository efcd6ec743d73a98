#pragma once

#include "analysis/simulation/normal_generator.h"

namespace velmora::simulation {

// A chi-square variate with `degrees` (a whole number, at least 1) degrees of freedom from
// the normal and uniform variates of `normal`: the square of a normal for
// one degree, otherwise twice a gamma variate of shape degrees / 2 by
// Marsaglia and Tsang's squeeze method (2000). Only + - * /, sqrt and the
// portable log are involved, so a given stream gives the same variates on
// every IEEE platform; the cost does not grow with `degrees`.
double ChiSquare(NormalGenerator& normal, int degrees) noexcept;

}  // namespace velmora::simulation
