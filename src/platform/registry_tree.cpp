// The registry tree as data and its text form.
#include "platform/registry.h"

#include <algorithm>

namespace orvane::platform {

namespace {

// This must be the text's first line exactly; Parse rejects any other first line.
constexpr std::string_view kHeader = "Orvane registry 1";

// Folds only ASCII A to Z, so other bytes, including every byte of a multi-byte character, must
// match exactly.
std::string Fold(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Paths are kept without leading, trailing or doubled separators, so that
// "CLSID\\x\\" and "CLSID\x" name one key.
std::string Normalise(std::string_view path) {
  std::string out;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '\\' && (out.empty() || out.back() == '\\')) continue;
    out += path[i];
  }
  if (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    // Only backslash, quote and newline are escaped; a newline becomes backslash-n so each value
    // stays on its own line, and ReadQuoted undoes all three.
    if (c == '\\' || c == '"') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  out += '"';
}

[[noreturn]] void Malformed(std::size_t line) {
  throw ERegistryError("The registry file is damaged at line " + std::to_string(line) +
                       "; repair or remove it and register again.");
}

// Reads a quoted text starting at text[pos] == '"'; pos ends after the closing quote.
std::string ReadQuoted(std::string_view text, std::size_t& pos, std::size_t line) {
  if (pos >= text.size() || text[pos] != '"') Malformed(line);
  std::string out;
  for (++pos; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c == '"') {
      ++pos;
      return out;
    }
    if (c == '\\') {
      if (++pos >= text.size()) Malformed(line);
      // Backslash-n is a newline; any other escaped character, such as a quote or a backslash,
      // stands for itself.
      out += text[pos] == 'n' ? '\n' : text[pos];
    } else {
      out += c;
    }
  }
  Malformed(line);
}

}  // namespace

RegistryTree::Key& RegistryTree::Create(std::string_view path) {
  const std::string normal = Normalise(path);
  // The keys above it exist too, as in the platform's registry.
  for (std::size_t cut = normal.find('\\'); cut != std::string::npos; cut = normal.find('\\', cut + 1)) {
    const std::string parent = normal.substr(0, cut);
    auto [it, added] = keys_.try_emplace(Fold(parent));
    // An existing key keeps its first spelling, so creating Clsid after CLSID changes nothing.
    if (added) it->second.path = parent;
  }
  auto [it, added] = keys_.try_emplace(Fold(normal));
  if (added) it->second.path = normal;
  return it->second;
}

void RegistryTree::SetValue(std::string_view key, std::string_view name, std::string_view value) {
  if (Normalise(key).empty()) throw ERegistryError("A registry key needs a name.");
  Key& k = Create(key);
  // Setting Foo after foo replaces that value and keeps the newer spelling of the name.
  k.values[Fold(name)] = {std::string(name), std::string(value)};
}

std::optional<std::string> RegistryTree::Value(std::string_view key, std::string_view name) const {
  const auto it = keys_.find(Fold(Normalise(key)));
  if (it == keys_.end()) return std::nullopt;
  const auto v = it->second.values.find(Fold(name));
  if (v == it->second.values.end()) return std::nullopt;
  return v->second.second;
}

bool RegistryTree::HasKey(std::string_view key) const { return keys_.contains(Fold(Normalise(key))); }

bool RegistryTree::HasSubkeys(std::string_view key) const {
  const std::string below = Fold(Normalise(key)) + '\\';
  // Folded paths beginning with path plus backslash sort together, so the first key at or after
  // that prefix decides: for a, a\b counts but ab does not.
  const auto it = keys_.lower_bound(below);
  return it != keys_.end() && it->first.starts_with(below);
}

void RegistryTree::DeleteTree(std::string_view key) {
  const std::string folded = Fold(Normalise(key));
  if (folded.empty()) return;
  const std::string below = folded + '\\';
  // The prefix with its backslash keeps a\bc when a\b is deleted; the keys above a\b stay.
  std::erase_if(keys_, [&](const auto& entry) {
    return entry.first == folded || entry.first.starts_with(below);
  });
}

std::vector<std::string> RegistryTree::Keys() const {
  std::vector<std::string> out;
  for (const auto& [folded, key] : keys_) out.push_back(key.path);
  return out;
}

std::vector<std::pair<std::string, std::string>> RegistryTree::Values(std::string_view key) const {
  std::vector<std::pair<std::string, std::string>> out;
  const auto it = keys_.find(Fold(Normalise(key)));
  if (it == keys_.end()) return out;
  for (const auto& [folded, nv] : it->second.values) out.push_back(nv);
  return out;
}

std::string RegistryTree::Format() const {
  std::string out(kHeader);
  out += '\n';
  // The map gives folded-path order for keys and folded-name order for values; the default value's
  // empty name sorts first, so its @ line leads each section.
  for (const auto& [folded, key] : keys_) {
    out += "\n[";
    out += key.path;
    out += "]\n";
    for (const auto& [fname, nv] : key.values) {
      // An empty name is written as @, and Parse rejects a quoted empty name, so this is the only
      // form the default value takes.
      if (nv.first.empty()) {
        out += '@';
      } else {
        AppendQuoted(out, nv.first);
      }
      out += '=';
      AppendQuoted(out, nv.second);
      out += '\n';
    }
  }
  return out;
}

RegistryTree RegistryTree::Parse(std::string_view text) {
  RegistryTree tree;
  Key* current = nullptr;
  std::size_t line_no = 0;
  bool header_seen = false;
  // Empty text gives an empty tree; otherwise the first line must be the header.
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++line_no;
    // A trailing carriage return is dropped, so a file with CRLF line ends parses the same way.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!header_seen) {
      if (line != kHeader) Malformed(line_no);
      header_seen = true;
      continue;
    }
    if (line.empty()) continue;
    if (line.front() == '[') {
      if (line.back() != ']' || line.size() < 3) Malformed(line_no);
      // A repeated section returns the existing key, so its values merge with the earlier ones.
      current = &tree.Create(line.substr(1, line.size() - 2));
      continue;
    }
    // A value line before any [path] line has no key to belong to.
    if (!current) Malformed(line_no);
    std::size_t pos = 0;
    std::string name;
    if (line.front() == '@') {
      pos = 1;
    } else {
      name = ReadQuoted(line, pos, line_no);
      if (name.empty()) Malformed(line_no);
    }
    if (pos >= line.size() || line[pos] != '=') Malformed(line_no);
    ++pos;
    std::string value = ReadQuoted(line, pos, line_no);
    if (pos != line.size()) Malformed(line_no);
    std::string folded = Fold(name);
    // A repeated name, in any letter case, overwrites the earlier value.
    current->values[std::move(folded)] = {std::move(name), std::move(value)};
  }
  if (!header_seen && line_no > 0) Malformed(1);
  return tree;
}

}  // namespace orvane::platform
