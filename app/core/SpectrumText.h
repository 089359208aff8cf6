#pragma once
// Reading helpers of the spectrum file formats: lines with either line end, and number
// tokens separated by blanks, commas or line ends (a comma directly after a token is
// its delimiter; two commas in a row hold an empty token).
#include <cstddef>
#include <string_view>

class SpectrumText {
 public:
  explicit SpectrumText(std::string_view text);

  bool atEnd() const { return pos_ >= text_.size(); }
  size_t position() const { return pos_; }
  void seek(size_t pos) { pos_ = pos; }

  // The next line without its line end; false at the end of the text.
  bool readLine(std::string_view& line);
  // The next token; false at the end of the text. Its delimiter is consumed, so after a
  // token that ends a line the next readLine starts on the following line.
  bool readToken(std::string_view& token);

 private:
  std::string_view text_;
  size_t pos_ = 0;
};
