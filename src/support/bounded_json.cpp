#include "support/bounded_json.hpp"

#include <fmt/format.h>

#include <utility>
#include <vector>

namespace vant {

namespace {

using Json = nlohmann::ordered_json;

// Builds the value from the parser's events, one container at a time, on a stack of its own.
class BoundedBuilder final : public nlohmann::json_sax<Json> {
  public:
    BoundedBuilder(JsonBounds bounds, JsonSelection keep)
        : bounds_(bounds)
        , keep_(keep) {}

    bool null() override { return add(nullptr); }
    bool boolean(bool value) override { return add(value); }
    bool number_integer(number_integer_t value) override { return add(value); }
    bool number_unsigned(number_unsigned_t value) override { return add(value); }
    bool number_float(number_float_t value, const string_t&) override { return add(value); }
    bool string(string_t& value) override { return add(std::move(value)); }
    bool binary(binary_t& value) override { return add(std::move(value)); }
    bool start_object(std::size_t) override { return open(Json::value_t::object); }
    bool start_array(std::size_t) override { return open(Json::value_t::array); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    // Copied, not moved: the parser's buffer keeps its room for the next key.
    bool key(string_t& key) override {
        key_ = key;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
        return refuse(error.what());
    }

    Expected<Json, std::string> result() && {
        if (!error_.empty()) {
            return Unexpected(std::move(error_));
        }
        return std::move(root_);
    }

  private:
    struct OpenContainer {
        Json* value;
        std::size_t elements = 0; // read so far, kept or not: the index of the next one
    };

    // A value is made only once it is known to be kept.
    template <class Value>
    bool add(Value&& value) {
        Json* slot = nullptr;
        if (!find_slot(false, slot)) {
            return false;
        }
        if (slot != nullptr) {
            *slot = Json(std::forward<Value>(value));
        }
        return true;
    }

    bool open(Json::value_t container) {
        Json* slot = nullptr;
        if (!find_slot(true, slot)) {
            return false;
        }
        if (slot != nullptr) {
            *slot = Json(container);
            open_.push_back({slot});
        }
        return true;
    }

    // Where the next value goes, or null when it is left out; false when the bounds refuse it.
    bool find_slot(bool container, Json*& slot) {
        if (left_out_depth_ > 0) {
            left_out_depth_ += container ? 1 : 0;
            return true;
        }
        if (!open_.empty() && !kept(open_.back())) {
            left_out_depth_ = container ? 1 : 0;
            return true;
        }
        if (container && open_.size() >= bounds_.max_depth) {
            return refuse(fmt::format("nested deeper than {} levels", bounds_.max_depth));
        }
        if (open_.empty()) {
            slot = &root_;
            return true;
        }
        Json& parent = *open_.back().value;
        // A repeated key replaces its member: only a new key adds one.
        if (parent.is_object() && parent.size() >= bounds_.max_members && !parent.contains(key_)) {
            return refuse(fmt::format("an object has more than {} members", bounds_.max_members));
        }
        slot = parent.is_object() ? &parent[key_] : &parent.emplace_back();
        return true;
    }

    // Whether the value that comes next in `parent` is kept.
    bool kept(OpenContainer& parent) {
        const std::size_t index = parent.elements++;
        if (keep_ == nullptr) {
            return true;
        }
        const bool in_object = parent.value->is_object();
        return keep_(open_.size() - 1, in_object ? JsonStep(std::string_view(key_)) : JsonStep(index));
    }

    bool close() {
        if (left_out_depth_ > 0) {
            --left_out_depth_;
        } else {
            open_.pop_back();
        }
        return true;
    }

    bool refuse(std::string reason) {
        error_ = std::move(reason);
        return false;
    }

    JsonBounds bounds_;
    JsonSelection keep_;
    Json root_;
    std::vector<OpenContainer> open_;
    std::size_t left_out_depth_ = 0; // containers open inside a value left out
    std::string key_;                // of the next member of the innermost open object
    std::string error_;
};

} // namespace

Expected<nlohmann::ordered_json, std::string> read_json(std::string_view text, JsonBounds bounds,
                                                        JsonSelection keep) {
    BoundedBuilder builder(bounds, keep);
    Json::sax_parse(text.begin(), text.end(), &builder);
    return std::move(builder).result();
}

} // namespace vant
