/*
 * Evaluates a gettext plural expression by recursive descent, computing values while parsing
 * rather than building a tree. Each method handles one precedence level, with conditional the
 * loosest and primary the tightest, and calls the next tighter level for its operands. All levels
 * move the one cursor at_ through text_. A failure at any depth comes back as nullopt, which each
 * caller passes up.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace grubin::testing {

/// The value of the C expression of a catalogue's Plural-Forms header ("n%10==1 ? 0 : 1") for
/// the count `n`, as gettext reckons it in unsigned long; nullopt when the expression does not
/// read or divides by zero.
class PluralExpression {
public:
    static std::optional<std::uint64_t> evaluate(std::string_view expression, std::uint64_t n) {
        PluralExpression reader(expression, n);
        const auto value = reader.conditional();
        reader.skipSpace();
        // Text left after a whole expression, as in "n==1 1", leaves at_ short of the end, and the
        // expression is rejected.
        if (!value || reader.at_ != reader.text_.size()) return std::nullopt;
        return value;
    }

private:
    using Value = std::optional<std::uint64_t>;

    PluralExpression(std::string_view text, std::uint64_t n) : text_(text), n_(n) {}

    // Only spaces and tabs are skipped, so a newline in the expression makes it fail to read.
    void skipSpace() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
    }

    // Matches a bare prefix after skipping space, with no check for a word boundary.
    bool take(std::string_view token) {
        skipSpace();
        if (!text_.substr(at_).starts_with(token)) return false;
        at_ += token.size();
        return true;
    }

    // Right-associative through the recursion, and both branches are always evaluated: for n=0, "n
    // ? 1/n : 0" yields nullopt even though the false branch is chosen.
    Value conditional() {
        const Value condition = logicalOr();
        if (!condition || !take("?")) return condition;
        const Value whenTrue = conditional();
        if (!whenTrue || !take(":")) return std::nullopt;
        const Value whenFalse = conditional();
        if (!whenFalse) return std::nullopt;
        return *condition ? whenTrue : whenFalse;
    }

    Value logicalOr() {
        Value value = logicalAnd();
        while (value && take("||")) {
            const Value right = logicalAnd();
            if (!right) return std::nullopt;
            // There is no short-circuit: the right side is still evaluated, and the result is
            // folded to 0 or 1.
            value = (*value || *right) ? 1 : 0;
        }
        return value;
    }

    Value logicalAnd() {
        Value value = equality();
        while (value && take("&&")) {
            const Value right = equality();
            if (!right) return std::nullopt;
            value = (*value && *right) ? 1 : 0;
        }
        return value;
    }

    Value equality() {
        Value value = relation();
        while (value) {
            const bool equal = take("==");
            if (!equal && !take("!=")) break;
            const Value right = relation();
            if (!right) return std::nullopt;
            // equal tells which operator was taken, so comparing against it covers both: for 3 !=
            // 4, (3==4)==false gives 1.
            value = ((*value == *right) == equal) ? 1 : 0;
        }
        return value;
    }

    Value relation() {
        Value value = sum();
        while (value) {
            std::string_view op;
            // Two-character operators are tried first, so "<=" is not taken as "<" followed by a
            // stray "=".
            for (std::string_view candidate : {"<=", ">=", "<", ">"}) {
                if (take(candidate)) {
                    op = candidate;
                    break;
                }
            }
            if (op.empty()) break;
            const Value right = sum();
            if (!right) return std::nullopt;
            const bool holds = op == "<=" ? *value <= *right
                               : op == ">=" ? *value >= *right
                               : op == "<"  ? *value < *right
                                            : *value > *right;
            value = holds ? 1 : 0;
        }
        return value;
    }

    Value sum() {
        Value value = product();
        while (value) {
            const bool plus = take("+");
            if (!plus && !take("-")) break;
            const Value right = product();
            if (!right) return std::nullopt;
            // Unsigned arithmetic wraps: with n=0, "n-1" gives 2^64-1.
            value = plus ? *value + *right : *value - *right;
        }
        return value;
    }

    Value product() {
        Value value = unary();
        while (value) {
            char op = 0;
            if (take("*")) op = '*';
            else if (take("/")) op = '/';
            else if (take("%")) op = '%';
            else break;
            const Value right = unary();
            // Only / and % reject a zero divisor; multiplying by zero is accepted.
            if (!right || (op != '*' && *right == 0)) return std::nullopt;
            value = op == '*' ? *value * *right : op == '/' ? *value / *right : *value % *right;
        }
        return value;
    }

    Value unary() {
        if (take("!")) {
            const Value operand = unary();
            if (!operand) return std::nullopt;
            return *operand ? 0 : 1;
        }
        return primary();
    }

    Value primary() {
        if (take("(")) {
            const Value value = conditional();
            if (!value || !take(")")) return std::nullopt;
            return value;
        }
        if (take("n")) return n_;
        skipSpace();
        // An empty expression or a stray character ends up here and fails.
        if (at_ >= text_.size() || text_[at_] < '0' || text_[at_] > '9') return std::nullopt;
        // Numbers have no sign and are read digit by digit, wrapping modulo 2^64 when too long.
        std::uint64_t number = 0;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9')
            number = number * 10 + static_cast<std::uint64_t>(text_[at_++] - '0');
        return number;
    }

    std::string_view text_;
    std::uint64_t n_;
    // Index into text_ of the next unread character; it only moves forward.
    std::size_t at_ = 0;
};

} // namespace grubin::testing
