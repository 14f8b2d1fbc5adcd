// Runs orvex-tool as a user does: arguments, exit status, standard output
// and error, in a fresh folder.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TempDir.h"

namespace orvex::test {

struct ToolRun {
    int status;
    std::string out, err;
};

inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

class Tool : public ::testing::Test {
public:
    // env: assignments for env(1) before the tool ("-u DISPLAY X=1").
    ToolRun Exec(const std::vector<std::string>& args, const std::string& env = "") {
        std::string cmd = (env.empty() ? std::string() : "env " + env + " ") + Quote(ORVEX_TOOL_PATH);
        for (const auto& a : args) cmd += " " + Quote(a);
        cmd += " >" + Quote(dir.File("stdout")) + " 2>" + Quote(dir.File("stderr")) + " </dev/null";
        const int raw = std::system(cmd.c_str());
        auto text = [](const std::vector<std::uint8_t>& b) { return std::string(b.begin(), b.end()); };
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text(test::ReadAll(dir.File("stdout"))),
                text(test::ReadAll(dir.File("stderr")))};
    }
    test::CTempDir dir;
};

}  // namespace orvex::test
