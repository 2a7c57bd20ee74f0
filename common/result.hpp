#pragma once
// The project's one error vocabulary: a fallible step returns either its value or the
// error text that the front end will eventually see. Exceptions never cross the bridge.

#include <concepts>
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
  // From a Result whose value converts to this one's, such as a command's plain reply into
  // the reply type the bridge sends.
  template <typename U>
  requires(!std::same_as<U, T> && std::constructible_from<T, U&&>)
      Result(Result<U>&& other)  // NOLINT(google-explicit-constructor)
      : state_(other.ok() ? State(std::in_place_index<0>, T(std::move(other).value()))
                          : State(std::in_place_index<1>, other.error())) {}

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
  [[nodiscard]] Failure failure() const& { return Failure{error()}; }
  [[nodiscard]] Failure failure() && { return Failure{std::get<1>(std::move(state_))}; }

 private:
  using State = std::variant<T, std::string>;
  State state_;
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
  [[nodiscard]] Failure failure() const& { return Failure{error_}; }
  [[nodiscard]] Failure failure() && { return Failure{std::move(error_)}; }

 private:
  std::string error_;
  bool ok_ = true;
};

using Status = Result<void>;

}  // namespace qv

// Propagation: a failed step returns its failure from the calling function unchanged, so a
// sequence of fallible steps reads as the steps alone. Macros, because only a macro can return
// from its caller; each evaluates its expression once.
//
//   QV_TRY(save(file));                              // a Status, or a Result whose value is unused
//   QV_TRY_ASSIGN(auto request, read_request(args));  // the value, moved out of the Result

// NOLINTBEGIN(cppcoreguidelines-macro-usage, bugprone-macro-parentheses)
#define QV_TRY_CONCAT_INNER(a, b) a##b
#define QV_TRY_CONCAT(a, b) QV_TRY_CONCAT_INNER(a, b)

#define QV_TRY(...)                                                                                \
  do {                                                                                             \
    if (auto&& qv_try_step = (__VA_ARGS__); !qv_try_step) return std::move(qv_try_step).failure(); \
  } while (false)

#define QV_TRY_ASSIGN(declaration, ...) \
  QV_TRY_ASSIGN_IMPL(QV_TRY_CONCAT(qv_try_step_, __LINE__), declaration, __VA_ARGS__)
#define QV_TRY_ASSIGN_IMPL(step, declaration, ...) \
  auto step = (__VA_ARGS__);                       \
  if (!step) return std::move(step).failure();     \
  declaration = std::move(step).value()
// NOLINTEND(cppcoreguidelines-macro-usage, bugprone-macro-parentheses)
