// Texts of the library's codes.
#pragma once

namespace uif {

const char* ErrorText(int code);

} // namespace uif
