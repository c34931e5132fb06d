#include "platform/scene/JsonText.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

namespace bw {

namespace {

// Marks the nesting cap's failure: its place is found afterwards.
constexpr std::size_t kTooDeep = std::string::npos - 1;

// Builds the document through the library's own builder, counts nesting and keeps the place of
// the first problem (the library's exceptions for out-of-range numbers carry no place).
class JsonDomBuilder {
 public:
  using Dom = nlohmann::detail::json_sax_dom_parser<Json>;

  explicit JsonDomBuilder(Json& out) : dom_(out, false) {}

  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(Json::number_float_t v, const Json::string_t& s) {
    return dom_.number_float(v, s);
  }
  bool string(Json::string_t& v) { return dom_.string(v); }
  bool binary(Json::binary_t& v) { return dom_.binary(v); }
  bool key(Json::string_t& v) { return dom_.key(v); }
  bool start_object(std::size_t n) { return Enter() && dom_.start_object(n); }
  bool end_object() { return Leave() && dom_.end_object(); }
  bool start_array(std::size_t n) { return Enter() && dom_.start_array(n); }
  bool end_array() { return Leave() && dom_.end_array(); }
  bool parse_error(std::size_t position, const std::string& token,
                   const nlohmann::detail::exception& e) {
    if (message_.empty()) {
      // A number out of range is placed where it starts, not where it ends.
      const bool number = e.id == 406 && !token.empty();
      position_ = number ? position - std::min(position, token.size() - 1) : position;
      message_ = e.what();
    }
    return false;
  }

  const std::string& message() const { return message_; }
  std::size_t position() const { return position_; }
  void Fail(std::size_t position, std::string message) {
    position_ = position;
    message_ = std::move(message);
  }

 private:
  bool Enter() {
    if (++depth_ <= kMaxJsonNesting) return true;
    Fail(kTooDeep, "lists and objects nest more than " + std::to_string(kMaxJsonNesting) + " deep");
    return false;
  }
  bool Leave() {
    --depth_;
    return true;
  }

  Dom dom_;
  int depth_ = 0;
  std::string message_;
  std::size_t position_ = 0;
};

// Where the first list or object opens that nests too deep (outside quoted texts).
std::size_t TooDeepAt(std::string_view text) {
  int depth = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonNesting) return i + 1;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return text.size();
}

// The library's text, less its "[json.exception.parse_error.101] parse error at line 1, column 2: "
// prefix: the place is given once, in front.
std::string Plain(std::string what) {
  if (what.rfind("[json.exception.", 0) == 0)
    if (auto end = what.find("] "); end != std::string::npos) what = what.substr(end + 2);
  if (what.rfind("parse error", 0) == 0)
    if (auto colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
  return what;
}

std::string Place(std::string_view text, std::size_t position) {
  position = std::min(position, text.size());
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < position; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  // The parser's position is one past the character it stopped at.
  if (column > 1) --column;
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Walks text already known to be JSON, value by value, without building anything.
class JsonWalk {
 public:
  explicit JsonWalk(std::string_view text) : text_(text) {}

  // The offset of the value at `at`, or of the deepest value on its way.
  std::size_t Find(const Json::json_pointer& at) {
    std::vector<std::string> tokens;
    for (Json::json_pointer p = at; !p.empty(); p = p.parent_pointer()) tokens.push_back(p.back());
    std::reverse(tokens.begin(), tokens.end());
    Space();
    std::size_t found = i_;
    for (const std::string& token : tokens) {
      i_ = found;
      if (Peek() == '{') {
        std::size_t match = std::string::npos;
        ++i_;
        for (Space(); Peek() == '"';) {
          const bool same = Key() == token;
          Space();
          ++i_;  // ':'
          Space();
          if (same) match = i_;
          Skip();
          Space();
          if (Peek() == ',') ++i_;
          Space();
        }
        if (match == std::string::npos) return found;
        found = match;
      } else if (Peek() == '[') {
        const std::size_t index = IndexOf(token);
        ++i_;
        Space();
        for (std::size_t k = 0; k < index && Peek() != ']' && i_ < text_.size(); ++k) {
          Skip();
          Space();
          if (Peek() == ',') ++i_;
          Space();
        }
        if (Peek() == ']' || i_ >= text_.size()) return found;
        found = i_;
      } else {
        return found;
      }
    }
    return found;
  }

 private:
  char Peek() const { return i_ < text_.size() ? text_[i_] : '\0'; }
  void Space() {
    while (i_ < text_.size() &&
           (text_[i_] == ' ' || text_[i_] == '\n' || text_[i_] == '\r' || text_[i_] == '\t'))
      ++i_;
  }
  static std::size_t IndexOf(const std::string& token) {
    std::size_t n = 0;
    for (char c : token) {
      if (c < '0' || c > '9') return std::string::npos;
      n = n * 10 + static_cast<std::size_t>(c - '0');
    }
    return n;
  }
  // A quoted text from its opening quote; escapes are decoded by the library.
  std::string Key() {
    const std::size_t start = i_++;
    bool escaped = false;
    while (i_ < text_.size() && text_[i_] != '"') {
      if (text_[i_] == '\\') {
        escaped = true;
        ++i_;
      }
      ++i_;
    }
    ++i_;
    std::string_view raw = text_.substr(start, std::min(i_, text_.size()) - start);
    if (!escaped) return std::string(raw.substr(1, raw.size() >= 2 ? raw.size() - 2 : 0));
    Json decoded = Json::parse(raw, nullptr, false);
    return decoded.is_string() ? decoded.get<std::string>() : std::string();
  }
  // One value, lists and objects whole; their nesting is capped by the parser's.
  void Skip() {
    const char c = Peek();
    if (c == '"') {
      Key();
    } else if (c == '{' || c == '[') {
      int depth = 0;
      do {
        const char d = Peek();
        if (d == '"') {
          Key();
          continue;
        }
        if (d == '{' || d == '[') ++depth;
        if (d == '}' || d == ']') --depth;
        ++i_;
      } while (depth > 0 && i_ < text_.size());
    } else {
      while (i_ < text_.size() && text_[i_] != ',' && text_[i_] != ']' && text_[i_] != '}' &&
             text_[i_] != ' ' && text_[i_] != '\n' && text_[i_] != '\r' && text_[i_] != '\t')
        ++i_;
    }
  }

  std::string_view text_;
  std::size_t i_ = 0;
};

}  // namespace

std::string PlaceOf(std::string_view text, const Json::json_pointer& at) {
  // Place counts one past the parser's stopping point; a value's first character is asked for.
  return Place(text, JsonWalk(text).Find(at) + 1);
}

bool ParseJsonText(std::string_view text, Json& out, std::string& error) {
  Json parsed;
  JsonDomBuilder builder(parsed);
  bool ok = false;
  try {
    ok = Json::sax_parse(text.begin(), text.end(), &builder);
  } catch (const Json::exception& e) {
    builder.Fail(std::string::npos, e.what());
  }
  if (ok && builder.message().empty()) {
    out = std::move(parsed);
    return true;
  }
  std::size_t at = builder.position();
  if (at == kTooDeep) at = TooDeepAt(text);
  std::string message = builder.message().empty() ? "not valid JSON" : Plain(builder.message());
  error = at == std::string::npos ? message : Place(text, at) + ": " + message;
  return false;
}

}  // namespace bw
