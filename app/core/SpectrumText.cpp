/*
 * Walks a text from front to back with one cursor that line reads and token reads share, so the
 * two can be mixed. Lines and tokens are views into the caller's text, which must outlive them.
 */
#include "SpectrumText.h"

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
}  // namespace

SpectrumText::SpectrumText(std::string_view text) : text_(text) {
  // A UTF-8 byte order mark is skipped, or it would stick to the first line or token.
  if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
}

bool SpectrumText::readLine(std::string_view& line) {
  if (atEnd()) return false;
  size_t nl = text_.find('\n', pos_);
  size_t end = nl == std::string_view::npos ? text_.size() : nl;
  line = text_.substr(pos_, end - pos_);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  pos_ = nl == std::string_view::npos ? text_.size() : nl + 1;
  return true;
}

bool SpectrumText::readToken(std::string_view& token) {
  while (pos_ < text_.size() && (isBlank(text_[pos_]) || isLineEnd(text_[pos_]))) ++pos_;
  if (atEnd()) return false;
  size_t start = pos_;
  while (pos_ < text_.size() && !isBlank(text_[pos_]) && !isLineEnd(text_[pos_]) &&
         text_[pos_] != ',')
    ++pos_;
  token = text_.substr(start, pos_ - start);
  while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
  // Blanks behind the token are already skipped, so in "12 , 7" the comma still closes 12 instead
  // of starting an empty token.
  if (pos_ < text_.size()) {
    if (text_[pos_] == ',') {
      ++pos_;
    } else if (text_[pos_] == '\r') {
      ++pos_;
      if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    } else if (text_[pos_] == '\n') {
      ++pos_;
    }
  }
  return true;
}
