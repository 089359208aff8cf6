#pragma once
// A run-time error raised to the caller with the number and description the program
// shows ("Error reading file: " + description). Routines that trap their own errors
// never let one escape; the few that pass one on say so in their header.
#include <cstdint>
#include <stdexcept>
#include <string>

class RuntimeError : public std::runtime_error {
 public:
  RuntimeError(int32_t number, const std::string& description)
      : std::runtime_error(description), number_(number) {}
  int32_t number() const { return number_; }
  const char* description() const { return what(); }

  static constexpr int32_t kSubscriptOutOfRange = 9;
  static constexpr int32_t kTypeMismatch = 13;
  static constexpr int32_t kBadFileName = 52;

 private:
  int32_t number_;
};
