/*
 * Reads a JSON text into a tree of Value nodes by recursive descent. Parser keeps one position in
 * the text; each step moves it forward, and a false result passes up through all levels. On
 * failure the tree holds whatever was read so far.
 */
#pragma once
// Just enough JSON for the reference fixtures: objects, arrays, strings, numbers, null.
#include <charconv>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace minijson {

struct Value {
  enum Kind { Null, Number, String, Array, Object, Bool } kind = Null;
  double number = 0;
  std::string text;
  std::vector<Value> items;
  std::map<std::string, Value> members;
  // A missing key gives a shared Null value, so lookups can be chained without tests: the number
  // reads as 0, the text and items as empty.
  const Value& operator[](const std::string& k) const {
    static const Value none;
    auto it = members.find(k);
    return it == members.end() ? none : it->second;
  }
};

class Parser {
 public:
  explicit Parser(const std::string& s) : s_(s) {}
  // Anything but white space after the value makes the parse fail.
  bool Parse(Value& v) {
    bool ok = ParseValue(v);
    Skip();
    return ok && p_ == s_.size();
  }

 private:
  void Skip() {
    while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\n' || s_[p_] == '\r' || s_[p_] == '\t'))
      ++p_;
  }
  bool ParseString(std::string& out) {
    if (s_[p_] != '"') return false;
    ++p_;
    while (p_ < s_.size() && s_[p_] != '"') {
      // The character after a backslash is taken as it stands, so an escaped quote does not end
      // the string.
      if (s_[p_] == '\\' && p_ + 1 < s_.size()) ++p_;
      out += s_[p_++];
    }
    if (p_ >= s_.size()) return false;
    ++p_;
    return true;
  }
  bool ParseValue(Value& v) {
    Skip();
    if (p_ >= s_.size()) return false;
    char c = s_[p_];
    if (c == '{') {
      v.kind = Value::Object;
      ++p_;
      Skip();
      if (s_[p_] == '}') return ++p_, true;
      for (;;) {
        Skip();
        std::string key;
        if (!ParseString(key)) return false;
        Skip();
        if (s_[p_++] != ':') return false;
        if (!ParseValue(v.members[key])) return false;
        Skip();
        if (s_[p_] == ',') {
          ++p_;
          continue;
        }
        return s_[p_++] == '}';
      }
    }
    if (c == '[') {
      v.kind = Value::Array;
      ++p_;
      Skip();
      if (s_[p_] == ']') return ++p_, true;
      for (;;) {
        v.items.emplace_back();
        if (!ParseValue(v.items.back())) return false;
        Skip();
        if (s_[p_] == ',') {
          ++p_;
          continue;
        }
        return s_[p_++] == ']';
      }
    }
    if (c == '"') {
      v.kind = Value::String;
      return ParseString(v.text);
    }
    for (const char* word : {"null", "true", "false"}) {
      std::string w(word);
      if (s_.compare(p_, w.size(), w) == 0) {
        p_ += w.size();
        v.kind = w == "null" ? Value::Null : Value::Bool;
        // true is stored as 1, false and null as 0.
        v.number = w == "true";
        return true;
      }
    }
    v.kind = Value::Number;
    auto r = std::from_chars(s_.data() + p_, s_.data() + s_.size(), v.number);
    if (r.ec != std::errc()) return false;
    p_ = static_cast<size_t>(r.ptr - s_.data());
    return true;
  }
  // Only a reference: the text must outlive the parser.
  const std::string& s_;
  size_t p_ = 0;
};

}  // namespace minijson
