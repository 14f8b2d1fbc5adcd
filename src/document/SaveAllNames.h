// The files Save all writes: every curve's name with the extension .orx,
// made distinct so that two curves never share one file, and never the name
// of a file on disk that is not the curve's own.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace orvex {

// A curve that was never saved: its name is the untitled name (with or
// without an extension), or empty.
bool IsUntitledName(const std::string& name);

// One path per name, in order; empty for an untitled curve when
// `untitledTarget` is empty.  Untitled curves are named after
// `untitledTarget` (a path the user chose).  A curve may overwrite only the
// .orx file its name already is; a name in use, or an existing file that is
// not the curve's own, gives way to "stem_2.orx", "stem_3.orx", ...
std::vector<std::string> SaveAllPaths(const std::vector<std::string>& names, const std::string& untitledTarget,
                                      const std::function<bool(const std::string&)>& exists);

}  // namespace orvex
