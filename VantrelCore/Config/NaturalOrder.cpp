#include "VantrelCore/Config/NaturalOrder.h"

#include <cstddef>

namespace vantrel::core {

namespace {

bool isDigit(char character)
{
    return character >= '0' && character <= '9';
}

unsigned char folded(char character)
{
    auto byte = static_cast<unsigned char>(character);
    if (byte >= 'A' && byte <= 'Z')
        return static_cast<unsigned char>(byte - 'A' + 'a');
    return byte;
}

// Length of the digit run starting at `start`.
std::size_t digitRun(std::string_view text, std::size_t start)
{
    std::size_t end = start;
    while (end < text.size() && isDigit(text[end]))
        ++end;
    return end - start;
}

int compareNumbers(std::string_view lhs, std::string_view rhs)
{
    auto stripZeros = [](std::string_view digits) {
        std::size_t first = digits.find_first_not_of('0');
        return first == std::string_view::npos ? std::string_view{} : digits.substr(first);
    };
    lhs = stripZeros(lhs);
    rhs = stripZeros(rhs);
    if (lhs.size() != rhs.size())
        return lhs.size() < rhs.size() ? -1 : 1;
    int result = lhs.compare(rhs);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

} // namespace

int naturalCompare(std::string_view lhs, std::string_view rhs)
{
    std::size_t left = 0;
    std::size_t right = 0;
    while (left < lhs.size() && right < rhs.size()) {
        if (isDigit(lhs[left]) && isDigit(rhs[right])) {
            std::size_t leftLength = digitRun(lhs, left);
            std::size_t rightLength = digitRun(rhs, right);
            if (int result = compareNumbers(lhs.substr(left, leftLength), rhs.substr(right, rightLength)))
                return result;
            left += leftLength;
            right += rightLength;
            continue;
        }
        // A digit against anything else compares by the characters: digits
        // form one contiguous block, so this stays a consistent order.
        unsigned char a = folded(lhs[left]);
        unsigned char b = folded(rhs[right]);
        if (a != b)
            return a < b ? -1 : 1;
        ++left;
        ++right;
    }
    bool leftDone = left == lhs.size();
    bool rightDone = right == rhs.size();
    if (leftDone && rightDone)
        return 0;
    return leftDone ? -1 : 1;
}

} // namespace vantrel::core
