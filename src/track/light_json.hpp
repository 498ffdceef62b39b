#pragma once
// A quick reader of the JSON that track files hold: the tree in a few flat vectors, numbers read
// by std::from_chars. It takes only what the general parser (nlohmann::json) takes and reads to
// the same values (strict JSON, valid UTF-8); anything it is not sure of (an escape in a string,
// a repeated key, a number out of range, a syntax error) makes it give up, and the caller reads
// the text with the general parser, which names the error. Its values answer the few questions
// the track reader asks of a value, under the general parser's names, so that one reader serves
// both trees.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gr {

class LightJson {
  public:
    enum class Type : uint8_t { Null, Boolean, Number, String, Array, Object };

    // One value of the tree. Arrays and objects hold their elements (and an object its keys)
    // in the tree's lists.
    class Value {
      public:
        bool is_null() const { return type_ == Type::Null; }
        bool is_boolean() const { return type_ == Type::Boolean; }
        bool is_number() const { return type_ == Type::Number; }
        bool is_string() const { return type_ == Type::String; }
        bool is_array() const { return type_ == Type::Array; }
        bool is_object() const { return type_ == Type::Object; }
        bool is_discarded() const { return false; }  // the general parser's failed parse
        Type type() const { return type_; }
        size_t size() const { return is_array() || is_object() ? count_ : 0; }
        bool empty() const { return size() == 0; }
        const Value& operator[](size_t i) const;  // an array's element
        // An object's member, or end() (nullptr) when it has none of that name.
        const Value* find(std::string_view key) const;
        const Value* end() const { return nullptr; }
        template <class T>
        T get() const;

      private:
        friend class LightJson;
        const LightJson* tree_ = nullptr;
        Type type_ = Type::Null;
        bool boolean_ = false;
        double number_ = 0;
        uint32_t first_ = 0;  // arrays, objects: first element; strings: offset in the text
        uint32_t count_ = 0;  // arrays, objects: elements; strings: bytes
    };

    // Reads `text`; false when the quick reader gives up (the tree is then empty).
    bool Read(std::string_view text);
    const Value& root() const { return values_[root_]; }

  private:
    friend class Value;
    class Reader;
    std::string_view text_;
    std::vector<Value> values_;
    std::vector<uint32_t> elements_;      // each array's and object's values, in a row
    std::vector<std::string_view> keys_;  // each object's keys, beside its elements
    uint32_t root_ = 0;
};

template <>
inline double LightJson::Value::get<double>() const {
    return number_;
}
template <>
inline bool LightJson::Value::get<bool>() const {
    return boolean_;
}
template <>
inline std::string LightJson::Value::get<std::string>() const {
    return std::string(tree_->text_.substr(first_, count_));
}

inline const LightJson::Value& LightJson::Value::operator[](size_t i) const {
    return tree_->values_[tree_->elements_[first_ + i]];
}

inline const LightJson::Value* LightJson::Value::find(std::string_view key) const {
    if (!is_object()) return nullptr;
    for (uint32_t i = 0; i < count_; ++i)
        if (tree_->keys_[first_ + i] == key) return &tree_->values_[tree_->elements_[first_ + i]];
    return nullptr;
}

}  // namespace gr
