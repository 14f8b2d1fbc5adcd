// A number for orvex-tool's JSON: NaN and infinities have no JSON number
// and are written as null.
#pragma once

#include <cmath>
#include <nlohmann/json.hpp>

namespace orvex {

inline nlohmann::json JsonNumber(double v) { return std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(nullptr); }

}  // namespace orvex
