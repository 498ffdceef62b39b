/*
 * Reads a JSON text in one forward pass and stores its tree in flat vectors linked by indices.
 * Read hands the text to a Reader, whose ReadValue picks the kind of value from its first
 * character and reaches nested values through ReadList. The readers share one position, at_, and a
 * refusal is passed up as false until Read empties the tree. Strings and keys stay views into the
 * caller's text, so that text must outlive the tree.
 */
#include "track/light_json.hpp"

#include <charconv>

namespace gr {

class LightJson::Reader {
  public:
    explicit Reader(LightJson& tree) : tree_(tree), text_(tree.text_) {}

    bool Run() {
        SkipSpace();
        uint32_t root = 0;
        if (!ReadValue(root, 0)) return false;
        SkipSpace();
        // Elements are added before the list that holds them, so the root is the last value stored
        // and its index is known only now.
        tree_.root_ = root;
        return at_ == text_.size();  // nothing but spaces after the value
    }

  private:
    static constexpr int kMaxDepth = 64;

    void SkipSpace() {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
            ++at_;
        }
    }
    bool Next(char c) {
        if (at_ >= text_.size() || text_[at_] != c) return false;
        ++at_;
        return true;
    }
    // Near the end of the text substr returns fewer characters, so a cut-off word compares
    // unequal. What follows the word is left to the caller: in "truex" the x is refused as neither
    // a comma, a closing bracket nor the end.
    bool Word(std::string_view w) {
        if (text_.substr(at_, w.size()) != w) return false;
        at_ += w.size();
        return true;
    }

    uint32_t Add(const Value& v) {
        tree_.values_.push_back(v);
        // find, operator[] and get go through this pointer, so the LightJson must stay at its
        // address while its values are in use.
        tree_.values_.back().tree_ = &tree_;
        return static_cast<uint32_t>(tree_.values_.size() - 1);
    }

    bool ReadValue(uint32_t& index, int depth) {
        // Bounds the recursion through ReadList: the root has depth 0, a value at depth 64 is
        // still read and one at 65 is refused.
        if (at_ >= text_.size() || depth > kMaxDepth) return false;
        Value v;
        const char c = text_[at_];
        if (c == '{' || c == '[') return ReadList(index, depth, c == '{');
        if (c == '"') {
            v.type_ = Type::String;
            if (!ReadString(v.first_, v.count_)) return false;
        } else if (c == 't' || c == 'f') {
            v.type_ = Type::Boolean;
            v.boolean_ = c == 't';
            if (!Word(c == 't' ? "true" : "false")) return false;
        } else if (c == 'n') {
            if (!Word("null")) return false;
        } else {
            v.type_ = Type::Number;
            if (!ReadNumber(v.number_)) return false;
        }
        index = Add(v);
        return true;
    }

    // An array or an object. Its elements (and an object's keys) are gathered on a stack, then
    // laid in a row in the tree's lists once it ends (inner arrays end first).
    bool ReadList(uint32_t& index, int depth, bool object) {
        const char close = object ? '}' : ']';
        ++at_;  // [ or {
        // Entries below this mark belong to the enclosing lists, which are still open. One mark
        // serves both stacks because they always have the same height here.
        const size_t start = stack_.size();
        SkipSpace();
        if (!Next(close)) {
            for (;;) {
                SkipSpace();
                std::string_view key;
                if (object) {
                    if (at_ >= text_.size() || text_[at_] != '"') return false;
                    uint32_t first = 0, count = 0;
                    if (!ReadString(first, count)) return false;
                    key = text_.substr(first, count);
                    // Only this object's own keys are compared, so an enclosing object may use the
                    // same name. Without the test, find would return the first of two equal keys
                    // and hide the second.
                    for (size_t k = start; k < key_stack_.size(); ++k)
                        if (key_stack_[k] == key) return false;  // a repeated key
                    SkipSpace();
                    if (!Next(':')) return false;
                    SkipSpace();
                }
                uint32_t element = 0;
                if (!ReadValue(element, depth + 1)) return false;
                stack_.push_back(element);
                // Pushed only after the value is read: a nested list takes its mark from stack_
                // alone, so a key pushed earlier would leave the two stacks uneven.
                key_stack_.push_back(key);
                SkipSpace();
                if (Next(close)) break;
                // After a comma the loop demands another element, so "[1,]" is refused.
                if (!Next(',')) return false;
            }
        }
        Value v;
        v.type_ = object ? Type::Object : Type::Array;
        Close(v, start);
        index = Add(v);
        return true;
    }

    // Lays the elements gathered since `start` in a row in the tree's lists, each beside its
    // key (empty in an array).
    void Close(Value& v, size_t start) {
        // For [1,[2,3]] the values 1, 2, 3 get indices 0, 1, 2. The inner array closes first with
        // first_ 0 and becomes value 3; the outer one then has first_ 2, and elements_ holds 1, 2,
        // 0, 3.
        v.first_ = static_cast<uint32_t>(tree_.elements_.size());
        v.count_ = static_cast<uint32_t>(stack_.size() - start);
        const auto from = static_cast<ptrdiff_t>(start);
        tree_.elements_.insert(tree_.elements_.end(), stack_.begin() + from, stack_.end());
        tree_.keys_.insert(tree_.keys_.end(), key_stack_.begin() + from, key_stack_.end());
        stack_.resize(start);
        key_stack_.resize(start);
    }

    // A string without escapes, of valid UTF-8 and no control characters (as the general parser
    // requires); its bytes are then the string itself.
    bool ReadString(uint32_t& first, uint32_t& count) {
        ++at_;  // "
        const size_t begin = at_;
        // char may be signed, which would make bytes from 0x80 up negative and break the range
        // tests below.
        const auto byte = [&](size_t i) { return static_cast<unsigned char>(text_[i]); };
        while (at_ < text_.size()) {
            const unsigned char c = byte(at_);
            if (c == '"') {
                first = static_cast<uint32_t>(begin);
                count = static_cast<uint32_t>(at_ - begin);
                ++at_;
                return true;
            }
            if (c == '\\' || c < 0x20) return false;
            if (c < 0x80) {
                ++at_;
                continue;
            }
            // The second byte's range, then how many more follow in 0x80..0xBF.
            unsigned char lo = 0x80, hi = 0xBF;
            size_t more = 0;
            // The narrowed second-byte ranges refuse overlong forms (E0, F0), surrogates (ED) and
            // code points past U+10FFFF (F4). The bytes E2 82 AC give more = 1 and advance at_ by
            // 3.
            if (c >= 0xC2 && c <= 0xDF) {
                more = 0;
            } else if (c >= 0xE0 && c <= 0xEF) {
                more = 1;
                if (c == 0xE0) lo = 0xA0;
                if (c == 0xED) hi = 0x9F;
            } else if (c >= 0xF0 && c <= 0xF4) {
                more = 2;
                if (c == 0xF0) lo = 0x90;
                if (c == 0xF4) hi = 0x8F;
            } else {
                return false;
            }
            // The whole sequence must fit before its later bytes are read.
            if (at_ + 1 + more >= text_.size()) return false;
            if (byte(at_ + 1) < lo || byte(at_ + 1) > hi) return false;
            for (size_t k = 0; k < more; ++k)
                if (byte(at_ + 2 + k) < 0x80 || byte(at_ + 2 + k) > 0xBF) return false;
            at_ += 2 + more;
        }
        return false;
    }

    // A JSON number, read as the general parser reads it: a whole number into a 64-bit integer
    // (signed when negative) and then to double, any other into double.
    bool ReadNumber(double& out) {
        const size_t begin = at_;
        auto digit = [&](size_t i) { return i < text_.size() && text_[i] >= '0' && text_[i] <= '9'; };
        if (at_ < text_.size() && text_[at_] == '-') ++at_;
        if (!digit(at_)) return false;
        // A leading zero stands alone: in "012" the number ends after the 0, and the caller then
        // refuses the 1.
        if (text_[at_] == '0') {
            ++at_;
        } else {
            while (digit(at_)) ++at_;
        }
        bool whole = true;
        if (at_ < text_.size() && text_[at_] == '.') {
            whole = false;
            ++at_;
            if (!digit(at_)) return false;
            while (digit(at_)) ++at_;
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            whole = false;
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
            if (!digit(at_)) return false;
            while (digit(at_)) ++at_;
        }
        const char* first = text_.data() + begin;
        const char* last = text_.data() + at_;
        // Whole numbers beyond 64 bits, such as 18446744073709551616, drop out of this block and
        // are read as a double below.
        if (whole) {
            if (*first == '-') {
                int64_t v = 0;
                const auto r = std::from_chars(first, last, v);
                if (r.ec == std::errc() && r.ptr == last) {
                    out = static_cast<double>(v);
                    return true;
                }
            } else {
                uint64_t v = 0;
                const auto r = std::from_chars(first, last, v);
                if (r.ec == std::errc() && r.ptr == last) {
                    out = static_cast<double>(v);
                    return true;
                }
            }
        }
        // Out of range (too large, or so small that it is read as zero): left to the general
        // parser.
        const auto r = std::from_chars(first, last, out);
        return r.ec == std::errc() && r.ptr == last;
    }

    LightJson& tree_;
    std::string_view text_;
    size_t at_ = 0;
    std::vector<uint32_t> stack_;
    std::vector<std::string_view> key_stack_;
};

bool LightJson::Read(std::string_view text) {
    // Must be set before the Reader is built, since its constructor copies this view.
    text_ = text;
    values_.clear();
    elements_.clear();
    keys_.clear();
    // A guess that only saves regrowth; values refer to each other by index, so growing past it
    // breaks no link.
    values_.reserve(text.size() / 3);
    elements_.reserve(text.size() / 3);
    keys_.reserve(text.size() / 3);
    Reader reader(*this);
    if (reader.Run()) return true;
    // Drops what was read before the refusal; root() must not be called on the emptied tree.
    values_.clear();
    elements_.clear();
    keys_.clear();
    return false;
}

}  // namespace gr
