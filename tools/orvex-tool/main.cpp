// orvex-tool: batch work on TL data files without the desktop window.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ToolCommands.h"

namespace {

const char kUsage[] =
    "usage: orvex-tool info FILE...      print file information and data summary of each file\n"
    "       orvex-tool convert IN OUT    write IN (.orx or .prn) as OUT; OUT's extension selects\n"
    "                                    the format (.orx record, .csv or .txt text; none: .orx)\n"
    "       orvex-tool samples DIR       write the synthetic sample files into DIR\n"
    "       orvex-tool --help\n";

int Usage(const char* problem) {
    if (problem != nullptr) std::fprintf(stderr, "orvex-tool: %s\n", problem);
    std::fputs(kUsage, stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage("no command given");
    const std::string& cmd = args[0];
    if (cmd == "--help" || cmd == "-h" || cmd == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (cmd == "info") {
        if (args.size() < 2) return Usage("info needs at least one file");
        return orvex::ToolInfo({args.begin() + 1, args.end()}, stdout, stderr);
    }
    if (cmd == "convert") {
        if (args.size() != 3) return Usage("convert needs IN and OUT");
        return orvex::ToolConvert(args[1], args[2], stderr);
    }
    if (cmd == "samples") {
        if (args.size() != 2) return Usage("samples needs DIR");
        return orvex::ToolSamples(args[1], stdout, stderr);
    }
    return Usage(("unknown command: " + cmd).c_str());
}
