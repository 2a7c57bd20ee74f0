#pragma once
// The project's one error vocabulary: a fallible step returns either its value or the
// error text that the front end will eventually see. Exceptions never cross the bridge.

#include <string>
#include <utility>
#include <variant>

namespace qv {

// The error side of a Result: the text exactly as a caller or the front end should read it.
struct Failure {
  std::string message;
};

inline Failure fail(std::string message) { return Failure{std::move(message)}; }

template <typename T>
class [[nodiscard]] Result {
 public:
  // Implicit on purpose: `return value;` and `return fail("...");` both read naturally.
  Result(T value)
      : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT(google-explicit-constructor)
  Result(Failure failure)                                    // NOLINT(google-explicit-constructor)
      : state_(std::in_place_index<1>, std::move(failure.message)) {}

  [[nodiscard]] bool ok() const noexcept { return state_.index() == 0; }
  explicit operator bool() const noexcept { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  [[nodiscard]] const std::string& error() const { return std::get<1>(state_); }
  // Passes the failure on to a caller whose Result holds another type.
  [[nodiscard]] Failure failure() const { return Failure{error()}; }

 private:
  std::variant<T, std::string> state_;
};

// A step that has no value to give back, only success or an error text.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure)
      : error_(std::move(failure.message)), ok_(false) {}  // NOLINT(google-explicit-constructor)

  [[nodiscard]] bool ok() const noexcept { return ok_; }
  explicit operator bool() const noexcept { return ok_; }
  [[nodiscard]] const std::string& error() const { return error_; }
  [[nodiscard]] Failure failure() const { return Failure{error_}; }

 private:
  std::string error_;
  bool ok_ = true;
};

using Status = Result<void>;

}  // namespace qv
