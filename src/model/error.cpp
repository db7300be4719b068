#include "error.h"

namespace tamvela {

void throwInvalidOperation() {
    throw Error(kInvalidOperationMessage);
}
void throwDivisionByZero() {
    throw Error(kDivisionByZeroMessage);
}
void throwOverflow() {
    throw Error(kOverflowMessage);
}

} // namespace tamvela
