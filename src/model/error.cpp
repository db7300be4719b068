/*
 * Ties each error kind to its German and English text through one table. The constructor and
 * errorText both read it, so what() and the German text agree word for word.
 */
#include "error.h"

#include <array>

namespace tamvela {

namespace {

struct KindTexts {
    ErrorKind kind;
    std::string_view german;
    std::string_view english;
};

// A kind without a row here gets an empty text, and an Error built from it an empty what().
constexpr std::array kKindTexts{
    KindTexts{ErrorKind::invalidOperation, kInvalidOperationMessage,
              "invalid floating-point operation"},
    KindTexts{ErrorKind::divisionByZero, kDivisionByZeroMessage, "floating-point division by zero"},
    KindTexts{ErrorKind::overflow, kOverflowMessage, "floating-point overflow"},
};

} // namespace

Error::Error(ErrorKind kind)
    : std::runtime_error(std::string(errorText(kind, Language::german))), kind_(kind) {}

std::string_view errorText(ErrorKind kind, Language language) {
    for (const KindTexts& texts : kKindTexts) {
        if (texts.kind == kind) {
            return language == Language::german ? texts.german : texts.english;
        }
    }
    return {};
}

std::string errorText(const Error& error, Language language) {
    // Handled before the lookup because described has no row; its message comes back unchanged,
    // whatever language is asked for.
    if (error.kind() == ErrorKind::described) {
        return error.what();
    }
    return std::string(errorText(error.kind(), language));
}

void throwInvalidOperation() {
    throw Error(ErrorKind::invalidOperation);
}
void throwDivisionByZero() {
    throw Error(ErrorKind::divisionByZero);
}
void throwOverflow() {
    throw Error(ErrorKind::overflow);
}

} // namespace tamvela
