/*
 * Implements the info and make commands by building script steps as text and evaluating them
 * through a Runner against the given object, just as a user's steps run. info reads a file, or
 * standard input for "-", queries the image-wide members, then queries each frame's members with
 * an "(i)" suffix, and prints one summary line plus one line per frame. make parses and checks its
 * options, then sets colour depth and loop count. It adds one frame per picture with its bitmap
 * and delay, and finally writes GIFData to the output path. Both return 0 on success, 1 when a
 * step fails and 2 for a usage error.
 */
#include "commands.h"

#include <cstdio>
#include <iostream>
#include <optional>

#include "runner.h"
#include "value_text.h"

namespace orvane::cli {

using namespace platform;

const char* const kCommandUsage =
    "       orvane info FILE.gif\n"
    "       orvane make [-d DELAY] [-l LOOPS] [--depth 1|4|8] -o OUT.gif PICTURE...\n";

namespace {

// "(i)", the index argument of a step. Built by appending: GCC 12 warns
// (falsely) about overlapping copies in the optimised "(" + ... + ")".
std::string IndexArgument(std::size_t i) {
  // E.g. 3 gives "(3)", which is appended to a member name as in "Delay(3)".
  std::string text = "(";
  text += std::to_string(i);
  text += ')';
  return text;
}

// A script string literal: quotes doubled.
std::string Quoted(const std::string& text) {
  std::string q = "\"";
  // E.g. the text say "hi" becomes "say ""hi""", wrapped in quotes.
  for (char c : text) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

// Prints a step's result as text, or "?" when the step failed and gave no value.
std::string Text(const std::optional<Variant>& v) { return v ? ValueText(*v->get()) : "?"; }

// The disposal code arrives as printed text; any code other than 0 to 3 is shown as unknown.
const char* DisposalName(const std::string& code) {
  if (code == "0") return "unspecified";
  if (code == "1") return "none (leave in place)";
  if (code == "2") return "restore background";
  if (code == "3") return "restore previous";
  return "unknown";
}

int Info(IDispatch* object, const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::cerr << "usage: orvane info FILE.gif\n";
    return 2;
  }
  Runner run(object, false, std::cout);
  const std::string& path = args[0];
  // For "-", the bytes are read from standard input through Bytes("-"). Any other path is quoted
  // as a script literal, so quotes inside file names survive.
  if (!run.Evaluate(path == "-" ? "ReadStream(Bytes(\"-\"))" : "ReadFile(" + Quoted(path) + ")")) return 1;
  const auto frames = run.Evaluate("FrameCount");
  if (!frames) return 1;
  // The frame count is read from the result's lVal field and drives the per-frame loop below.
  const int count = frames->get()->lVal;
  const std::string loops = Text(run.Evaluate("LoopCount"));
  // Booleans are recognised by their printed form "True".
  const bool gct = Text(run.Evaluate("HasGCT")) == "True";
  std::cout << path << ": screen " << Text(run.Evaluate("ScreenWidth")) << "x" << Text(run.Evaluate("ScreenHeight"))
            << ", " << count << (count == 1 ? " frame" : " frames") << ", loop count " << loops
            << (loops == "0" ? " (forever)" : "") << ", global colour table "
            << (gct ? Text(run.Evaluate("ColorTableSize")) + " entries, background index " +
                          Text(run.Evaluate("BackgroundColor"))
                    : std::string("none"))
            << "\n";
  for (int i = 0; i < count; ++i) {
    const std::string n = IndexArgument(i);
    // Every frame member is queried with the index suffix. The transparent colour index and its
    // string form are evaluated only when the frame is transparent.
    const bool transparent = Text(run.Evaluate("Transparent" + n)) == "True";
    const bool lct = Text(run.Evaluate("HasLCT" + n)) == "True";
    std::cout << "frame " << i << ": " << Text(run.Evaluate("FrameWidth" + n)) << "x"
              << Text(run.Evaluate("FrameHeight" + n)) << " at " << Text(run.Evaluate("ImageLeft" + n)) << ","
              << Text(run.Evaluate("ImageTop" + n)) << ", delay " << Text(run.Evaluate("Delay" + n))
              << " (1/100 s), disposal " << DisposalName(Text(run.Evaluate("DisposeMethod" + n)))
              << ", transparency "
              << (transparent ? "index " + Text(run.Evaluate("TransparentColor" + n)) + " (" +
                                    Text(run.Evaluate("TransparentColorString" + n)) + ")"
                              : std::string("none"))
              << ", table " << (lct ? "local" : "global") << "\n";
  }
  return 0;
}

int Make(IDispatch* object, const std::vector<std::string>& args) {
  constexpr const char* usage = "usage: orvane make [-d DELAY] [-l LOOPS] [--depth 1|4|8] -o OUT.gif PICTURE...\n";
  std::string delay = "10", loops = "0", depth = "8", out;
  std::vector<std::string> pictures;
  // Accepts 1 to 9 decimal digits only, so "", "-1", "1.5" and any ten-digit value are rejected,
  // and an accepted value is at most 999999999.
  auto isNumber = [](const std::string& s) {
    return !s.empty() && s.size() < 10 && s.find_first_not_of("0123456789") == std::string::npos;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool takesValue = a == "-d" || a == "-l" || a == "--depth" || a == "-o";
    // An option that needs a value but is the last word is a usage error with exit 2.
    if (takesValue && i + 1 >= args.size()) {
      std::cerr << "orvane make: " << a << " needs a value\n" << usage;
      return 2;
    }
    // "--" takes every remaining word as a picture and ends the loop by setting i to the size. A
    // lone "-" counts as a picture, because the unknown-option test needs more than one character.
    if (a == "-d") delay = args[++i];
    else if (a == "-l") loops = args[++i];
    else if (a == "--depth") depth = args[++i];
    else if (a == "-o") out = args[++i];
    else if (a == "--") pictures.insert(pictures.end(), args.begin() + static_cast<long>(i) + 1, args.end()), i = args.size();
    else if (a.size() > 1 && a[0] == '-') {
      std::cerr << "orvane make: unknown option " << a << "\n" << usage;
      return 2;
    } else pictures.push_back(a);
  }
  if (out.empty() || pictures.empty()) {
    std::cerr << "orvane make: " << (out.empty() ? "no -o OUT.gif" : "no pictures") << "\n" << usage;
    return 2;
  }
  // E.g. "-d 1.5" or "--depth 2" stop here with exit 2, before any step touches the object.
  if (!isNumber(delay) || !isNumber(loops) || (depth != "1" && depth != "4" && depth != "8")) {
    std::cerr << "orvane make: DELAY and LOOPS are whole numbers, the depth 1, 4 or 8\n" << usage;
    return 2;
  }
  // Binary data on stdout: anything else this command says goes to stderr.
  Runner run(object, false, out == "-" ? std::cerr : std::cout);
  if (!run.Evaluate("ColorDepth = " + depth) || !run.Evaluate("LoopCount = " + loops)) return 1;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    // For picture i, AddFrame appends a frame, then frame i gets the picture's bitmap and the
    // shared delay; e.g. the second picture runs FrameHandle(1) = Bitmap("two.png").
    const std::string n = IndexArgument(i);
    if (!run.Evaluate("AddFrame") || !run.Evaluate("FrameHandle" + n + " = Bitmap(" + Quoted(pictures[i]) + ")") ||
        !run.Evaluate("Delay" + n + " = " + delay))
      return 1;
  }
  // The GIF is written by a step with "> path"; with "-" the bytes go to standard output, which is
  // why the Runner's text was sent to standard error.
  return run.Run("GIFData > " + Quoted(out)) ? 0 : 1;
}

}  // namespace

bool IsCommand(const std::string& word) { return word == "info" || word == "make"; }

// Any word other than "info" runs Make, so callers check IsCommand first.
int RunCommand(IDispatch* object, const std::string& command, const std::vector<std::string>& args) {
  return command == "info" ? Info(object, args) : Make(object, args);
}

}  // namespace orvane::cli
