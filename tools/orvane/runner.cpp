#include "runner.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <vector>

#include "automation/member_info.h"
#include "bitmap_service.h"
#include "platform/bitmap_files.h"
#include "platform/bitmap_handles.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "step.h"
#include "value_text.h"

namespace orvane::cli {

using namespace platform;

namespace {

// True for PATH.png and PATH.bmp, any letter case.
bool IsBitmapPath(const std::string& path) {
  if (path.size() < 4) return false;
  std::string extension = path.substr(path.size() - 4);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".png" || extension == ".bmp";
}

// The file name or URL a failing call was given, so that its error line
// names it: the text argument the member declares as a file name or URL.
std::string NamedResource(DISPID id, const Step& step) {
  const automation::DispIdEntry* entry = automation::FindByDispId(id);
  if (!entry || !entry->method) return {};
  const automation::MemberInfo& m = *entry->method;
  for (int i = 0; i < m.InputCount() && i < static_cast<int>(step.args.size()); ++i) {
    const std::string_view name = m.params[static_cast<std::size_t>(i)].name;
    if (name != "Filename" && name != "URL") continue;
    Variant text;
    if (status::Succeeded(VariantChangeType(text.get(), step.args[static_cast<std::size_t>(i)].get(), 0, VT_BSTR)))
      return BstrToUtf8(text.get()->bstrVal);
  }
  return {};
}

void WriteBytes(std::ostream& out, const std::vector<std::uint8_t>& bytes) {
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

void ReportError(const std::string& description, HRESULT status) {
  std::fflush(stdout);
  std::cout.flush();
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(status));
  std::cerr << "error: " << description << " (" << code << ")" << std::endl;
}

bool Runner::Run(const std::string& text) {
  // Echoed, the step leads its result's line, so a reader sees what each
  // value is; a failure's error follows the step it belongs to.
  if (echo_) results_ << text;
  Variant result;
  std::string path;
  bool ok = false;
  try {
    ok = Execute(text, &result, &path) && Emit(result, path);
  } catch (const std::bad_alloc&) {
    // A step that needs more memory than the machine gives fails like any
    // other; the client and the object go on.
    Report(StatusText(status::kOutOfMemory), status::kOutOfMemory);
  }
  if (echo_ && !printed_) results_ << '\n';
  printed_ = false;
  return ok;
}

std::optional<Variant> Runner::Evaluate(const std::string& text) {
  Variant result;
  std::string path;
  if (!Execute(text, &result, &path)) return std::nullopt;
  return result;
}

bool Runner::Execute(const std::string& text, Variant* result, std::string* output_path) {
  Step step;
  try {
    step = ParseStep(text);
  } catch (const InputError& e) {
    Report(e.what(), status::kFail);
    return false;
  } catch (const SyntaxError& e) {
    Report(std::string("Syntax error: ") + e.what(), status::kInvalidArg);
    return false;
  }
  std::u16string wide = Utf8ToUtf16(step.name);
  LPOLESTR names[] = {wide.data()};
  DISPID id = kDispIdUnknown;
  if (HRESULT hr = object_->GetIDsOfNames(kNullGuid, names, 1, 0, &id); status::Failed(hr)) {
    Report(std::string(StatusText(hr)) + " " + step.name, hr);
    return false;
  }
  // Arguments go last first; a put's value is the named first one.
  std::vector<VARIANT> args;
  if (step.put_value) args.push_back(*step.put_value->get());
  for (auto it = step.args.rbegin(); it != step.args.rend(); ++it) args.push_back(*it->get());
  DISPID put_name = kDispIdPropertyPut;
  DISPPARAMS params{args.data(), step.put_value ? &put_name : nullptr, static_cast<UINT>(args.size()),
                    step.put_value ? 1u : 0u};
  const WORD flags = step.put_value ? kDispatchPropertyPut : kDispatchMethod | kDispatchPropertyGet;
  EXCEPINFO excep{};
  UINT arg_err = 0;
  const HRESULT hr = object_->Invoke(id, kNullGuid, 0, flags, &params, result->get(), &excep, &arg_err);
  if (hr == status::kException) {
    std::string description = BstrToUtf8(excep.bstrDescription);
    const std::string resource = NamedResource(id, step);
    if (!resource.empty() && description.find(resource) == std::string::npos)
      description = resource + ": " + description;
    Report(description, excep.scode);
    ClearExcepInfo(&excep);
    return false;
  }
  ClearExcepInfo(&excep);
  if (status::Failed(hr)) {
    std::string what = std::string(StatusText(hr)) + " " + step.name;
    if (hr == status::kTypeMismatch || hr == status::kOverflow)
      what += " (argument " + std::to_string(args.size() - arg_err) + ")";
    Report(what, hr);
    return false;
  }
  *output_path = step.output_path;
  return true;
}

// An error goes to stderr after the echoed step's line has been ended.
void Runner::Report(const std::string& description, HRESULT status) {
  EndEchoLine();
  ReportError(description, status);
}

void Runner::EndEchoLine() {
  if (!echo_ || printed_) return;
  results_ << '\n';
  printed_ = true;
}

bool Runner::Emit(const Variant& result, const std::string& path) {
  if (path.empty()) {
    if (result.vt() != VT_EMPTY) {
      if (echo_) results_ << " -> ";
      results_ << ValueText(*result.get()) << '\n';
      printed_ = true;
    }
    return true;
  }
  EndEchoLine();
  const bool toStdout = path == "-";
  if ((toStdout || IsBitmapPath(path)) && (result.vt() == VT_I8 || result.vt() == VT_I4)) {
    // A bitmap handle: its picture goes to the file (PNG on stdout) and the
    // handle is done.
    const HBITMAP handle = result.vt() == VT_I8 ? static_cast<HBITMAP>(result.get()->llVal)
                                                : static_cast<HBITMAP>(result.get()->lVal);
    try {
      if (toStdout) {
        const auto bitmap = ResolveBitmapHandle(handle);
        if (!bitmap) throw EInvalidGraphic("Invalid bitmap handle.");
        WriteBytes(std::cout, EncodePng(*bitmap));
        std::cout.flush();
      } else {
        Bitmaps().save(handle, path);
      }
    } catch (const std::exception& e) {
      Bitmaps().destroy(handle);
      Report(path + ": " + e.what(), status::kFail);
      return false;
    }
    Bitmaps().destroy(handle);
    return true;
  }
  std::vector<std::uint8_t> bytes;
  if (!ByteArrayContents(*result.get(), &bytes) && result.vt() != VT_EMPTY) {
    const std::string text = ValueText(*result.get()) + "\n";
    bytes.assign(text.begin(), text.end());
  }
  if (toStdout) {
    WriteBytes(std::cout, bytes);
    std::cout.flush();
    if (!std::cout) {
      Report("Cannot write standard output", status::kFail);
      return false;
    }
    return true;
  }
  try {
    WriteFileReplacing(path, bytes);
  } catch (const std::exception& e) {
    Report(e.what(), status::kFail);
    return false;
  }
  return true;
}

}  // namespace orvane::cli
