// orvane: an automation client for the shell. It creates one `gif` object and
// runs steps against it by member name, as a late-binding script would.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "automation/identifiers.h"
#include "automation/igif.h"
#include "platform/bitmap_handles.h"
#include "platform/files.h"
#include "platform/load_budget.h"
#include "member_listing.h"
#include "step.h"
#include "value_text.h"

namespace {

using namespace orvane;
using namespace orvane::platform;

constexpr const char* kUsage =
    "usage: orvane [--keep-going] [--echo] [--list] STEP...\n"
    "       orvane [--keep-going] [--echo] -f SCRIPT\n"
    "STEP:  Name | Name(a, b, ...) | Name = v | Name(a, ...) = v, each optionally followed by > PATH\n"
    "values: 12, -3, &HFF, 1.5, \"text\", True, False, Empty, \"a\" & Chr(13) & \"b\", Bytes(\"path\"),\n"
    "        Bitmap(\"photo.jpg\") (a PNG, JPEG or BMP file as a bitmap handle)\n"
    "A bitmap handle result written > PATH.png or > PATH.bmp becomes that picture file.\n"
    "--echo prints each step before its result (Delay(0) -> 1), and a script's comments.\n";

// The limits in effect, so whoever runs the client on untrusted files knows
// what a hostile one can cost.
void PrintLimits(std::ostream& out) {
  out << "limits: one load (file, byte array, bitmap) commits at most " << MaxLoadBytes()
      << " bytes (" << kMaxLoadBytesVariable << ", default " << kDefaultMaxLoadBytes
      << "); a smaller input at most " << (kLoadFloorBytes >> 20) << " MiB plus "
      << (kLoadBytesPerInputByte >> 10) << " KiB per input byte; a bitmap at most "
      << kMaxBitmapPixels << " pixels.\n";
}

// True for PATH.png and PATH.bmp, any letter case.
bool IsBitmapPath(const std::string& path) {
  if (path.size() < 4) return false;
  std::string extension = path.substr(path.size() - 4);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".png" || extension == ".bmp";
}

void ReportError(const std::string& description, HRESULT status) {
  std::fflush(stdout);
  std::cout.flush();
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(status));
  std::cerr << "error: " << description << " (" << code << ")" << std::endl;
}

class Runner {
 public:
  Runner(IDispatch* object, bool echo) : object_(object), echo_(echo) {}

  // Runs one step; false when it failed (the error is reported).
  bool Run(const std::string& text) {
    // Echoed, the step leads its result's line, so a reader sees what each
    // value is; a failure's error follows the step it belongs to.
    if (echo_) std::cout << text;
    bool ok = false;
    try {
      ok = RunStep(text);
    } catch (const std::bad_alloc&) {
      // A step that needs more memory than the machine gives fails like any
      // other; the client and the object go on.
      Report(StatusText(E_OUTOFMEMORY), E_OUTOFMEMORY);
    }
    if (echo_ && !printed_) std::cout << '\n';
    printed_ = false;
    return ok;
  }

 private:
  bool RunStep(const std::string& text) {
    cli::Step step;
    try {
      step = cli::ParseStep(text);
    } catch (const cli::SyntaxError& e) {
      Report(std::string("Syntax error: ") + e.what(), E_INVALIDARG);
      return false;
    }
    std::u16string wide = Utf8ToUtf16(step.name);
    LPOLESTR names[] = {wide.data()};
    DISPID id = DISPID_UNKNOWN;
    if (HRESULT hr = object_->GetIDsOfNames(IID_NULL, names, 1, 0, &id); FAILED(hr)) {
      Report(std::string(StatusText(hr)) + " " + step.name, hr);
      return false;
    }
    // Arguments go last first; a put's value is the named first one.
    std::vector<VARIANT> args;
    if (step.put_value) args.push_back(*step.put_value->get());
    for (auto it = step.args.rbegin(); it != step.args.rend(); ++it) args.push_back(*it->get());
    DISPID put_name = DISPID_PROPERTYPUT;
    DISPPARAMS params{args.data(), step.put_value ? &put_name : nullptr,
                      static_cast<UINT>(args.size()), step.put_value ? 1u : 0u};
    const WORD flags = step.put_value ? DISPATCH_PROPERTYPUT : DISPATCH_METHOD | DISPATCH_PROPERTYGET;
    Variant result;
    EXCEPINFO excep{};
    UINT arg_err = 0;
    const HRESULT hr = object_->Invoke(id, IID_NULL, 0, flags, &params, result.get(), &excep, &arg_err);
    if (hr == DISP_E_EXCEPTION) {
      const std::string description = Utf16ToUtf8(BstrView(excep.bstrDescription));
      Report(description, excep.scode);
      ClearExcepInfo(&excep);
      return false;
    }
    ClearExcepInfo(&excep);
    if (FAILED(hr)) {
      std::string what = std::string(StatusText(hr)) + " " + step.name;
      if (hr == DISP_E_TYPEMISMATCH || hr == DISP_E_OVERFLOW)
        what += " (argument " + std::to_string(args.size() - arg_err) + ")";
      Report(what, hr);
      return false;
    }
    return Emit(result, step.output_path);
  }

  // An error goes to stderr after the echoed step's line has been ended.
  void Report(const std::string& description, HRESULT status) {
    EndEchoLine();
    ReportError(description, status);
  }

  void EndEchoLine() {
    if (!echo_ || printed_) return;
    std::cout << '\n';
    printed_ = true;
  }

  bool Emit(const Variant& result, const std::string& path) {
    if (path.empty()) {
      if (result.vt() != VT_EMPTY) {
        if (echo_) std::cout << " -> ";
        std::cout << cli::ValueText(*result.get()) << '\n';
        printed_ = true;
      }
      return true;
    }
    EndEchoLine();
    if (IsBitmapPath(path) && (result.vt() == VT_I8 || result.vt() == VT_I4)) {
      // A bitmap handle: its picture goes to the file and the handle is done.
      const HBITMAP handle = result.vt() == VT_I8 ? static_cast<HBITMAP>(result.get()->llVal)
                                                  : static_cast<HBITMAP>(result.get()->lVal);
      try {
        SaveBitmapHandle(handle, path);
      } catch (const std::exception& e) {
        DestroyBitmapHandle(handle);
        Report(std::string(e.what()) + " " + path, E_FAIL);
        return false;
      }
      DestroyBitmapHandle(handle);
      return true;
    }
    std::vector<std::uint8_t> bytes;
    if (!cli::ByteArrayContents(*result.get(), &bytes) && result.vt() != VT_EMPTY) {
      const std::string text = cli::ValueText(*result.get()) + "\n";
      bytes.assign(text.begin(), text.end());
    }
    try {
      WriteFileReplacing(path, bytes);
    } catch (const std::exception& e) {
      Report(e.what(), E_FAIL);
      return false;
    }
    return true;
  }

  IDispatch* object_;
  bool echo_;
  bool printed_ = false;  // the echoed step's line has been ended
};

// A line of a script: a step, or a comment or blank line that only --echo shows.
struct ScriptLine {
  std::string text;
  bool is_step = true;
};

bool ReadScript(const std::string& path, std::vector<ScriptLine>* steps) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos) {
      steps->push_back({"", false});
    } else {
      const bool comment = line[first] == '#' || line[first] == '\'';
      steps->push_back({line.substr(first), !comment});
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool keep_going = false, list = false, echo = false;
  std::vector<ScriptLine> steps;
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
        std::cerr << kUsage;
        return 2;
      }
      const std::string path = argv[++i];
      if (!ReadScript(path, &steps)) {
        std::cerr << "orvane: cannot read " << path << "\n";
        return 2;
      }
    } else if (arg == "-h" || arg == "--help") {
      std::cout << kUsage;
      PrintLimits(std::cout);
      return 0;
    } else {
      steps.push_back({arg});
    }
  }
  const bool no_steps = std::none_of(steps.begin(), steps.end(), [](const ScriptLine& s) { return s.is_step; });
  if (!list && no_steps) {
    std::cerr << kUsage;
    return 2;
  }

  ComPtr<automation::Igif> gif;
  if (FAILED(automation::CreateGifObject(automation::IID_Igif, reinterpret_cast<void**>(gif.out())))) {
    ReportError("Cannot create the gif object.", E_FAIL);
    return 1;
  }
  if (list && !cli::PrintMemberList(gif.get(), std::cout)) {
    ReportError("Cannot read the type information.", E_FAIL);
    return 1;
  }
  Runner runner(gif.get(), echo);
  bool failed = false;
  for (const ScriptLine& step : steps) {
    if (!step.is_step) {
      if (echo) std::cout << step.text << '\n';
      continue;
    }
    if (!runner.Run(step.text)) {
      failed = true;
      if (!keep_going) break;
    }
  }
  std::cout.flush();
  return failed ? 1 : 0;
}
