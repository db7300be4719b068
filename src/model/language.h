#pragma once

namespace tamvela {

// The languages the programs speak: the window German, the tool English unless told otherwise.
enum class Language { german, english };

} // namespace tamvela
