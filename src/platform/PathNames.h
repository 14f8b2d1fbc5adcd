// Splitting file paths into folder, name and extension.  A '.' counts as the
// extension's dot only inside the last path component, so that a dot in a
// folder name never turns into an extension.
#pragma once

#include <string>

namespace orvex {

// Position of the extension's dot, or std::string::npos.
std::size_t ExtensionDot(const std::string& path);
// The path without its extension ("/d/a.b.orx" -> "/d/a.b"); unchanged when
// it has none.
std::string WithoutExtension(const std::string& path);
// The characters after the extension's dot, empty when there is none.
std::string Extension(const std::string& path);
// The last path component ("/d/a.orx" -> "a.orx").
std::string FileNamePart(const std::string& path);
// A record's name "FILE#N" (N of up to 9 digits) as its file and N; a name
// without "#N" is its own file, N 0.
void SplitRecordName(const std::string& name, std::string& file, int& record);

}  // namespace orvex
