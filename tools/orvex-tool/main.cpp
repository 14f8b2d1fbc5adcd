// orvex-tool: batch work on TL data files without the desktop window.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FitTool.h"
#include "ToolAnalysis.h"
#include "Tool3D.h"
#include "ToolCommands.h"
#include "ToolPlot.h"

namespace {

// Picks a handler by the first word of the command line and turns the handler's return value into
// the process exit status. main checks argument counts itself for info, convert and samples; the
// other commands get the words after their name, and a status of 2 from them brings up the usage
// text. This one text serves both outcomes: stdout with status 0 when help was asked for, stderr
// with status 2 after a bad call. Nothing here parses it, so an option, default or range changed
// in a handler has to be changed in it by hand.
const char kUsage[] =
    "usage: orvex-tool info [--json] FILE...\n"
    "                                    print file information and data summary of each file;\n"
    "                                    of a Risø BIN/BINX file, its records (number, type,\n"
    "                                    position, sample, dose, points, temperatures, heating rate)\n"
    "       orvex-tool convert IN OUT    write IN (.orx, .prn, or FILE#N: record N of a BIN/BINX or\n"
    "                                    XSYG file) as OUT; OUT's extension selects\n"
    "                                    the format (.orx record, .csv or .txt text; none: .orx)\n"
    "       orvex-tool samples DIR       write the synthetic sample files into DIR\n"
    "       orvex-tool fit [OPTIONS] FILE...\n"
    "                                    fit each glow curve (.orx, .prn, every TL record of a\n"
    "                                    Risø BIN/BINX or XSYG file, FILE#N its record N, or two columns of text:\n"
    "                                    temperature in K and counts, comma, tab or space\n"
    "                                    separated, an optional header line) with the program's\n"
    "                                    Levenberg-Marquardt engine until it has converged\n"
    "         --init FILE        start peaks: lines peak,a0,a1,... (the model's parameter order);\n"
    "                            optional min,... and max,... (limits by parameter number) and\n"
    "                            lock,f0,f1,... (1 locks; after a peak line for that peak)\n"
    "         --auto N|any       find N start peaks on the curve (models 0, 1 and 3); any: fit\n"
    "                            1, 2, ... peaks and keep the count of the lowest BIC\n"
    "         --starts K         the best of K starts: the start peaks and K - 1 perturbed with\n"
    "                            fixed seeds, on threads (1 to 64, default 1)\n"
    "                            without either: the peaks stored in a .orx record\n"
    "         --model M          0 general order (default), 1 first order, 2 dose response,\n"
    "                            3 Gaussian, 4 the formula of --formula FILE\n"
    "         --weight x|y --exponent N   weights W = A^N of A = X or Y (N from -3 to 3;\n"
    "                            an A below 1 weighs as 1)\n"
    "         --region START END point indices of the data region\n"
    "         --heating-rate B   K/s, 0.001 to 100, for curves without a heating rate of their own\n"
    "                            (a record's own rate is used; the kinetics models 0 and 1 refuse\n"
    "                            a curve without one)\n"
    "         --min K=V --max K=V  limits of parameter K (finite, min not above max)\n"
    "         --loss l2|l1|poisson  weighted least squares (default), least absolute deviations,\n"
    "                            or Poisson maximum likelihood of counts (--weight then does not\n"
    "                            apply; uncertainties from the Fisher information, unscaled)\n"
    "         --background none|exp|linear  a background term summed with the peaks:\n"
    "                            exp a + b exp(T/c), linear a + b T; its parameters are 7, 8, 9\n"
    "                            for --min/--max; --init lines background,a,b,c and\n"
    "                            background-lock,f0,f1,f2 (default: a record's own, else none)\n"
    "         --max-steps N      at most N steps a curve (default 20000); a fit that needs more is\n"
    "                            not-converged (exit status 1)\n"
    "         --allow-degenerate a degenerate fit (a peak without height, at a limit in every\n"
    "                            parameter, or two peaks closer than half the narrower one's FWHM\n"
    "                            without one being twice as wide) is a result (exit status 0)\n"
    "         --params OUT.csv   the fit-parameter file of all curves\n"
    "         --data DIR         each curve's fit-data file, DIR/NAME_fitdata.csv\n"
    "         --table OUT.csv    the results table: a row per curve and peak (by temperature)\n"
    "                            with named columns, UTF-8, numbers that read back exactly\n"
    "         --json             the results as one JSON document\n"
    "                            (each curve's \"status\": \"fitted\", \"not-converged\", \"degenerate\",\n"
    "                            \"refused\" or \"failed\", with its \"error\" and \"warnings\")\n"
    "         -j N               fit N files at a time\n"
    "         --help             this text\n"
    "       orvex-tool process3d IN OUT [OPTIONS]\n"
    "                                    run the 3D data processing of the program on the\n"
    "                                    spectrum IN and write it as OUT (any format convert\n"
    "                                    writes); the values as its dialog takes them:\n"
    "         --spike-ratio R    消噪参数, 2 to 20 (default 5)\n"
    "         --background V     fixed background subtracted first (default 3)\n"
    "         --compress-y N     temperature compressions, 0 to 5 (default 0)\n"
    "         --compress-x N     wavelength compressions, 0 to 5 (default 0)\n"
    "         --window-x A B     keep wavelengths A..B nm, A 0 to 1000, B 0 to 2000 (200 1700)\n"
    "         --window-y A B     keep temperatures A..B, each -200 to 1000 (default 80 800)\n"
    "                            a window is applied only when A < B\n"
    "         --smooth-y N       passes along temperature, 0 to 5 (default 0)\n"
    "         --smooth-x N       passes along wavelength, 0 to 4 (default 0)\n"
    "         --correct          divide by the detector response\n"
    "         --factor F         multiply every intensity by F, 0.0001 to 10 (default 1)\n"
    "       orvex-tool to2d IN OUT --region A B\n"
    "                                    sum columns A..B of the spectrum IN at every\n"
    "                                    temperature point into a glow curve, written as OUT\n"
    "       orvex-tool plot IN OUT [OPTIONS]\n"
    "                                    draw IN (as convert reads it) for publication and write\n"
    "                                    OUT: .png, .svg or .pdf; a glow curve, a spectrum's\n"
    "                                    current row, or with these:\n"
    "         --fit              the curve's fitted peaks, background and sum with a legend\n"
    "         --residuals        ... and the residuals (y - f)/sigma under it\n"
    "         --contour          a spectrum as its contour map with the colour scale\n"
    "         --heating          the heating curve (temperature of each point)\n"
    "         --width MM --height MM  the picture's size, 10 to 2000 mm (160 x 100)\n"
    "         --dpi N            pixels an inch of PNG and of images in SVG and PDF, 72 to 1200\n"
    "                            (300)\n"
    "       orvex-tool dose [OPTIONS] FILE...\n"
    "                                    the dose response of the curves of known dose and the\n"
    "                                    equivalent dose of each natural one (a BIN/BINX record of\n"
    "                                    data type 0 or 4, or \"natural\" in --doses), with its 68 %\n"
    "                                    interval from 2000 Monte Carlo draws (fixed seed)\n"
    "         --peak TM          the signal: the area of the fitted peak within the tolerance of\n"
    "                            TM K (each curve fitted as fit does: its stored peaks, --init or\n"
    "                            --auto, else peaks found with --auto any; Poisson loss unless\n"
    "                            --loss; --peak-model M the peak model)\n"
    "         --peak-tolerance K 10 K unless given\n"
    "         --window T1 T2     the signal: the counts between T1 and T2 K, u = sqrt(N)\n"
    "         --model M          linear, origin, exp (default) or explin:\n"
    "                            a + bD, bD, Imax(1 - exp(-(D + D0)/Dc)), the same + k(D + D0)\n"
    "         --doses FILE       lines FILE or FILE#N, dose or natural[, Gy or s]: the doses of\n"
    "                            files that carry none (before the records' own)\n"
    "         --table OUT.csv    the results table, a row per curve (UTF-8)\n"
    "         --plot OUT         the plot: .png, .svg or .pdf\n"
    "         --json             the results as one JSON document\n"
    "       orvex-tool initial-rise [--region T1 T2] [--table OUT.csv] [--plot OUT] [--json] FILE...\n"
    "                                    E from ln I against 1/kT on the rise of each curve's peak:\n"
    "                                    between T1 and T2 K, else from the start of the peak to\n"
    "                                    15 % of its maximum; warns under 5 points or R² < 0.98\n"
    "       orvex-tool vhr [--peak TM [--peak-tolerance K] | --window T1 T2] [--table OUT.csv]\n"
    "                      [--plot OUT] [--json] FILE...\n"
    "                                    E and s from ln(Tm²/β) against 1/kTm over curves measured at\n"
    "                                    different heating rates (their own, or --heating-rate B for\n"
    "                                    curves without one); Tm of the fitted peak near TM, else the\n"
    "                                    curve's maximum (in the window); at least two rates\n"
    "       orvex-tool --help\n"
    "exit status: 0 success, 1 a file could not be read, fitted or written (dose, initial-rise,\n"
    "vhr: or some result could not be had), 2 bad arguments\n";

// Returns the constant 2 so that main can report a bad call and leave in one statement, return
// Usage(...). A null problem skips the message line and prints the usage text alone.
int Usage(const char* problem) {
    // The message is an argument of %s because it can hold a word the user typed: an unknown
    // command 50%d comes out as it stands, whereas as the format itself it would make fprintf read
    // an argument that was not passed.
    if (problem != nullptr) std::fprintf(stderr, "orvex-tool: %s\n", problem);
    // Written with fputs because the text contains bare percent signs ("68 %", "15 %"), which a
    // printf format would take for conversions.
    std::fputs(kUsage, stderr);
    return 2;
}

}  // namespace

// Commands are matched by exact, case-sensitive comparison, so "Fit" is unknown. Each branch
// returns, which means the last statement is reached only when no command matched.
int main(int argc, char** argv) {
    // Skips the program name: args[0] is the command itself, and the size checks below count it
    // along with its arguments.
    std::vector<std::string> args(argv + 1, argv + argc);
    // Has to stay ahead of the next statement, since args[0] of an empty vector is undefined
    // behaviour.
    if (args.empty()) return Usage("no command given");
    // A reference into args, valid as long as args is not changed; the handlers' lists below are
    // built as copies and leave it alone.
    const std::string& cmd = args[0];
    // Help is recognised here only as the first word, and what follows is ignored: "help fit"
    // prints the whole text. "fit --help" does not match and goes to ToolFit, which answers
    // through its status.
    if (cmd == "--help" || cmd == "-h" || cmd == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (cmd == "info") {
        // "info a.orx" has size 2, the smallest accepted. Options count too, so "info --json"
        // without a file passes this check and reaches ToolInfo with that one word.
        if (args.size() < 2) return Usage("info needs at least one file");
        return orvex::ToolInfo({args.begin() + 1, args.end()}, stdout, stderr);
    }
    if (cmd == "convert") {
        // Exactly three words, as in "convert a.orx b.csv". The check also guards the reads of
        // args[1] and args[2]; a missing OUT or an extra word ends with status 2 before
        // ToolConvert is called.
        if (args.size() != 3) return Usage("convert needs IN and OUT");
        return orvex::ToolConvert(args[1], args[2], stderr);
    }
    if (cmd == "samples") {
        // One folder and nothing else, so a path with an unquoted space, which the shell splits
        // into two words, is refused instead of being cut at the space.
        if (args.size() != 2) return Usage("samples needs DIR");
        return orvex::ToolSamples(args[1], stdout, stderr);
    }
    if (cmd == "fit") {
        const int status = orvex::ToolFit({args.begin() + 1, args.end()}, stdout, stderr);
        // kFitHelp is a signal to main, not an exit status. It is turned into the help text on
        // stdout and 0 here; returned as it is, it would become the status the calling script
        // sees.
        if (status == orvex::kFitHelp) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Only bad arguments bring up the usage text. Status 1, a file that could not be read,
        // fitted or written, passes through without it, so a failure in a batch run is not buried
        // under the long option list.
        if (status == 2) std::fputs(kUsage, stderr);
        return status;
    }
    if (cmd == "plot") {
        // The braces build a new vector from the words after "plot", so ToolPlot sees IN as its
        // first element. It takes no output stream besides stderr, as the picture goes to the file
        // OUT.
        const int status = orvex::ToolPlot({args.begin() + 1, args.end()}, stderr);
        if (status == 2) std::fputs(kUsage, stderr);
        return status;
    }
    // These three share one branch because their handlers take the same arguments and their
    // statuses are treated alike, including the help signal.
    if (cmd == "dose" || cmd == "initial-rise" || cmd == "vhr") {
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        // Only the chosen handler runs. ToolVhr is the branch for whatever is left, so a name
        // added to the condition above without its own case here would silently run vhr.
        const int status = cmd == "dose"           ? orvex::ToolDose(rest, stdout, stderr)
                           : cmd == "initial-rise" ? orvex::ToolInitialRise(rest, stdout, stderr)
                                                   : orvex::ToolVhr(rest, stdout, stderr);
        // The same conversion as for fit: help asked for among a command's options ends with 0 and
        // the text on stdout.
        if (status == orvex::kFitHelp) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (status == 2) std::fputs(kUsage, stderr);
        return status;
    }
    // No help signal is looked for in this branch; apart from the usage text added on 2, the
    // handler's status leaves as it is.
    if (cmd == "process3d" || cmd == "to2d") {
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        // process3d is the remaining case here, as vhr is above. It is also handed stdout, while
        // ToolTo2D gets stderr alone.
        const int status = cmd == "to2d" ? orvex::ToolTo2D(rest, stderr) : orvex::ToolProcess3D(rest, stdout, stderr);
        if (status == 2) std::fputs(kUsage, stderr);
        return status;
    }
    // The joined string is a temporary that lives until the end of the full expression, so the
    // pointer from c_str() stays valid throughout the call; kept in a variable for later use, it
    // would dangle.
    return Usage(("unknown command: " + cmd).c_str());
}
