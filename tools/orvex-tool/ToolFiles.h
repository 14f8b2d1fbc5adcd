// Reading and writing files in orvex-tool through the program's own Open
// and Save as commands, the file dialogs answered by the paths given.
#pragma once

#include <cstdio>
#include <string>

namespace orvex {

class COrvexDoc;
class CBatchUi;

// True when the file's data were read without a message.
bool OpenWithCommand(COrvexDoc& doc, CBatchUi& ui, const std::string& path);
// Writes the current data to path in the format its extension selects (a
// name without extension gets ".orx", as the save dialog gives it); false,
// said on err, when it was not written.
bool SaveWithCommand(COrvexDoc& doc, CBatchUi& ui, const std::string& path, std::FILE* err);
// Texts are shown with Windows line ends inside the program; on a terminal
// they are printed with plain ones.
std::string PlainLines(const std::string& text);

}  // namespace orvex
