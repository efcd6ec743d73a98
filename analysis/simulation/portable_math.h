#pragma once

namespace velmora::simulation {

// Natural exponential and logarithm built from + - * / only (plus the exact
// scaling of frexp/ldexp), so that they give the same bits on every IEEE
// platform. The C library's versions are not correctly rounded and differ
// between platforms; these are accurate to a few units in the last place.
double PortableExp(double x) noexcept;

// log(x) for x > 0; -infinity at 0 and NaN below.
double PortableLog(double x) noexcept;

}  // namespace velmora::simulation
