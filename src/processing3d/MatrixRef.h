// The part of a spectrum a 3D kernel works on: a row-major block of floats
// (row r starts `stride` floats after row r - 1) and the rows and columns in
// use.  Kernels read and write only inside rows x cols unless they say
// otherwise.
#pragma once

#include <cstddef>

namespace orvex {

struct CMatrixRef {
    float* data;
    std::size_t stride;
    int rows, cols;
    float* Row(int r) const { return data + static_cast<std::size_t>(r) * stride; }
};

}  // namespace orvex
