#pragma once

#include "language.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace tamvela {

// What went wrong, as the program tells it apart; the texts a user reads are made from it
// (errorText), never the other way round.
enum class ErrorKind {
    invalidOperation, // an invalid operation, such as the square root of a negative number
    divisionByZero,
    overflow,  // a value beyond the range of a double
    described, // any other failure, told by its own message
};

// The one error type of the program. Arithmetic faults never produce NaN or infinity; they
// raise one of these, whose message is the kind's German text, which the window shows.
class Error : public std::runtime_error {
public:
    explicit Error(ErrorKind kind);
    // A failure told by its own message (kind described).
    explicit Error(const std::string& message)
        : std::runtime_error(message), kind_(ErrorKind::described) {}

    ErrorKind kind() const { return kind_; }

private:
    ErrorKind kind_;
};

// The kind's text in language: "Gleitkommaüberlauf", "floating-point overflow"; empty for
// described, whose text is its message.
std::string_view errorText(ErrorKind kind, Language language);

// error in language: the kind's text, or the message of a described failure as it stands.
std::string errorText(const Error& error, Language language);

inline constexpr const char* kInvalidOperationMessage = "Ungültige Gleitkommaoperation";
inline constexpr const char* kDivisionByZeroMessage = "Gleitkommadivision durch Null";
inline constexpr const char* kOverflowMessage = "Gleitkommaüberlauf";

[[noreturn]] void throwInvalidOperation();
[[noreturn]] void throwDivisionByZero();
[[noreturn]] void throwOverflow();

} // namespace tamvela
