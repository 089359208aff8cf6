#pragma once
// The full spectrum file (".spe": keyword blocks "$SPEC_ID:" ... "$DATA:") and the plain
// one (one count per line). Readers start from the caller's document, so what a file
// does not carry keeps its value; a failed read leaves the document untouched and
// returns false with a reason. Writers end lines with CR LF, write every number with "."
// and replace the file atomically, so a failed write keeps the previous file.
#include <iosfwd>
#include <string>
#include <string_view>

#include "SpectrumDocument.h"

class SpectrumFile {
 public:
  // Full format. False when the first line is not "$SPEC_ID:" or on any error: the file
  // ends inside a block, a channel outside 0..16384, a $DATA: range whose last channel
  // is below its first, a value too large for its field.
  static bool readFull(std::string_view text, SpectrumDocument& doc, std::string& error);
  static bool readFull(std::istream& in, SpectrumDocument& doc, std::string& error);
  static bool readFullFile(const std::string& path, SpectrumDocument& doc, std::string& error);

  static std::string fullText(const SpectrumDocument& doc);
  static bool saveFull(const std::string& path, const SpectrumDocument& doc, std::string& error);

  // Plain format: numbers separated by blanks, commas or line ends into counts from
  // index 0, at most 16384 (the rest is ignored); channels = the number read. False for
  // a token that is not a number, a value outside 32 bits, or no number at all.
  static bool readPlain(std::string_view text, SpectrumDocument& doc, std::string& error);
  static bool readPlain(std::istream& in, SpectrumDocument& doc, std::string& error);
  static bool readPlainFile(const std::string& path, SpectrumDocument& doc, std::string& error);

  static std::string plainText(const SpectrumDocument& doc);
  static bool savePlain(const std::string& path, const SpectrumDocument& doc, std::string& error);
};
