// System e of the shared benchmark set: (s+1)(s^2+2s+2) over ten complex
// pole pairs on a circle of radius 2, K = 1e6. Coefficients constant term
// first, as the double values the set gives.
#pragma once

#include <vector>

#include "build.h"

namespace tarq::bench {

inline const std::vector<Float> kSystemENum{2, 4, 3, 1};
inline const std::vector<Float> kSystemEDen{
    1048576.0,          6682310.000342401,  21292336.91247752,
    45043072.53122072,  70867508.33921239,  88061044.58594474,
    89602972.69567642,  76399093.36585678,  55412189.460271284,
    34513463.45881407,  18557482.551335618, 8628365.864703517,
    3463261.8412669552, 1193735.8338415122, 350011.612092486,
    85997.11385346166,  17301.637778128024, 2749.2109699231396,
    324.895277595177,   25.49098968636475,  1.0};
inline constexpr Float kSystemEGain = 1e6;

}  // namespace tarq::bench
