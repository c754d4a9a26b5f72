// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Json/JsonReader.h"

#include "Platform/Json/JsonWriter.h"

#include <cmath>
#include <utility>

namespace platform::json {

namespace {

// Turns a parsed Value tree into checked reads that know where they are. member(), entry() and
// element() all go through child(): a found value becomes the new anchor one step deeper, while an
// absent one keeps the old anchor and gathers its path as text in the tail. Typed getters check
// for a missing value, then the kind, and hand errors to fail(). The path is worked out only on
// demand, by searching from the root for the anchor's address, so the tree must stay in place
// while readers point into it.
std::string describe(const std::string& path, const std::string& problem)
{
    return path.empty() ? problem : path + ": " + problem;
}

// An entry key goes through the JSON writer, so quotes inside it come out escaped. Key `b` gives
// `["b"]` as an entry and `.b` as a member, or plain `b` when the path is still empty.
void appendStep(std::string& path, bool entry, std::string_view key)
{
    if (entry) {
        path += '[';
        path += write(Value(key), WriteStyle::compact);
        path += ']';
    } else {
        if (!path.empty())
            path += '.';
        path += key;
    }
}

void appendIndex(std::string& path, std::size_t index)
{
    path += '[';
    path += std::to_string(index);
    path += ']';
}

// Bit d belongs to the step leaving depth d. The bound comes first because shifting a 64-bit value
// by 64 or more is undefined; from depth 64 on the answer is false, matching child(), which sets
// no bit there.
bool isEntryStep(std::uint64_t entrySteps, std::size_t step)
{
    return step < 64 && (entrySteps >> step & 1) != 0;
}

// Walks down from `node` looking for `target` exactly `remaining` steps
// below, appending the steps taken to `path`; on a dead end the path is
// trimmed back. Values have stable addresses in the document, so the pointer
// identifies the place.
bool appendPathTo(std::string& path, const Value& node, const Value* target, std::size_t depth, std::size_t remaining,
                  std::uint64_t entrySteps)
{
    // Addresses are compared only at the full depth, so the search never goes below the target's
    // level.
    if (remaining == 0)
        return &node == target;
    const std::size_t mark = path.size();
    if (node.isArray()) {
        const Array& array = node.asArray();
        for (std::size_t index = 0; index < array.size(); ++index) {
            appendIndex(path, index);
            if (appendPathTo(path, array[index], target, depth + 1, remaining - 1, entrySteps))
                return true;
            // Cutting back to the mark removes the failed step before the next sibling is tried.
            path.resize(mark);
        }
    } else if (node.isObject()) {
        for (const auto& [key, member] : node.asObject()) {
            appendStep(path, isEntryStep(entrySteps, depth), key);
            if (appendPathTo(path, member, target, depth + 1, remaining - 1, entrySteps))
                return true;
            path.resize(mark);
        }
    }
    return false;
}

std::string rangeProblem(std::int64_t minimum, std::int64_t maximum)
{
    return "integer out of range (" + std::to_string(minimum) + "..." + std::to_string(maximum) + ")";
}

} // namespace

// The base class is initialized first, so describe() reads both strings before the members move
// from them.
DecodeError::DecodeError(std::string path, std::string problem)
    : std::runtime_error(describe(path, problem)), path_(std::move(path)), problem_(std::move(problem))
{
}

Reader::Reader(const Value& root) : Reader(&root, &root, &root, 0, 0, {}) {}

Reader::Reader(const Value* root, const Value* value, const Value* anchor, std::size_t depth,
               std::uint64_t entrySteps, std::string tail)
    : root_(root), value_(value), anchor_(anchor), depth_(depth), entrySteps_(entrySteps), tail_(std::move(tail))
{
}

std::string Reader::path() const
{
    std::string path;
    if (depth_ > 0)
        appendPathTo(path, *root_, anchor_, 0, depth_, entrySteps_);
    if (!tail_.empty()) {
        // The tail was written as if it began the path; a member step needs
        // its dot once something precedes it.
        if (!path.empty() && tail_.front() != '[')
            path += '.';
        path += tail_;
    }
    return path;
}

Reader Reader::child(const Value* found, Step step, std::string_view key, std::size_t index) const
{
    // The tail restarts empty, since a found value can only come from a present parent. From the
    // root, member `a` and then entry `b` give depth 2 with bit 1 set, which path() reads back as
    // `a["b"]`.
    if (found) {
        std::uint64_t entrySteps = entrySteps_;
        if (step == Step::entry && depth_ < 64)
            entrySteps |= std::uint64_t{1} << depth_;
        return Reader(root_, found, found, depth_ + 1, entrySteps, {});
    }
    // Absent values have no place in the document to find later, so the
    // missing part of their path is written now.
    std::string tail = tail_;
    if (step == Step::element)
        appendIndex(tail, index);
    else
        appendStep(tail, step == Step::entry, key);
    // Anchor and depth stay at the last value that exists. With `a` present and `b` absent, member
    // `b` and then element 2 keep depth 1 and build the tail `b[2]`, which path() joins into
    // `a.b[2]`.
    return Reader(root_, nullptr, anchor_, depth_, entrySteps_, std::move(tail));
}

// JSON null passes here, unlike in present(); only an absent value throws.
const Value& Reader::value() const
{
    if (!value_)
        fail("missing value");
    return *value_;
}

Reader Reader::member(std::string_view key) const
{
    return child(value_ ? value_->find(key) : nullptr, Step::member, key, 0);
}

Reader Reader::entry(std::string_view key) const
{
    return child(value_ ? value_->find(key) : nullptr, Step::entry, key, 0);
}

Reader Reader::element(std::size_t index) const
{
    const Value* found = nullptr;
    if (value_ && value_->isArray() && index < value_->asArray().size())
        found = &value_->asArray()[index];
    return child(found, Step::element, {}, index);
}

const Value& Reader::present() const
{
    if (isMissing())
        fail("missing value");
    return *value_;
}

bool Reader::boolean() const
{
    const Value& value = present();
    if (!value.isBool())
        fail("expected a boolean");
    return value.asBool();
}

std::string Reader::string() const
{
    const Value& value = present();
    if (!value.isString())
        fail("expected a string");
    return value.asString();
}

double Reader::number() const
{
    const Value& value = present();
    if (!value.isNumber())
        fail("expected a number");
    return value.asDouble();
}

std::int64_t Reader::integer(std::int64_t minimum, std::int64_t maximum) const
{
    const Value& value = present();
    std::int64_t integer = 0;
    switch (value.kind()) {
    case Value::Kind::integer: integer = value.asInteger(); break;
    // This kind holds only values above INT64_MAX, so no maximum can admit it.
    case Value::Kind::unsignedInteger: fail(rangeProblem(minimum, maximum));
    case Value::Kind::floating: {
        double floating = value.asDouble();
        // Testing the fraction first separates two errors: 1.5 is not an integer, while 1e300 is
        // whole but fits no int64 and is reported as out of range.
        if (std::trunc(floating) != floating)
            fail("expected an integer");
        auto exact = value.exactInteger();
        if (!exact)
            fail(rangeProblem(minimum, maximum));
        integer = *exact;
        break;
    }
    default: fail("expected an integer");
    }
    if (integer < minimum || integer > maximum)
        fail(rangeProblem(minimum, maximum));
    return integer;
}

const Array& Reader::array() const
{
    const Value& value = present();
    if (!value.isArray())
        fail("expected an array");
    return value.asArray();
}

const Object& Reader::object() const
{
    const Value& value = present();
    if (!value.isObject())
        fail("expected an object");
    return value.asObject();
}

std::optional<bool> Reader::optionalBoolean() const
{
    if (isMissing())
        return std::nullopt;
    return boolean();
}

std::optional<std::string> Reader::optionalString() const
{
    if (isMissing())
        return std::nullopt;
    return string();
}

std::optional<std::string_view> Reader::optionalStringView() const
{
    if (isMissing())
        return std::nullopt;
    // The kind is checked here rather than through string(), which returns a copy that would be
    // gone while the view still pointed at it.
    if (!value_->isString())
        fail("expected a string");
    return std::string_view(value_->asString());
}

std::optional<double> Reader::optionalNumber() const
{
    if (isMissing())
        return std::nullopt;
    return number();
}

std::optional<std::int64_t> Reader::optionalInteger(std::int64_t minimum, std::int64_t maximum) const
{
    if (isMissing())
        return std::nullopt;
    return integer(minimum, maximum);
}

std::size_t Reader::size() const
{
    return array().size();
}

void Reader::fail(std::string problem) const
{
    throw DecodeError(path(), std::move(problem));
}

} // namespace platform::json
