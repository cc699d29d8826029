#include "lib/json_parse.h"

#include <algorithm>
#include <string>
#include <vector>

#include "lib/json_strings.h"

namespace nebri::json {
namespace {

// Builds the value from parser events. A key repeated in one object is kept
// as a second entry, so that each reader can apply its own rule to it. The
// parser sees each string as empty: its decoded text is the next of the
// lifted strings, which come in the same order.
class StrictDomBuilder {
 public:
  explicit StrictDomBuilder(std::vector<std::string> strings) : strings_(std::move(strings)) {}

  bool null() { return add(Json(nullptr)); }
  bool boolean(bool value) { return add(Json(value)); }
  bool number_integer(Json::number_integer_t value) {
    // Non-negative integers arrive as unsigned; a signed zero was written
    // "-0", which an unsigned field must refuse, so keep it as -0.0.
    if (value == 0) return add(Json(-0.0));
    return add(Json(value));
  }
  bool number_unsigned(Json::number_unsigned_t value) { return add(Json(value)); }
  bool number_float(Json::number_float_t value, const Json::string_t&) { return add(Json(value)); }
  bool string(Json::string_t&) { return add(Json(next_string())); }
  bool binary(Json::binary_t&) { return fail("binary values are not JSON"); }

  bool start_object(std::size_t) { return add_container(Json::object()); }
  bool key(Json::string_t&) {
    pending_key_ = next_string();
    return true;
  }
  bool end_object() {
    open_.pop_back();
    return true;
  }
  bool start_array(std::size_t) { return add_container(Json::array()); }
  bool end_array() {
    open_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
    return fail(error.what());
  }

  Json take() { return std::move(root_); }
  const std::string& error() const { return error_; }

 private:
  std::string next_string() { return next_ < strings_.size() ? std::move(strings_[next_++]) : std::string(); }

  bool fail(std::string text) {
    if (error_.empty()) error_ = std::move(text);
    return false;
  }

  // Places a value in the innermost open container, or as the root.
  Json* place(Json&& value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Json& container = *open_.back();
    if (container.is_array()) {
      container.push_back(std::move(value));
      return &container.back();
    }
    // Appended without the map's search for an equal key: a repeated key
    // stays visible, and large objects cost no quadratic time.
    auto& pairs = static_cast<Json::object_t::Container&>(container.get_ref<Json::object_t&>());
    // Its entries keep a const key, so the vector would copy them, texts
    // and all, when it grows: the values are moved into a larger one here
    // (none of them is open, so no pointer into them is held).
    if (pairs.size() == pairs.capacity()) {
      Json::object_t::Container grown;
      grown.reserve(std::max<std::size_t>(4, 2 * pairs.size()));
      for (auto& entry : pairs) grown.emplace_back(entry.first, std::move(entry.second));
      pairs.swap(grown);
    }
    pairs.emplace_back(std::move(pending_key_), std::move(value));
    return &pairs.back().second;
  }

  bool add(Json&& value) { return place(std::move(value)) != nullptr; }

  bool add_container(Json&& container) {
    if (open_.size() >= kMaxJsonDepth) {
      return fail("JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    }
    open_.push_back(place(std::move(container)));
    return true;
  }

  std::vector<std::string> strings_;
  std::size_t next_ = 0;
  Json root_;
  std::vector<Json*> open_;
  std::string pending_key_;
  std::string error_;
};

}  // namespace

Result<Json> parse_json(std::string_view text) { return parse_json(text, {}); }

Result<Json> parse_json(std::string_view text, std::vector<PlacedString> placed) {
  try {
    auto lifted = lift_strings(text, std::move(placed));
    if (!lifted) return make_error(lifted.error());
    StrictDomBuilder builder(std::move(lifted->strings));
    const std::string& skeleton = lifted->skeleton;
    bool ok = Json::sax_parse(skeleton.begin(), skeleton.end(), &builder, Json::input_format_t::json, true, false);
    if (!ok) return make_error(builder.error().empty() ? "invalid JSON" : builder.error());
    return builder.take();
  } catch (const std::exception& error) {
    return make_error(error.what());
  }
}

}  // namespace nebri::json
