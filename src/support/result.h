// Errors are values: an operation gives back its result or one failure text.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

// A failure carries a single line of text; callers only test for it and print it.
struct Failure {
  std::string text;
};

// "prefix" followed by the lower failure's text, as in "error running WifiInfoView: ...".
inline Failure wrapFailure(std::string_view prefix, const Failure& inner) {
  return Failure{std::string(prefix) + inner.text};
}

template <typename T> class [[nodiscard]] Result {
public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() {
    assert(ok());
    return *std::get_if<0>(&state_);
  }
  const T& value() const {
    assert(ok());
    return *std::get_if<0>(&state_);
  }
  const Failure& failure() const {
    assert(!ok());
    return *std::get_if<1>(&state_);
  }

private:
  std::variant<T, Failure> state_;
};

template <> class [[nodiscard]] Result<void> {
public:
  Result() = default;
  Result(Failure failure) : failure_(std::move(failure)) {}

  bool ok() const { return !failure_.has_value(); }
  explicit operator bool() const { return ok(); }

  const Failure& failure() const {
    assert(!ok());
    return *failure_;
  }

private:
  std::optional<Failure> failure_;
};

using Status = Result<void>;
