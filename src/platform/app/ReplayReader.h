// Reads a parsed replay document into a Replay, every value whole and in range: a file edited by
// hand, cut short or damaged is refused with the place of the first wrong value, never played on
// numbers the game cannot hold (a count of draws that would take hours, a frame count that never
// ends, a number past what its field's type holds).
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/app/ReplayFile.h"

namespace bw {

class ReplayReader {
 public:
  using Json = nlohmann::json;
  using Path = Json::json_pointer;

  // `text` is the document's text, for the places in messages; `error` gets
  // "line L, column C: field: what is wrong".
  ReplayReader(std::string_view text, std::string& error) : text_(text), error_(error) {}

  bool All(const Json& document, Replay& replay);

 private:
  bool Fail(const Path& at, const std::string& why);
  // The member `key` of the object at `at`, or null (and the failure) when it has none.
  const Json* Member(const Json& object, const Path& at, const char* key);
  bool Whole(const Json& v, const Path& at, int64_t min, int64_t max, int64_t& out);
  bool Unsigned(const Json& v, const Path& at, uint64_t max, uint64_t& out);
  bool Number(const Json& v, const Path& at, double min, double max, double& out);
  bool Float(const Json& v, const Path& at, float& out);  // any finite 32-bit float
  bool Text(const Json& v, const Path& at, std::string& out);
  bool Flag(const Json& v, const Path& at, bool& out);
  bool Hex(const Json& v, const Path& at, uint64_t& out);
  bool Kind(const Json& v, const Path& at, bool object);  // an object, else a list
  bool Named(const Json& object, const Path& at, std::vector<std::pair<std::string, int32_t>>& out);
  bool Held(const Json& held, const Path& at, Input::State& out);
  bool Deltas(const Json& list, const Path& at, Replay& r);
  bool InputEvents(const Json& list, const Path& at);
  bool Poses(const Json& list, const Path& at, std::vector<ReplayPose>& out);

  std::string_view text_;
  std::string& error_;
};

}  // namespace bw
