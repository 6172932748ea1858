// Transcendental functions that give the same bits in the 32-bit and the
// 64-bit build. The C library's double functions do not: its i386 and x86-64
// versions are different code and disagree in the last bit for about one
// argument in a thousand, which is enough to move a pixel on a shape's edge
// or a rotated picture. Both builds evaluate the x87 extended-precision
// functions the same way, so going through long double and rounding once to
// double gives one answer everywhere. Use these, not std::sin and kin, in
// anything that decides pixels.
#pragma once

#include <cmath>

namespace orvane::platform {

inline double PortableSin(double x) { return static_cast<double>(std::sin(static_cast<long double>(x))); }
inline double PortableCos(double x) { return static_cast<double>(std::cos(static_cast<long double>(x))); }
inline double PortableTan(double x) { return static_cast<double>(std::tan(static_cast<long double>(x))); }
inline double PortableAtan2(double y, double x) {
  return static_cast<double>(std::atan2(static_cast<long double>(y), static_cast<long double>(x)));
}
inline double PortableHypot(double x, double y) {
  return static_cast<double>(std::hypot(static_cast<long double>(x), static_cast<long double>(y)));
}
inline double PortableExp(double x) { return static_cast<double>(std::exp(static_cast<long double>(x))); }
inline double PortableLog(double x) { return static_cast<double>(std::log(static_cast<long double>(x))); }
inline double PortablePow(double x, double y) {
  return static_cast<double>(std::pow(static_cast<long double>(x), static_cast<long double>(y)));
}

}  // namespace orvane::platform
