// orvex-tool process3d and to2d: the 3D pipeline and the 3D-to-2D
// conversion on a spectrum file, without the window.  Arguments after the
// command word; the exit status as the other commands give it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace orvex {

// process3d IN OUT [--compress-x N] [--compress-y N] [--smooth-x N]
// [--smooth-y N] [--window-x A B] [--window-y A B] [--background V]
// [--spike-ratio R] [--correct] [--factor F]: the values go through the
// pipeline dialog's validation (its message on err, status 2); the summary
// of the log goes to out.
int ToolProcess3D(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);
// to2d IN OUT --region A B: columns A..B of every temperature point summed
// into a glow curve, written as OUT.
int ToolTo2D(const std::vector<std::string>& args, std::FILE* err);

}  // namespace orvex
