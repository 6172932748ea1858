/*
 * Parses one script line into a Step: a member name, its arguments, an optional put value and an
 * optional output path. ParseStep first cuts the text at the top-level '>' and then at the
 * top-level '=', using FindTopLevel so that characters inside strings or parentheses do not count.
 * It reads what remains as a name and a parenthesised argument list. Values are read by Reader, a
 * recursive-descent parser that keeps a position in a string_view and throws SyntaxError with the
 * column. Bytes and Bitmap read files or standard input while parsing, through ReadInput.
 */
#include "step.h"

#include "bitmap_service.h"
#include "platform/bitmap_handles.h"
#include "platform/files.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>

namespace orvane::cli {

using namespace platform;

namespace {

// "-" is standard input, which can be read once; anything else is a file.
std::vector<std::uint8_t> ReadInput(const std::string& name) {
  // The flag lives for the whole process, so a second '-' fails even in a later step.
  static bool stdinTaken = false;
  if (name == "-") {
    if (stdinTaken) throw InputError("standard input (-) can be read only once");
    stdinTaken = true;
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  }
  try {
    return platform::ReadFileBytes(name);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& e) {
    throw InputError(std::string("cannot read file: ") + e.what());
  }
}

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// A recursive-descent reader over one line.
class Reader {
 public:
  explicit Reader(std::string_view text) : s_(text) {}

  void SkipBlanks() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
  }
  // Blanks are skipped first, so trailing spaces or tabs count as the end.
  bool AtEnd() {
    SkipBlanks();
    return pos_ >= s_.size();
  }
  bool Accept(char c) {
    SkipBlanks();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  void Expect(char c) {
    if (!Accept(c)) Fail(std::string("expected '") + c + "'");
  }
  std::string_view Rest() {
    SkipBlanks();
    return s_.substr(pos_);
  }
  // Columns count from 1, so a failure at pos_ 0 reports column 1.
  [[noreturn]] void Fail(const std::string& what) const {
    throw SyntaxError(what + " at column " + std::to_string(pos_ + 1) + " of: " + std::string(s_));
  }

  std::string Name() {
    SkipBlanks();
    const std::size_t start = pos_;
    while (pos_ < s_.size() && IsNameChar(s_[pos_])) ++pos_;
    if (start == pos_) Fail("expected a name");
    return std::string(s_.substr(start, pos_ - start));
  }

  // Expr := Term { & Term }
  Variant Expression() {
    // The first term becomes text only when an '&' follows; a lone 12 stays I4, while 12 & 3
    // becomes the string "123".
    Variant v = Term();
    bool joined = false;
    std::u16string text;
    while (Accept('&')) {
      if (!joined) {
        text = AsText(v);
        joined = true;
      }
      text += AsText(Term());
    }
    return joined ? Variant::Str(text) : v;
  }

 private:
  static std::u16string AsText(const Variant& v) {
    Variant s;
    if (status::Failed(VariantChangeType(s.get(), v.get(), 0, VT_BSTR)))
      throw SyntaxError("a value that is not text cannot be joined with &");
    return std::u16string(BstrView(s.get()->bstrVal));
  }

  Variant Term() {
    SkipBlanks();
    if (pos_ >= s_.size()) Fail("expected a value");
    const char c = s_[pos_];
    if (c == '"') return String();
    // '&' followed by H or O starts a radix literal; a bare '&' falls through to the
    // unexpected-character failure.
    if (c == '&' && pos_ + 1 < s_.size() && (s_[pos_ + 1] == 'H' || s_[pos_ + 1] == 'h' ||
                                             s_[pos_ + 1] == 'O' || s_[pos_ + 1] == 'o'))
      return Radix();
    // A leading sign or dot sends the text to Number, so -3 is read as one literal.
    if (c == '-' || c == '+' || c == '.' || std::isdigit(static_cast<unsigned char>(c))) return Number();
    if (IsNameChar(c)) {
      const std::string word = Name();
      if (EqualsNoCase(word, "True")) return Variant::Bool(true);
      if (EqualsNoCase(word, "False")) return Variant::Bool(false);
      if (EqualsNoCase(word, "Empty")) return Variant();
      if (EqualsNoCase(word, "Null")) return Variant::Null();
      if (EqualsNoCase(word, "Chr") || EqualsNoCase(word, "ChrW")) return Character();
      if (EqualsNoCase(word, "Bytes")) return FileBytes();
      if (EqualsNoCase(word, "Bitmap")) return BitmapFile();
      Fail("unknown word '" + word + "'");
    }
    Fail("unexpected character");
  }

  Variant String() {
    ++pos_;  // opening quote
    std::string text;
    for (;;) {
      if (pos_ >= s_.size()) Fail("unterminated string");
      if (s_[pos_] == '"') {
        // A doubled quote inside a string stands for one quote, so "a""b" reads as a"b.
        if (pos_ + 1 < s_.size() && s_[pos_ + 1] == '"') {
          text.push_back('"');
          pos_ += 2;
          continue;
        }
        ++pos_;
        break;
      }
      text.push_back(s_[pos_++]);
    }
    // The bytes between the quotes are taken as UTF-8.
    return Variant::Str(Utf8ToUtf16(text));
  }

  Variant Radix() {
    const std::size_t start = pos_;
    // Term calls this only after seeing H, h, O or o, so anything other than H means octal.
    const int base = (s_[pos_ + 1] == 'H' || s_[pos_ + 1] == 'h') ? 16 : 8;
    pos_ += 2;
    const std::size_t digits = pos_;
    while (pos_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    if (pos_ < s_.size() && s_[pos_] == '&') ++pos_;  // the optional type suffix of scripts
    std::uint64_t u = 0;
    // The end leaves out a trailing '&' suffix, so for &HFF& the digits are FF.
    auto [p, ec] = std::from_chars(s_.data() + digits, s_.data() + pos_ - (s_[pos_ - 1] == '&'), u, base);
    // Empty digits also fail here, because p then equals the start.
    if (ec != std::errc() || p == s_.data() + digits || u > 0xFFFFFFFFu) {
      pos_ = start;
      Fail("bad hexadecimal or octal number");
    }
    // Up to 32 bits, as a signed 32-bit value the way scripts read &H literals.
    return Variant::I4(static_cast<std::int32_t>(static_cast<std::uint32_t>(u)));
  }

  Variant Number() {
    const std::size_t start = pos_;
    if (s_[pos_] == '-' || s_[pos_] == '+') ++pos_;
    bool real = false;
    while (pos_ < s_.size()) {
      const char c = s_[pos_];
      if (std::isdigit(static_cast<unsigned char>(c))) {
        ++pos_;
      } else if (c == '.' || c == 'e' || c == 'E') {
        real = true;
        ++pos_;
        // A sign is allowed right after the exponent letter, as in 1e-5.
        if ((c == 'e' || c == 'E') && pos_ < s_.size() && (s_[pos_] == '-' || s_[pos_] == '+')) ++pos_;
      } else {
        break;
      }
    }
    std::string text(s_.substr(start, pos_ - start));
    // from_chars takes no leading '+', so +7 is parsed as 7.
    if (!text.empty() && text[0] == '+') text.erase(0, 1);
    if (!real) {
      std::int64_t i = 0;
      auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), i);
      if (ec == std::errc() && p == text.data() + text.size()) {
        // Whole numbers within 32 bits become I4, and larger ones such as 3000000000 become R8.
        // Text beyond 64 bits fails from_chars and falls through to the double parse.
        if (i >= INT32_MIN && i <= INT32_MAX) return Variant::I4(static_cast<std::int32_t>(i));
        return Variant::R8(static_cast<double>(i));
      }
    }
    double d = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
    // Text such as 1.2.3 leaves characters unparsed, and the error points at the number's start.
    if (ec != std::errc() || p != text.data() + text.size()) {
      pos_ = start;
      Fail("bad number");
    }
    return Variant::R8(d);
  }

  Variant Character() {
    Expect('(');
    Variant code = Expression();
    Expect(')');
    Variant n;
    // The code must convert to an integer from 0 to 65535, one UTF-16 unit; Chr(65) gives "A".
    if (status::Failed(VariantChangeType(n.get(), code.get(), 0, VT_I4)) || n.get()->lVal < 0 ||
        n.get()->lVal > 0xFFFF)
      Fail("Chr needs a character code from 0 to 65535");
    const char16_t ch = static_cast<char16_t>(n.get()->lVal);
    return Variant::Str(std::u16string_view(&ch, 1));
  }

  Variant FileBytes() {
    Expect('(');
    Variant path = Expression();
    Expect(')');
    Variant s;
    if (status::Failed(VariantChangeType(s.get(), path.get(), 0, VT_BSTR))) Fail("Bytes needs a file name");
    const std::string name = BstrToUtf8(s.get()->bstrVal);
    const std::vector<std::uint8_t> bytes = ReadInput(name);
    // The count has to fit the ULONG that Variant::Bytes takes.
    if (bytes.size() > 0xFFFFFFFFu) throw InputError("cannot read file: too large for a byte array " + name);
    Variant array = Variant::Bytes(bytes.data(), static_cast<ULONG>(bytes.size()));
    // An empty result is treated as a failed allocation, which Runner::Run reports as out of
    // memory.
    if (array.vt() == VT_EMPTY) throw std::bad_alloc();
    return array;
  }

  // A PNG or BMP file loaded into a new bitmap handle, passed as the
  // interface's handle type; the member that receives it takes it over.
  Variant BitmapFile() {
    Expect('(');
    Variant path = Expression();
    Expect(')');
    Variant s;
    if (status::Failed(VariantChangeType(s.get(), path.get(), 0, VT_BSTR))) Fail("Bitmap needs a file name");
    const std::string name = BstrToUtf8(s.get()->bstrVal);
    platform::HBITMAP handle = 0;
    try {
      // With '-', the bytes of standard input are decoded; any other name is loaded by the bitmap
      // service.
      handle = name == "-" ? platform::LoadBitmapHandleFromBytes(ReadInput(name)) : Bitmaps().load(name);
    } catch (const SyntaxError&) {
      throw;
    } catch (const std::exception& e) {
      throw InputError(std::string("cannot load bitmap ") + name + ": " + e.what());
    }
#if ORVANE_64BIT
    // The handle goes out as I8 on 64-bit builds and as I4 otherwise; Runner::Emit accepts both.
    return Variant::I8(static_cast<std::int64_t>(handle));
#else
    return Variant::I4(static_cast<LONG>(handle));
#endif
  }

  std::string_view s_;
  std::size_t pos_ = 0;
};

// Position of a character at the top level (outside strings and brackets).
std::size_t FindTopLevel(std::string_view s, char wanted) {
  int depth = 0;
  bool quoted = false;
  // Only the first match at depth 0 is returned; in a = "x>y" > out, the '>' inside the string is
  // skipped.
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') quoted = !quoted;  // "" toggles twice and stays inside
    else if (quoted) continue;
    else if (c == '(') ++depth;
    else if (c == ')') --depth;
    else if (c == wanted && depth == 0) return i;
  }
  return std::string_view::npos;
}

std::string Trim(std::string_view s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  // Text made only of whitespace gives an empty string.
  if (a == std::string_view::npos) return {};
  const auto b = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(a, b - a + 1));
}

}  // namespace

Variant ParseValue(std::string_view text) {
  Reader r(text);
  Variant v = r.Expression();
  // The whole text must be a single expression, so 1 2 fails here.
  if (!r.AtEnd()) r.Fail("unexpected text after the value");
  return v;
}

std::string OutputPathOf(std::string_view text) {
  const std::size_t gt = FindTopLevel(text, '>');
  if (gt == std::string_view::npos) return {};
  std::string path = Trim(text.substr(gt + 1));
  // A quoted path is read as a string value, so doubled quotes and & joins apply: "a" & "b" gives
  // ab.
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') {
    Variant p = ParseValue(path);
    path = BstrToUtf8(p.get()->bstrVal);
  }
  if (path.empty()) throw SyntaxError("'>' needs a path: " + std::string(text));
  return path;
}

Step ParseStep(std::string_view text) {
  Step step;
  std::string_view body = text;
  // The output part is cut off first, so an '=' after '>' belongs to the path; only then does '='
  // split off the put value.
  if (const std::size_t gt = FindTopLevel(body, '>'); gt != std::string_view::npos) {
    step.output_path = OutputPathOf(text);
    body = body.substr(0, gt);
  }
  if (const std::size_t eq = FindTopLevel(body, '='); eq != std::string_view::npos) {
    step.put_value = ParseValue(body.substr(eq + 1));
    body = body.substr(0, eq);
  }
  Reader r(body);
  step.name = r.Name();
  // Empty parentheses give no arguments; Name(a, b) stores a then b, in written order.
  if (r.Accept('(')) {
    if (!r.Accept(')')) {
      do step.args.push_back(r.Expression());
      while (r.Accept(','));
      r.Expect(')');
    }
  }
  if (!r.AtEnd()) r.Fail("unexpected text after the member");
  return step;
}

}  // namespace orvane::cli
