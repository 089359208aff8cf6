// libFuzzer target: any text parses, every lookup and edit keeps the text well formed,
// and an accepted edit reads back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "profile/ProfileDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  // The first bytes choose section, key and value; the rest is the file.
  size_t cut = in.find('\x01');
  std::string_view args = cut == std::string_view::npos ? std::string_view() : in.substr(0, cut);
  std::string_view text = cut == std::string_view::npos ? in : in.substr(cut + 1);
  size_t a = args.find('\x02'), b = a == std::string_view::npos ? a : args.find('\x02', a + 1);
  std::string_view section = args.substr(0, a);
  std::string_view key = a == std::string_view::npos ? "k" : args.substr(a + 1, b - a - 1);
  std::string_view value = b == std::string_view::npos ? "v" : args.substr(b + 1);

  auto doc = profile::ProfileDocument::parse(text);
  (void)doc.sectionNames();
  (void)doc.keyNames(section);
  (void)doc.sectionLines(section);
  (void)doc.value(section, key);
  if (doc.setValue(section, key, value) == profile::Status::Ok) {
    auto again = profile::ProfileDocument::parse(doc.text());
    auto v = again.value(section, key);
    std::string_view trimmed = value;
    while (!trimmed.empty() && (trimmed.front() == ' ' || trimmed.front() == '\t'))
      trimmed.remove_prefix(1);
    while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t'))
      trimmed.remove_suffix(1);
    if (!v || *v != trimmed) __builtin_trap();
  }
  doc.removeKey(section, key);
  doc.removeSection(section);
  doc.replaceSection(section, {std::string(key) + "=" + std::string(value)});
  (void)doc.text();
  return 0;
}
