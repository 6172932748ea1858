// orvane: an automation client for the shell. It creates one `gif` object and
// runs steps against it by member name, as a late-binding script would.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "automation/identifiers.h"
#include "automation/igif.h"
#include "bitmap_service.h"
#include "platform/automation/class_objects.h"
#include "commands.h"
#include "member_listing.h"
#include "platform/bitmap.h"
#include "platform/load_budget.h"
#include "runner.h"
#include "step.h"
#include "value_text.h"

namespace {

using namespace orvane;
using namespace orvane::platform;

constexpr const char* kUsage =
    "usage: orvane [--progid NAME] [--keep-going] [--echo] [--list] STEP...\n"
    "       orvane [--progid NAME] [--keep-going] [--echo] -f SCRIPT\n";

// The rest of --help: what help2man turns into the manual page.
constexpr const char* kHelp =
    "Run steps against one GIF image object by member name, as a script would,\n"
    "or make and inspect GIF files with the two commands.\n"
    "\n"
    "Options:\n"
    "  -f SCRIPT      read the steps from SCRIPT, one a line ('#' and \"'\" start comments)\n"
    "  --keep-going   run the remaining steps after one fails\n"
    "  --echo         print each step before its result (Delay(0) -> 1), and a script's comments\n"
    "  --list         print the member table: number, DISPID, name, kind, arguments, result\n"
    "  -h, --help     print this help and exit\n"
    "  --version      print the version and exit\n"
    "  --progid NAME  (first) create the object through the registry: NAME is a\n"
    "                 programmatic identifier (OrvaneLib64.gif) or a class identifier\n"
    "\n"
    "Steps:\n"
    "  Name | Name(a, b, ...) | Name = v | Name(a, ...) = v, each optionally followed by > PATH\n"
    "  Values: 12, -3, &HFF, 1.5, \"text\" (\"\" for a quote), True, False, Empty,\n"
    "  \"a\" & Chr(13) & \"b\", Bytes(\"path\") (a file as a byte array),\n"
    "  Bitmap(\"photo.jpg\") (a PNG, JPEG or BMP file as a bitmap handle).\n"
    "  The path - is standard input in Bytes(\"-\") and Bitmap(\"-\"), and standard output\n"
    "  in > -; when a step writes to standard output, the other steps' results go to\n"
    "  standard error, so the data is never mixed with them.\n"
    "  A byte array result written > PATH is written raw; a bitmap handle result\n"
    "  written > PATH.png or > PATH.bmp (PNG on > -) becomes that picture file.\n"
    "\n"
    "Commands:\n"
    "  info FILE.gif   screen size, loop count, and each frame's size, offset, delay,\n"
    "                  disposal, transparency and colour table\n"
    "  make [-d DELAY] [-l LOOPS] [--depth 1|4|8] -o OUT.gif PICTURE...\n"
    "                  an animation of the pictures (PNG, JPEG or BMP), DELAY in\n"
    "                  hundredths of a second (10), LOOPS 0 for ever (0), depth 8\n"
    "\n";

// After the limits in effect.
constexpr const char* kHelpEnd =
    "\n"
    "Exit status: 0 when every step succeeded, 1 when one failed, 2 for a usage error.\n"
    "Failing steps print 'error: DESCRIPTION (0xHHHHHHHH)' on standard error, naming\n"
    "the file or URL involved.\n"
    "\n"
    "Examples:\n"
    "  orvane make -d 50 -o anim.gif one.png two.jpg\n"
    "  orvane info anim.gif\n"
    "  orvane 'ReadFile(\"anim.gif\")' 'ColorDepth = 4' 'GIFData > small.gif'\n"
    "  curl -s https://example.com/a.gif | orvane 'ReadStream(Bytes(\"-\"))' FrameCount\n";

// The limits in effect, so whoever runs the client on untrusted files knows
// what a hostile one can cost.
void PrintLimits(std::ostream& out) {
  // The shifts print the floor in MiB (>> 20) and the per-input-byte allowance in KiB (>> 10),
  // dropping any remainder.
  out << "limits: one load (file, byte array, bitmap) commits at most " << MaxLoadBytes()
      << " bytes (" << kMaxLoadBytesVariable << ", default " << kDefaultMaxLoadBytes
      << "); a smaller input at most " << (kLoadFloorBytes >> 20) << " MiB plus "
      << (kLoadBytesPerInputByte >> 10) << " KiB per input byte; a bitmap at most "
      << kMaxBitmapPixels << " pixels.\n"
      << "  Beyond them a load fails with \"Image too large.\" before it takes the memory.\n";
}

// A line of a script: a step, or a comment or blank line that only --echo shows.
struct ScriptLine {
  std::string text;
  // False marks comments and blank lines, which --echo prints but which never run. Command-line
  // steps use this default.
  bool is_step = true;
};

// Returns false only when the file cannot be opened; every line read becomes an entry, in order.
bool ReadScript(const std::string& path, std::vector<ScriptLine>* steps) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    // Drops a trailing carriage return, so a script with CRLF line endings gives the same steps as
    // one with LF endings.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos) {
      // Blank or whitespace-only lines are kept as empty non-steps, so --echo reproduces the
      // script's spacing.
      steps->push_back({"", false});
    } else {
      // Leading spaces and tabs are removed first; a '#' or an apostrophe in first place makes the
      // whole line a comment.
      const bool comment = line[first] == '#' || line[first] == '\'';
      steps->push_back({line.substr(first), !comment});
    }
  }
  return true;
}

// True when some step writes its result to standard output (`> -`).
bool WritesToStdout(const std::vector<ScriptLine>& steps) {
  // Checked once before any step runs, so a single results stream is chosen for the whole run.
  return std::any_of(steps.begin(), steps.end(), [](const ScriptLine& s) {
    if (!s.is_step) return false;
    try {
      return cli::OutputPathOf(s.text) == "-";
    } catch (const cli::SyntaxError&) {
      // A step that does not parse counts as not writing to standard output.
      return false;  // reported when the step runs
    }
  });
}

// The number from the object's own version text, "Orvane 3.0.1.2 (...)".
std::string VersionNumber(const std::string& text) {
  const auto start = text.find(' ');
  if (start == std::string::npos) return text;
  const auto end = text.find(' ', start + 1);
  return text.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

// --progid NAME, first on the line: the object comes from the library the
// registry names for NAME (a programmatic or a class identifier), and the
// bitmap handles of the steps from that library's table.
bool CreateByName(const std::string& name, ComPtr<automation::Igif>* gif) {
  CLSID clsid;
  HRESULT hr = CLSIDFromName(Utf8ToUtf16(name), &clsid);
  // The object is created only if the name resolved to a class identifier, and one report covers a
  // failure of either call.
  if (status::Succeeded(hr)) hr = CoCreateInstance(clsid, nullptr, automation::IID_Igif, reinterpret_cast<void**>(gif->out()));
  if (status::Failed(hr)) {
    cli::ReportError("Cannot create " + name + ": " + StatusText(hr), hr);
    return false;
  }
  // When the registered library has no usable bitmap functions, the local table stays in use.
  if (auto server = cli::ServerBitmaps(clsid)) cli::Bitmaps() = std::move(*server);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  ComPtr<automation::Igif> gif;
  // --progid is recognised only as the very first argument.
  if (argc >= 2 && std::string(argv[1]) == "--progid") {
    if (argc < 3) {
      std::cerr << kUsage << cli::kCommandUsage;
      return 2;
    }
    if (!CreateByName(argv[2], &gif)) return 1;
    // After the shift, argv[0] is the program name again and argv[1] is the word after NAME; e.g.
    // "orvane --progid X info a.gif" reads as "orvane info a.gif".
    argv[2] = argv[0];  // the rest reads as if the two words were not there
    argv += 2;
    argc -= 2;
  } else if (status::Failed(automation::CreateGifObject(automation::IID_Igif, reinterpret_cast<void**>(gif.out())))) {
    cli::ReportError("Cannot create the gif object.", status::kFail);
    return 1;
  }
  // A command must be the first word. It receives every remaining word, so options such as --echo
  // are not parsed for it.
  if (argc >= 2 && cli::IsCommand(argv[1]))
    return cli::RunCommand(gif.get(), argv[1], std::vector<std::string>(argv + 2, argv + argc));

  bool keep_going = false, list = false, echo = false;
  std::vector<ScriptLine> steps;
  // Options and steps may be mixed. -f appends the script's lines where it appears, so steps from
  // the arguments and from scripts run in command-line order.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--keep-going") {
      keep_going = true;
    } else if (arg == "--list") {
      list = true;
    } else if (arg == "--echo") {
      echo = true;
    } else if (arg == "-f") {
      if (i + 1 >= argc) {
        std::cerr << kUsage << cli::kCommandUsage;
        return 2;
      }
      const std::string path = argv[++i];
      if (!ReadScript(path, &steps)) {
        std::cerr << "orvane: cannot read " << path << "\n";
        return 2;
      }
    } else if (arg == "-h" || arg == "--help") {
      // --help and --version return at once; steps given before them were only collected, so none
      // has run.
      std::cout << kUsage << cli::kCommandUsage << "\n" << kHelp;
      PrintLimits(std::cout);
      std::cout << kHelpEnd;
      return 0;
    } else if (arg == "--version") {
      cli::Runner runner(gif.get(), false, std::cout);
      const auto version = runner.Evaluate("Version");
      if (!version) return 1;
      const std::string text = cli::ValueText(*version->get());
      std::cout << "orvane " << VersionNumber(text) << "\n" << text << "\n";
      return 0;
    } else {
      steps.push_back({arg});
    }
  }
  // Comments and blank lines do not count as steps; --list alone is enough to proceed.
  const bool no_steps = std::none_of(steps.begin(), steps.end(), [](const ScriptLine& s) { return s.is_step; });
  if (!list && no_steps) {
    std::cerr << kUsage << cli::kCommandUsage;
    return 2;
  }

  // If one step writes to standard output, all result text goes to standard error, including the
  // member list.
  std::ostream& results = WritesToStdout(steps) ? std::cerr : std::cout;
  if (list && !cli::PrintMemberList(gif.get(), results)) {
    cli::ReportError("Cannot read the type information.", status::kFail);
    return 1;
  }
  cli::Runner runner(gif.get(), echo, results);
  bool failed = false;
  for (const ScriptLine& step : steps) {
    if (!step.is_step) {
      if (echo) results << step.text << '\n';
      continue;
    }
    // By default the first failure stops the run; with --keep-going the rest still run, and the
    // exit status is 1 in either case.
    if (!runner.Run(step.text)) {
      failed = true;
      if (!keep_going) break;
    }
  }
  std::cout.flush();
  return failed ? 1 : 0;
}
